#pragma once

// Lock files: how writers on a shared folder see each other whatever each one's mount grants. A
// writer creates `<data file>.~lock~` beside the data file, exclusively (O_CREAT | O_EXCL, which a
// server carries out as one step), holding the mark of its computer, process, process start and
// system (scratch_file.h), and gives it back when done. Writers whose fcntl locks work take it too,
// after their fcntl lock, so that stations with and without such locks on one share exclude each
// other. While it is held, a thread of the holder writes a new count into it every quarter second
// and flushes it to the server, however long a step of the writer takes, so that another computer
// can tell a live lock from one whose station died.
//
// When a lock file is stale:
// - one made on this very system (the same boot and process space, not merely the same computer
//   name: computers cloned from one image share that) is judged by its process alone: stale at
//   once when the process is gone or no longer holds the file open (it gave it back and a taker
//   put it back in place), never while the process lives and holds it, however long it is held up;
// - any other (another computer's, one without a system, one cut short or left empty by a station
//   that died while making it) once it has stayed unchanged (the same file, size, time and bytes,
//   as we see them) for the stale age: many heartbeats, and room for a station's stall. How long
//   it has stayed so is, once we have seen it unchanged for a few heartbeats, read from the
//   folder's own clock, as the time of a file just written there shows against the time it was
//   last written: a writer is a process that may store once, so no writer could otherwise watch a
//   file long enough, and a lock or turn file left behind would cost every writer that meets it.
//   The few heartbeats watched keep a live holder's file from being judged by the times alone,
//   should a share's times be its computers' own. The computers' own clocks are never compared.
//   Where no file can be made to read the folder's clock, our clock alone counts, from the first
//   look.
// A file of that name whose contents are not a lock file's belongs to somebody else: it is never
// removed, and the data file counts as in use while it is there.
//
// Another name of a file (a hard link, made by anyone who may write the file: `ln RECORDS.DAT
// RECORDS.DAT.~lock~`) is no lock file, and nothing says who made that name: the file's owner is
// not named for it. A name under which the file has other names too, with anything but a lock
// file's mark in it, or that is the data file itself, is removed: the file keeps its other names
// and nothing of it is written, cut or removed, so nothing is lost. (A marked lock file that
// somebody gave a second name stays a lock file, judged as any: a live holder's lock is not lost to
// somebody's `ln`.) Where the folder does not let the program remove the name (one with the sticky
// bit, the name being the administrator's file), at once: an append goes on without the lock file,
// under the fcntl lock alone, or, where the share refuses that too, without a lock, as in a folder
// that refuses lock files, saying so; a change is refused, saying what the name is another name of
// and asking for the administrator, as renaming a new file over the data file would leave the old
// one under the lock file's name, where it would stop everybody. One student's `ln` must not stop
// every store until the administrator comes, nor make anybody else answer for it. Such a name at
// the turn file's place orders nobody, and is removed where the folder lets the program.
//
// A lock that can be taken over is only safe when its holder checks that it still holds it right
// before each irreversible step (StillOurs): a holder held up past the stale age (a laptop lid, a
// paused machine) finds its lock gone and acts on nothing.
//
// Waiting in turn: a writer that has waited kTurnAfter for a data file's locks claims the turn,
// `<data file>.~turn~`, a file made and kept fresh as a lock file is. While another writer's turn
// file is there, every other writer tries for neither lock, so that writers, with fcntl locks or
// without, leave the locks to the one that has waited long; it gives the turn back as soon as it
// holds the locks, and the next one that has waited that long claims it. Its holder tries no faster
// than any other writer (kTryGap): it gets in because the others leave the locks to it. A turn
// whose holder does not take the locks while they are free for kTurnGiveWay (a holder stopped, or
// its computer gone with the file left) is removed by the writer that saw them free (a holder that
// finds its turn removed claims it again); one judged stale as a lock file is removed too, and a
// file there that cannot be read orders nobody. The turn only orders writers: the locks alone
// decide who writes, so a turn file left behind, or taken over wrongly, costs a moment's waiting,
// once, and never a record. A writer that already holds the fcntl lock does not wait for a turn
// (the turn's holder may be waiting for that very lock).
//
// Taking over, and giving back, remove only what was judged: the file is first renamed to a name
// of the remover's own (`<lock file>.~aside~<mark>~<random>`), which moves one file only, and is
// looked at there; it is removed when it is the file judged, and otherwise put back under the lock
// file's name (unless a new lock file took the name meanwhile: its holder then finds its lock
// gone). A holder that finds its lock file moved aside waits a moment for it to be put back
// before it counts its lock as lost. The file made to read the folder's clock has a name of the
// same kind, and is removed at once. Such a file, or a breaking lock of an earlier version, left by
// a station that died at that moment, is removed by the next holder once plainly stale.

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/data_files/file_io.h"

