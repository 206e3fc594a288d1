#include "platform/data_files/file_io.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

namespace vb {

std::string SystemReason(int err) {
  std::string why = std::strerror(err);
  if (why.size() > 1 && why[0] >= 'A' && why[0] <= 'Z' && why[1] >= 'a' && why[1] <= 'z')
    why[0] = static_cast<char>(why[0] - 'A' + 'a');
  return why;
}

bool FolderRefuses(int err) { return err == EACCES || err == EPERM || err == EROFS; }

std::string FolderRefusal(const std::string& folder, const std::string& what, int err) {
  return "the folder " + folder + " does not let the program create " + what + " there (" +
         SystemReason(err) + ")";
}

std::string AccountWords(uid_t uid) {
  std::vector<char> buffer(16384);
  struct passwd pw {};
  struct passwd* found = nullptr;
  if (::getpwuid_r(uid, &pw, buffer.data(), buffer.size(), &found) == 0 && found)
    return std::string("the account ") + found->pw_name;
  return "user number " + std::to_string(uid);
}

std::string CouldNotBe(const std::string& what, const std::string& path, const std::string& done,
                       const std::string& why) {
  return what + "\r" + path + "\rcould not be " + done + (why.empty() ? "" : " (" + why + ")");
}

namespace io {

namespace {

thread_local std::string gProblem;
std::function<void(FileStep)> gStepHook;
thread_local bool gInStep = false;

}  // namespace

const char* const kInUse = "another computer or program is using it";
const char* const kBadArgument = "the program asked for a record that does not fit the file";

void Step(FileStep step) {
  if (!gStepHook || gInStep) return;
  gInStep = true;
  gStepHook(step);
  gInStep = false;
}

void ClearProblem() { gProblem.clear(); }
std::string Problem() { return gProblem; }
void SetProblem(const std::string& why) { gProblem = why; }

FileStatus Failed(FileStatus status, const std::string& why) {
  gProblem = why;
  return status;
}

FileStatus FailedWithErrno(FileStatus status) { return Failed(status, SystemReason(errno)); }

Fd& Fd::operator=(Fd&& other) noexcept {
  if (this != &other) {
    Reset();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

void Fd::Reset() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

int Fd::Release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

int OpenRetrying(const char* path, int flags, mode_t mode) {
  int fd;
  do {
    fd = ::open(path, flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

void PauseBeforeRetry(Clock::time_point deadline, std::chrono::milliseconds& backoff) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  if (left <= std::chrono::milliseconds::zero()) return;
  std::this_thread::sleep_for(std::min(backoff, left));
  backoff = std::min(backoff * 2, std::chrono::milliseconds(16));
}

bool ReadFully(int fd, char* buffer, size_t size, off_t offset) {
  while (size > 0) {
    const ssize_t n = ::pread(fd, buffer, size, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    buffer += n;
    size -= static_cast<size_t>(n);
    offset += n;
  }
  return true;
}

bool ReadBytes(int fd, std::string& bytes, off_t size) {
  bytes.assign(static_cast<size_t>(std::max<off_t>(size, 0)), '\0');
  return ReadFully(fd, bytes.data(), bytes.size(), 0);
}

bool WriteFully(int fd, const char* data, size_t size, off_t offset) {
  while (size > 0) {
    const ssize_t n = ::pwrite(fd, data, size, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
    offset += n;
  }
  return true;
}

bool WriteAtOnce(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool SyncFd(int fd) {
  int rc;
  do {
    rc = ::fsync(fd);
  } while (rc != 0 && errno == EINTR);
  // Some file systems (pipes, a few network ones) cannot sync; the data has still been written.
  return rc == 0 || errno == EINVAL || errno == EROFS;
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void SyncFolderOf(const std::string& path) {
  Fd dir(OpenRetrying(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY));
  if (dir.valid()) ::fsync(dir.get());
}

std::string FileBehind(const std::string& path) {
  constexpr int kMostLinks = 40;  // as many as the system follows in one path
  std::string at = path;
  for (int links = 0; links < kMostLinks; ++links) {
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return links == 0 ? path : at;
    std::string target(static_cast<size_t>(std::max<off_t>(st.st_size, 0)) + 256, '\0');
    const ssize_t n = ::readlink(at.c_str(), target.data(), target.size());
    if (n <= 0 || static_cast<size_t>(n) >= target.size()) return path;
    target.resize(static_cast<size_t>(n));
    // Not tidied by hand: ".." after a linked folder means what the system makes of it.
    at = target.front() == '/' ? target : FolderOf(at) + "/" + target;
  }
  return path;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool PathNames(const std::string& path, int fd) {
  struct stat held {}, named {};
  return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && SameFile(held, named);
}

}  // namespace io

std::string LastFileProblem() { return io::Problem(); }

void SetFileStepHookForTesting(std::function<void(FileStep)> hook) {
  io::gStepHook = std::move(hook);
}

}  // namespace vb
