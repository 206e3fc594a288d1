#include "platform/lock_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/recordfile.h"
#include "platform/scratch_file.h"

namespace vb::io {

namespace {

// A lock file holds the tag, the mark and a line end, nothing else.
constexpr std::string_view kLockTag = "~lock~";
constexpr std::string_view kBreakSuffix = ".~break~";

bool gLockFilesRefused = false;

// Creates `path` exclusively, holding this process's mark; an invalid Fd (errno says why) when it
// cannot.
Fd CreateMarked(const std::string& path) {
  Fd fd(OpenRetrying(path.c_str(), O_WRONLY | O_CREAT | O_EXCL));
  if (!fd.valid()) return fd;
  if (!WriteAtOnce(fd.get(), std::string(kLockTag) + MarkText(MarkOf(::getpid())) + "\n")) {
    const int err = errno;
    fd.Reset();
    ::unlink(path.c_str());
    errno = err;
  }
  return fd;
}

// One lock file as this process has watched it: what stat showed, and since when by our clock.
struct Watch {
  struct stat st {};
  Clock::time_point since{};
  bool seen = false;
};

// Whether the lock file at `path` is stale (see the top of lock_file.h); `judged` receives the file
// looked at. A missing file, or one of somebody else's, is not.
bool Stale(const std::string& path, Watch& watch, struct stat& judged) {
  // Opened rather than stat'ed by name, so that a share shows the file as it is now.
  Fd fd(OpenRetrying(path.c_str(), O_RDONLY));
  constexpr off_t kLongest = 256;
  if (!fd.valid() || ::fstat(fd.get(), &judged) != 0 || !S_ISREG(judged.st_mode) ||
      judged.st_size > kLongest)
    return false;
  std::string text;
  if (!ReadBytes(fd.get(), text, judged.st_size)) return false;
  ScratchMark mark;
  const std::string_view body(text);
  if (body.size() <= kLockTag.size() + 1 || body.substr(0, kLockTag.size()) != kLockTag ||
      body.back() != '\n' ||
      !ParseMark(body.substr(kLockTag.size(), body.size() - kLockTag.size() - 1), &mark))
    return false;
  if (mark.host == ThisHost()) return !ProcessLives(mark);
  const auto now = Clock::now();
  if (!watch.seen || !Unchanged(watch.st, judged)) {
    watch = {judged, now, true};
    return false;
  }
  return now - watch.since >= kStaleLockAge;
}

// Removes `path` when it is still the file judged: the same file, unchanged.
bool RemoveIfSame(const std::string& path, const struct stat& judged) {
  Fd fd(OpenRetrying(path.c_str(), O_RDONLY));
  struct stat now {};
  return fd.valid() && ::fstat(fd.get(), &now) == 0 && Unchanged(judged, now) &&
         ::unlink(path.c_str()) == 0;
}

// Removes the stale lock file `lockPath`, as judged, under the breaking lock (see the top of
// lock_file.h); false when it did not (another taker is at it, or the file changed).
bool Break(const std::string& lockPath, const struct stat& judged, Watch& breakWatch) {
  const std::string breakPath = lockPath + std::string(kBreakSuffix);
  Fd breaker = CreateMarked(breakPath);
  if (!breaker.valid()) {
    struct stat stale {};
    if (errno == EEXIST && Stale(breakPath, breakWatch, stale)) RemoveIfSame(breakPath, stale);
    return false;
  }
  const bool removed = RemoveIfSame(lockPath, judged);
  breaker.Reset();
  ::unlink(breakPath.c_str());
  return removed;
}

}  // namespace

std::string LockFilePath(const std::string& dataPath) {
  return dataPath + "." + std::string(kLockTag);
}

LockFile::LockFile(std::string path, Fd fd)
    : path_(std::move(path)), fd_(std::move(fd)), heartbeat_([this] { Beat(); }) {}

void LockFile::Beat() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stop_.wait_for(lock, kLockHeartbeat, [this] { return stopping_; }))
    ::futimens(fd_.get(), nullptr);
}

LockFile::~LockFile() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  stop_.notify_all();
  heartbeat_.join();
  const int err = errno;
  if (PathNames(path_, fd_.get())) ::unlink(path_.c_str());
  errno = err;
}

std::unique_ptr<LockFile> TakeLockFile(const std::string& dataPath, Clock::time_point deadline,
                                       FileStatus& status, bool& refused) {
  refused = false;
  const std::string path = LockFilePath(dataPath);
  Watch watch, breakWatch;
  auto backoff = std::chrono::milliseconds(1);
  for (;;) {
    Fd fd;
    if (gLockFilesRefused)
      errno = EACCES;
    else
      fd = CreateMarked(path);
    if (fd.valid()) {
      status = FileStatus::Ok;
      return std::make_unique<LockFile>(path, std::move(fd));
    }
    if (errno != EEXIST) {
      refused = errno == EACCES || errno == EPERM || errno == EROFS;
      status = FailedWithErrno(FileStatus::CannotOpen);
      return nullptr;
    }
    struct stat judged {};
    if (Stale(path, watch, judged) && Break(path, judged, breakWatch)) continue;
    if (Clock::now() >= deadline) {
      status = Failed(FileStatus::Locked, kInUse);
      return nullptr;
    }
    PauseBeforeRetry(deadline, backoff);
  }
}

}  // namespace vb::io

void vb::SetLockFilesRefusedForTesting(bool refused) { io::gLockFilesRefused = refused; }