namespace vb::io {

// A holder writes into its lock file this often.
inline constexpr std::chrono::milliseconds kLockHeartbeat{250};
// Another computer's lock file unchanged this long is stale: twenty heartbeats, room for a busy
// station's hiccups. A writer waits longer than this for a lock (kDefaultLockPatience), so that a
// station that died holding it never costs a record.
inline constexpr std::chrono::milliseconds kStaleLockAge{5000};
static_assert(kStaleLockAge < kDefaultLockPatience);
// A writer that has waited this long for the locks claims the turn (see above).
inline constexpr std::chrono::milliseconds kTurnAfter{1000};
// A waiting writer tries for a lock again after 1 ms, then after twice as long each time, up to
// this: a few dozen tries a second, each a request to the file server on a share.
inline constexpr std::chrono::milliseconds kTryGap{40};
// Locks left free this long while a turn's holder is waiting for them: its holder is not taking
// them (several of its tries), and the turn gives way.
inline constexpr std::chrono::milliseconds kTurnGiveWay{250};
static_assert(kTurnGiveWay > kTryGap * 4);

// The stale age in force (kStaleLockAge unless a test set another).
std::chrono::milliseconds StaleLockAge();

// The lock file's name for a data file.
std::string LockFilePath(const std::string& dataPath);

// Counts one try for a lock (an fcntl lock or a lock file), for LockTriesForTesting.
void CountLockTry();

// A lock file held; given back when this goes.
class LockFile {
 public:
  // Starts holding `fd`, the lock file at `path` just made with `text`: nullptr (with the reason
  // as the problem, the file removed) when its heartbeat cannot be started.
  static std::unique_ptr<LockFile> Hold(std::string path, Fd fd, std::string text);
  LockFile(const LockFile&) = delete;
  LockFile& operator=(const LockFile&) = delete;
  ~LockFile();

  // Whether the lock file is still this holder's: its name names the file made and it holds our
  // mark. False once another station has taken it over. A lock file that another station's taker
  // moved aside to look at it is waited for a moment, as that taker puts it back.
  bool StillOurs() const;

  // Whether this holder was held up (its heartbeat kept from beating for several beats) since it
  // took the lock: the only way another station may rightly have taken it over.
  bool WasHeldUp() const;

  // Whether the file made was removed (by another station that took it over): a look at the
  // holder's own descriptor only, for the turn's holder between its tries.
  bool Removed() const;

 private:
  LockFile(std::string path, Fd fd, std::string text);
  void Beat();

  std::string path_;
  Fd fd_;
  std::string text_;
  std::mutex mutex_;
  std::condition_variable stop_;
  bool stopping_ = false;
  std::atomic<Clock::rep> lastBeat_;
  std::atomic<Clock::rep> longestGap_{0};
  std::thread heartbeat_;
};

// A writer's wait for the locks of one data file, in turn with the other writers (see the top of
// this file). Gives the turn back, if it claimed it, when it goes.
class Turn {
 public:
  explicit Turn(const std::string& dataPath);
  Turn(const Turn&) = delete;
  Turn& operator=(const Turn&) = delete;
  ~Turn();
  // Whether this writer may try for a lock now: false while another writer holds the turn, unless
  // `holdsFcntl`. Claims the turn once this writer has waited kTurnAfter. `fcntlFd`, where fcntl
  // locks work, is the data file's descriptor, for seeing whether its fcntl lock is free (see
  // kTurnGiveWay); -1 where they do not.
  bool MayTry(bool holdsFcntl, int fcntlFd = -1);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Why a writer goes on without the lock file (see recordfile.h).
enum class WithoutLockFile {
  No,              // it does not: it has the lock file, or fails
  FolderRefuses,   // the folder does not let this program create a file there
  NameTaken,       // another name of a file has the lock file's name, and the folder does not let
                   // this program remove it (see the top of this file): appends go on, changes
                   // do not, as a change would leave the old file under that name
};

// Takes the lock file of `dataPath`, trying again until `deadline`. Without it: Locked (in use,
// the problem naming the lock file, the account that owns it and the holder it names, or a file of
// somebody else's under its name, or a stale lock file of another account that the folder does not
// let this one remove, with what to do);
// CannotOpen, with `without` saying why the writer may go on without it: the folder does not let
// this program create a file there (permission, a read-only file system), the problem naming the
// folder, or another name of a file has its name, the problem saying what it is another name of;
// IoError when its heartbeat could not be started.
// `turn`, when given, is this writer's wait in turn; `holdsFcntl` says it already holds the fcntl
// lock.
std::unique_ptr<LockFile> TakeLockFile(const std::string& dataPath, Clock::time_point deadline,
                                       FileStatus& status, WithoutLockFile& without,
                                       Turn* turn = nullptr,
                                       bool holdsFcntl = false);

}  // namespace vb::io

namespace vb {

// For tests: behave as in a folder where no lock file can be created (EACCES; EEXIST, as a system
// says first, while another's lock file is there).
void SetLockFilesRefusedForTesting(bool refused);
// For tests: another stale age (nullopt: the real one), so that a test need not wait seconds.
void SetStaleLockAgeForTesting(std::optional<std::chrono::milliseconds> age);
// For tests: how many times the writers of this process have tried for a lock so far (an fcntl
// lock or a lock file).
std::uint64_t LockTriesForTesting();

}  // namespace vb
