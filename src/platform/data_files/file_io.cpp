#include "platform/data_files/file_io.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

#include "platform/data_files/data_file_trust.h"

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
std::atomic<std::uint64_t> gDataFileOpens{0};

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

void PauseBeforeRetry(Clock::time_point deadline, std::chrono::milliseconds& backoff,
                      std::chrono::milliseconds longest) {
  const auto left = deadline - Clock::now();
  if (left <= Clock::duration::zero()) return;
  std::this_thread::sleep_for(std::min<Clock::duration>(backoff, left));
  backoff = std::min(backoff * 2, longest);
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

namespace {
std::atomic<long long> gSlowFlushMs{0};

void SlowFlushForTesting() {
  if (const long long ms = gSlowFlushMs.load(); ms > 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Flushes `fd` by `sync` (fsync, or fdatasync for its data alone), again when a signal cuts it
// short. Some file systems (pipes, a few network ones) cannot sync; the data has still been
// written.
bool Synced(int fd, int (*sync)(int)) {
  SlowFlushForTesting();
  int rc;
  do {
    rc = sync(fd);
  } while (rc != 0 && errno == EINTR);
  return rc == 0 || errno == EINVAL || errno == EROFS;
}
}  // namespace

bool FlushData(int fd) { return Synced(fd, ::fdatasync); }

bool SyncFd(int fd) { return Synced(fd, ::fsync); }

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

void SyncFolder(int folder) {
  Fd dir(OpenRetrying(".", O_RDONLY | O_DIRECTORY, 0, folder));
  if (dir.valid()) ::fsync(dir.get());
}

Fd OpenDataFile(const std::string& path, int flags, FileStatus& status, std::string* behind,
                Fd* folder, Keeper keeper) {
  const bool create = (flags & O_CREAT) != 0;
  const bool writing = (flags & O_ACCMODE) != O_RDONLY;
  // A name replaced between the look and the opening (another station making the file at the same
  // moment, say) is looked at again; more than a few times is not a race but a fault.
  for (int tries = 0;; ++tries) {
    PathWalk walk = WalkPath(path, ::geteuid(), LinkOwners::DataFile);
    if (behind)
      *behind = walk.fault == PathWalk::Fault::None && walk.links > 0 ? walk.walked : path;
    const std::string subject = walk.links > 0 ? walk.walked : "it";
    const std::string linked = walk.links > 0 ? ": it is a link to " + walk.walked : "";
    // Why the file `st` is not one the program uses as `keeper` asks: "" when it is.
    const auto notUsed = [&](const struct stat& st) {
      return keeper == Keeper::School ? SchoolsFileRefusal(subject, walk, st)
             : writing                ? SecondNameRefusal(subject, walk, st)
                                      : std::string();
    };
    switch (walk.fault) {
      case PathWalk::Fault::None:
        break;
      case PathWalk::Fault::LinkOfAnotherUser:
      case PathWalk::Fault::FolderOfAnotherUser:
        status = Failed(FileStatus::Refused, UntrustedRefusal(walk));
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
    // A file there is opened, never made; a missing one is made, never opened: so the program
    // knows which file it made. Without blocking: a named pipe put in its place since the look
    // opens at once (or not at all) and is refused below.
    const bool making = !walk.file.valid();
    const int how = making ? flags | O_EXCL : flags & ~O_CREAT;
    ++gDataFileOpens;
    Fd fd(OpenRetrying(walk.name.c_str(), how | O_NOFOLLOW | O_NONBLOCK, 0666, walk.folder.get()));
    if (!fd.valid()) {
      const int err = errno;
      const bool raced = err == ELOOP || err == ENXIO || (err == ENOENT && !making) ||
                         (err == EEXIST && making);
      if (raced && tries < 3) continue;
      // A missing file that cannot be made: the folder is the cause, not the file.
      std::string why = SystemReason(err) + linked;
      if (making && FolderRefuses(err))
        why = SystemReason(err) + ": the folder " + FolderOf(walk.walked) +
              " does not let the program create files in it";
      else if (err == EACCES)
        why = PermissionRefusal(subject, walk.st, writing);
      // A file the program would not use anyway is refused for that, and nobody is told to open
      // up its permissions.
      const std::string refusal = err != EACCES || making ? std::string() : notUsed(walk.st);
      status = refusal.empty() ? Failed(FileStatus::CannotOpen, why)
                               : Failed(FileStatus::Refused, refusal);
      return Fd();
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
      status = FailedWithErrno(FileStatus::CannotOpen);
      return Fd();
    }
    if (!S_ISREG(st.st_mode) || (!making && !SameFile(st, walk.st))) {
      if (tries < 3) continue;
      status = Failed(FileStatus::Refused,
                      subject + " is " + KindOf(st.st_mode) + ", not a file of data");
      return Fd();
    }
    if (const std::string other = SecondNameOf(walk, st); !other.empty()) {
      status = Failed(FileStatus::Refused, subject + " is another name of " + other +
                                               " (the same file), so the program does not "
                                               "use it");
      return Fd();
    }
    if (const std::string why = notUsed(st); !why.empty()) {
      status = Failed(FileStatus::Refused, why);
      return Fd();
    }
    if (making) ShareWithFolderGroup(fd.get(), walk);
    const int fl = ::fcntl(fd.get(), F_GETFL);
    if (fl < 0 || ::fcntl(fd.get(), F_SETFL, fl & ~O_NONBLOCK) != 0) {
      status = FailedWithErrno(FileStatus::CannotOpen);
      return Fd();
    }
    if (folder) *folder = std::move(walk.folder);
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

std::uint64_t DataFileOpensForTesting() { return io::gDataFileOpens; }

void SetSlowFlushForTesting(std::chrono::milliseconds extra) { io::gSlowFlushMs = extra.count(); }

void SetFileStepHookForTesting(std::function<void(FileStep)> hook) {
  io::gStepHook = std::move(hook);
}

}  // namespace vb
