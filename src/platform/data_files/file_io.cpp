#include "platform/data_files/file_io.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <new>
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
thread_local bool gEndedEarly = false;  // the last failed read met the file's end
std::atomic<std::uint64_t> gBytesRead{0};

constexpr int kMostLinks = 40;  // as many as the system follows in one path

// Puts the names of `path` in front of `names`, in order ("." and empty names left out).
void PushNamesFront(const std::string& path, std::deque<std::string>& names) {
  std::deque<std::string> front;
  for (size_t from = 0; from <= path.size();) {
    size_t to = path.find('/', from);
    if (to == std::string::npos) to = path.size();
    std::string name = path.substr(from, to - from);
    if (!name.empty() && name != ".") front.push_back(std::move(name));
    from = to + 1;
  }
  names.insert(names.begin(), front.begin(), front.end());
}

// The target of the link held by the O_PATH descriptor `fd`; empty when it cannot be read.
std::string ReadLinkOf(int fd) {
  std::string target(256, '\0');
  for (;;) {
    const ssize_t n = ::readlinkat(fd, "", target.data(), target.size());
    if (n < 0) return {};
    if (static_cast<size_t>(n) < target.size()) return target.substr(0, static_cast<size_t>(n));
    target.resize(target.size() * 2);
  }
}

// "a named pipe", "a folder", ...: what lies under a data file's name instead of a file.
std::string KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a regular file";
}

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

