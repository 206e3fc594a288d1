#pragma once

// Lock files, for folders that refuse fcntl locks (some network shares). A writer then first
// creates `<data file>.~lock~` beside the data file, exclusively (O_CREAT | O_EXCL, which the
// server carries out as one step), holding the mark of its computer, process and process start
// (the mark of scratch_file.h), and removes it when done, only while it is still its own. While
// it is held, a thread of the holder writes a new count into it every quarter second, however
// long a step of the writer takes, so that another computer can tell a live lock from one whose
// station died.
//
// A lock file is taken over when it is plainly stale: when it names a process of this computer
// that is gone, as soon as it has missed two heartbeats (computers cloned from one image may share
// a name, and a live holder of that name on another one beats); another computer's once it has
// stayed unchanged (the same file, size, times and bytes, as we see them; every heartbeat writes a
// new count into it, since a share may keep times only to the second) for kStaleLockAge by our own
// clock, many heartbeats long. The two computers' clocks are never compared. A file that holds only
// the beginning of a lock file's first line (a station that died between creating it and writing
// its mark) is judged as another computer's. A file of that name whose contents are not such a
// lock file's belongs to somebody else: it is never removed, and the data file counts as in use
// while it is there.
//
// Taking over: two stations that both judged one lock file stale must not both remove "it" by
// name, for the second would remove the lock the first has just made in its place. So a stale
// lock file is removed only under a second lock file, `<data file>.~lock~.~break~`, taken the same
// way and held for a moment: under it the taker looks again, and removes the lock file only when
// it is still the very file it judged stale (same file, unchanged). Then every taker competes for
// the lock file with O_EXCL, and one wins. A breaking lock left by a taker that died is removed
// by the same rules of staleness.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/file_io.h"

namespace vb::io {

// Another computer's lock file unchanged this long is stale: its holder writes into it every
// kLockHeartbeat while it works.
inline constexpr std::chrono::milliseconds kStaleLockAge{1000};
inline constexpr std::chrono::milliseconds kLockHeartbeat{250};
// A lock file naming a process of this computer that is gone is taken over once it has stayed
// unchanged this long (two heartbeats): another computer of the same name may hold it.
inline constexpr std::chrono::milliseconds kGoneHolderWait =
    2 * kLockHeartbeat + std::chrono::milliseconds(50);

// The lock file's name for a data file.
std::string LockFilePath(const std::string& dataPath);

// A lock file held; given back when this goes.
class LockFile {
 public:
  LockFile(std::string path, Fd fd);
  LockFile(const LockFile&) = delete;
  LockFile& operator=(const LockFile&) = delete;
  ~LockFile();

 private:
  void Beat();

  std::string path_;
  Fd fd_;
  std::mutex mutex_;
  std::condition_variable stop_;
  bool stopping_ = false;
  std::thread heartbeat_;
};

// Takes the lock file of `dataPath`, trying again until `deadline`. Without it: Locked (in use, or
// a file of somebody else's under its name); CannotOpen, with `refused` set when the folder does
// not let this program create a file there (permission, a read-only file system).
std::unique_ptr<LockFile> TakeLockFile(const std::string& dataPath, Clock::time_point deadline,
                                       FileStatus& status, bool& refused);

}  // namespace vb::io
