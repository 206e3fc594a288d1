#include "platform/lock_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/recordfile.h"
#include "platform/scratch_file.h"

namespace vb::io {

namespace {

// A lock file holds the tag, the mark and a line end; its holder's heartbeat then writes a line of
// its own after them, a count that changes at every beat (see Beat).
constexpr std::string_view kLockTag = "~lock~";
constexpr int kBeatDigits = 10;
constexpr std::string_view kBreakSuffix = ".~break~";

bool gLockFilesRefused = false;

// Creates `path` exclusively, holding this process's mark; an invalid Fd (errno says why) when it
// cannot.
Fd CreateMarked(const std::string& path) {
  // Made before the file, so that the file stays empty for as short a time as can be.
  const std::string text = std::string(kLockTag) + MarkText(MarkOf(::getpid())) + "\n";
  Fd fd(OpenRetrying(path.c_str(), O_WRONLY | O_CREAT | O_EXCL));
  if (!fd.valid()) return fd;
  if (!WriteAtOnce(fd.get(), text)) {
    const int err = errno;
    fd.Reset();
    ::unlink(path.c_str());
    errno = err;
  }
  return fd;
}

// One lock file as this process has watched it: what stat showed and what it held, and since when
// by our clock.
struct Watch {
  struct stat st {};
  std::string text;
  Clock::time_point since{};
  bool seen = false;
};

// Whether `text` is a lock file's: the tag, a mark and a line end, then at most the heartbeat's
// line. `mark` receives the mark.
bool IsLockText(std::string_view text, ScratchMark* mark) {
  if (text.substr(0, kLockTag.size()) != kLockTag) return false;
  text.remove_prefix(kLockTag.size());
  const auto end = text.find('\n');
  if (end == std::string_view::npos || !ParseMark(text.substr(0, end), mark)) return false;
  const std::string_view beat = text.substr(end + 1);
  return beat.empty() || (beat.size() == kBeatDigits + 1 && beat.back() == '\n' &&
                          std::all_of(beat.begin(), beat.end() - 1,
                                      [](char c) { return c >= '0' && c <= '9'; }));
}

// Whether `text` is what a lock file holds between its creation and the writing of its mark: a
// station that died in that moment leaves it so.
bool IsUnfinishedLockText(std::string_view text) {
  return text.find('\n') == std::string_view::npos &&
         (text.size() <= kLockTag.size() ? kLockTag.substr(0, text.size()) == text
                                         : text.substr(0, kLockTag.size()) == kLockTag);
}

// Whether the lock file at `path` is stale (see the top of lock_file.h); `watch` then holds the
// file as judged. A missing file, or one of somebody else's, is not.
bool Stale(const std::string& path, Watch& watch) {
  // Opened rather than stat'ed by name, so that a share shows the file as it is now.
  Fd fd(OpenRetrying(path.c_str(), O_RDONLY));
  struct stat judged {};
  constexpr off_t kLongest = 256;
  if (!fd.valid() || ::fstat(fd.get(), &judged) != 0 || !S_ISREG(judged.st_mode) ||
      judged.st_size > kLongest)
    return false;
  std::string text;
  if (!ReadBytes(fd.get(), text, judged.st_size)) return false;
  ScratchMark mark;
  const bool marked = IsLockText(text, &mark);
  if (!marked && !IsUnfinishedLockText(text)) return false;
  // Judged by its bytes as well as by its times: a share may keep times only to a second or two,
  // and the heartbeat changes the bytes at every beat.
  const auto now = Clock::now();
  if (!watch.seen || !Unchanged(watch.st, judged) || watch.text != text) {
    watch = {judged, std::move(text), now, true};
    return false;
  }
  // A process of this computer that is gone: as soon as the file has missed two heartbeats, for
  // computers cloned from one image can share a name, and a live holder on another of them beats.
  if (marked && mark.host == ThisHost() && !ProcessLives(mark))
    return now - watch.since >= kGoneHolderWait;
  return now - watch.since >= kStaleLockAge;
}

// Removes `path` when it is still the file judged: the same file, unchanged, with the same bytes.
bool RemoveIfSame(const std::string& path, const Watch& judged) {
  Fd fd(OpenRetrying(path.c_str(), O_RDONLY));
  struct stat now {};
  std::string bytes;
  return fd.valid() && ::fstat(fd.get(), &now) == 0 && Unchanged(judged.st, now) &&
         ReadBytes(fd.get(), bytes, now.st_size) && bytes == judged.text &&
         ::unlink(path.c_str()) == 0;
}

// Removes the stale lock file `lockPath`, as judged, under the breaking lock (see the top of
// lock_file.h); false when it did not (another taker is at it, or the file changed).
bool Break(const std::string& lockPath, const Watch& judged, Watch& breakWatch) {
  const std::string breakPath = lockPath + std::string(kBreakSuffix);
  Fd breaker = CreateMarked(breakPath);
  if (!breaker.valid()) {
    if (errno == EEXIST && Stale(breakPath, breakWatch)) RemoveIfSame(breakPath, breakWatch);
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
  // The count goes after the mark's line, always in the same number of digits, so that a reader
  // sees either the last beat's line or this one's.
  struct stat st {};
  if (::fstat(fd_.get(), &st) != 0) return;
  const off_t at = st.st_size;
  unsigned long beats = 0;
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stop_.wait_for(lock, kLockHeartbeat, [this] { return stopping_; })) {
    char line[kBeatDigits + 2];
    std::snprintf(line, sizeof line, "%0*lu\n", kBeatDigits, ++beats % 10000000000UL);
    WriteFully(fd_.get(), line, kBeatDigits + 1, at);  // a write gives the file a new time too
  }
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
    if (Stale(path, watch) && Break(path, watch, breakWatch)) continue;
    if (Clock::now() >= deadline) {
      status = Failed(FileStatus::Locked, kInUse);
      return nullptr;
    }
    PauseBeforeRetry(deadline, backoff);
  }
}

}  // namespace vb::io

void vb::SetLockFilesRefusedForTesting(bool refused) { io::gLockFilesRefused = refused; }