int OpenRetrying(const char* path, int flags, mode_t mode, int folder) {
  int fd;
  do {
    fd = ::openat(folder, path, flags | O_CLOEXEC, mode);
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
  gEndedEarly = false;
  while (size > 0) {
    const ssize_t n = ::pread(fd, buffer, size, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) gEndedEarly = true;
    if (n <= 0) return false;
    gBytesRead += static_cast<std::uint64_t>(n);
    buffer += n;
    size -= static_cast<size_t>(n);
    offset += n;
  }
  return true;
}

bool ReadBytes(int fd, std::string& bytes, off_t size) {
  gEndedEarly = false;
  try {
    bytes.assign(static_cast<size_t>(std::max<off_t>(size, 0)), '\0');
  } catch (const std::bad_alloc&) {
    errno = ENOMEM;
    return false;
  }
  return ReadFully(fd, bytes.data(), bytes.size(), 0);
}

FileStatus FailedReading(FileStatus status) {
  if (gEndedEarly) return Failed(status, "it became shorter while it was being read");
  return FailedWithErrno(status);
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
  const PathWalk walk = WalkPath(path, ::geteuid(), LinkOwners::RootUserOrFolderOwner);
  return walk.fault == PathWalk::Fault::None && walk.links > 0 ? walk.walked : path;
}

PathWalk WalkPath(const std::string& path, uid_t user, LinkOwners trusted) {
  PathWalk walk;
  std::deque<std::string> names;
  const auto fail = [&walk, &names](PathWalk::Fault fault, const std::string& at, int error,
                                    uid_t owner = 0) {
    walk.fault = fault;
    walk.at = at;
    walk.error = error;
    walk.owner = owner;
    walk.walked = at;
    for (const std::string& name : names) walk.walked += "/" + name;
    walk.folder.Reset();
    walk.file.Reset();
    return std::move(walk);
  };
  if (path.empty()) return fail(PathWalk::Fault::CannotOpen, path, ENOENT);
  const bool absolute = path.front() == '/';
  Fd dir(::open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  std::string walked = absolute ? "" : ".";
  if (!dir.valid()) return fail(PathWalk::Fault::CannotOpen, absolute ? "/" : ".", errno);
  PushNamesFront(path, names);
  if (names.empty()) return fail(PathWalk::Fault::CannotOpen, path, EISDIR);
  while (!names.empty()) {
    const std::string name = std::move(names.front());
    names.pop_front();
    const std::string here = walked + "/" + name;
    Fd fd(::openat(dir.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!fd.valid()) {
      const int err = errno;
      if (err == ENOENT && names.empty()) {  // a missing last name: a file may be made there
        walk.folder = std::move(dir);
        walk.name = name;
        walk.walked = here;
        return walk;
      }
      return fail(PathWalk::Fault::CannotOpen, here, err);
    }
    if (::fstat(fd.get(), &st) != 0) return fail(PathWalk::Fault::CannotOpen, here, errno);

    if (S_ISLNK(st.st_mode)) {
      bool trust = st.st_uid == 0 || st.st_uid == user;
      struct stat folder {};
      if (!trust && trusted == LinkOwners::RootUserOrFolderOwner)
        trust = ::fstat(dir.get(), &folder) == 0 && folder.st_uid == st.st_uid;
      if (!trust) return fail(PathWalk::Fault::LinkOfAnotherUser, here, 0, st.st_uid);
      if (++walk.links > kMostLinks) return fail(PathWalk::Fault::CannotOpen, here, ELOOP);
      const std::string target = ReadLinkOf(fd.get());
      if (target.empty()) return fail(PathWalk::Fault::LinkUnreadable, here, 0);
      PushNamesFront(target, names);
      if (target.front() == '/') {
        dir = Fd(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
        walked.clear();
      }
      if (names.empty()) return fail(PathWalk::Fault::CannotOpen, here, EISDIR);
      continue;
    }
    if (!names.empty()) {
      if (!S_ISDIR(st.st_mode)) return fail(PathWalk::Fault::CannotOpen, here, ENOTDIR);
      dir = std::move(fd);
      walked = here;
      continue;
    }
    walk.folder = std::move(dir);
    walk.name = name;
    walk.walked = here;
    walk.file = std::move(fd);
    walk.st = st;
    return walk;
  }
  return walk;  // not reached: the loop returns at the last name
}

Fd OpenDataFile(const std::string& path, int flags, FileStatus& status, std::string* behind,
                mode_t mode) {
  const bool create = (flags & O_CREAT) != 0;
  // A name replaced between the look and the opening (another station making the file at the same
  // moment, say) is looked at again; more than a few times is not a race but a fault.
  for (int tries = 0;; ++tries) {
    PathWalk walk = WalkPath(path, ::geteuid(), LinkOwners::RootUserOrFolderOwner);
    if (behind)
      *behind = walk.fault == PathWalk::Fault::None && walk.links > 0 ? walk.walked : path;
    const std::string subject = walk.links > 0 ? walk.walked : "it";
    const std::string linked = walk.links > 0 ? ": it is a link to " + walk.walked : "";
    switch (walk.fault) {
      case PathWalk::Fault::None:
        break;
      case PathWalk::Fault::LinkOfAnotherUser:
        status = Failed(FileStatus::Refused,
                        walk.at + " is a link owned by " + AccountWords(walk.owner) +
                            ", not by root, the folder's owner or the user running the program, "
                            "so the program does not follow it");
        return Fd();
      case PathWalk::Fault::LinkUnreadable:
        status = Failed(FileStatus::CannotOpen, walk.at + " is a link that cannot be read");
        return Fd();
      case PathWalk::Fault::CannotOpen:
        status = Failed(
            walk.error == ENOENT && !create ? FileStatus::Missing : FileStatus::CannotOpen,
            SystemReason(walk.error) +
                (walk.links > 0 && walk.error != ELOOP ? ": it is a link to " + walk.walked : ""));
        return Fd();
    }
    if (!walk.file.valid() && !create) {
      status = Failed(FileStatus::Missing, SystemReason(ENOENT) + linked);
      return Fd();
    }
    if (walk.file.valid() && !S_ISREG(walk.st.st_mode)) {
      status = Failed(FileStatus::Refused,
                      subject + " is " + KindOf(walk.st.st_mode) + ", not a file of data");
      return Fd();
    }
    // Without blocking: a named pipe put in its place since the look opens at once (or not at all)
    // and is refused below.
    Fd fd(
        OpenRetrying(walk.name.c_str(), flags | O_NOFOLLOW | O_NONBLOCK, mode, walk.folder.get()));
    if (!fd.valid()) {
      const int err = errno;
      const bool raced = err == ELOOP || err == ENXIO || (err == ENOENT && walk.file.valid());
      if (raced && tries < 3) continue;
      // A missing file that cannot be made: the folder is the cause, not the file.
      const std::string cause = !walk.file.valid() && FolderRefuses(err)
                                    ? ": the folder " + FolderOf(walk.walked) +
                                          " does not let the program create files in it"
                                    : linked;
      status = Failed(FileStatus::CannotOpen, SystemReason(err) + cause);
      return Fd();
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
      status = FailedWithErrno(FileStatus::CannotOpen);
      return Fd();
    }
    if (!S_ISREG(st.st_mode) || (walk.file.valid() && !SameFile(st, walk.st))) {
      if (tries < 3) continue;
      status = Failed(FileStatus::Refused,
                      subject + " is " + KindOf(st.st_mode) + ", not a file of data");
      return Fd();
    }
    const int fl = ::fcntl(fd.get(), F_GETFL);
    if (fl < 0 || ::fcntl(fd.get(), F_SETFL, fl & ~O_NONBLOCK) != 0) {
      status = FailedWithErrno(FileStatus::CannotOpen);
      return Fd();
    }
    status = FileStatus::Ok;
    return fd;
  }
}

FileStatus CheckReadableSize(int fd, off_t& size) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return FailedWithErrno(FileStatus::IoError);
  size = st.st_size;
  if (size <= kLargestDataFile) return FileStatus::Ok;
  return Failed(FileStatus::Refused, "it holds " + std::to_string(size) + " bytes, more than the " +
                                         std::to_string(kLargestDataFile) +
                                         " bytes the program reads from a data file");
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

std::uint64_t BytesReadForTesting() { return io::gBytesRead; }

void SetFileStepHookForTesting(std::function<void(FileStep)> hook) {
  io::gStepHook = std::move(hook);
}

}  // namespace vb
