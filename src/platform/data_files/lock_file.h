#pragma once

// Lock files: how writers on a shared folder see each other whatever each one's mount grants. A
// writer puts `<data file>.~lock~` beside the data file, holding the mark of its computer,
// process, process start and system (scratch_file.h), readable by every account whatever the
// umask (a lock file that another station cannot read cannot be judged by it), and gives it back
// when done. It appears at its name only whole: it is made under a name of its own
// (`<lock file>.~made~<mark>~<random>`), its mode and mark set and flushed to the server, then
// linked to the lock file's name, which fails while another file has it (a server carries a link
// out as one step), and its own name is removed; a writer makes it before it waits for the fcntl
// lock, and keeps it for its next try. Where the file system makes no second names, it is made at
// its name exclusively (O_CREAT | O_EXCL) and set there. Writers whose fcntl locks work take it
// too, after their fcntl lock, so that stations with and without such locks on one share exclude
// each other. Where the file system grants file locks, the holder also keeps a lock on the file
// itself from the moment it makes it, and says so in it (lock_text.h). While it is held, a thread
// of the holder writes a new count into it every quarter second, and another flushes what was
// written to the server, so that no slow disk or server holds the count up: another computer can
// tell a live lock from one whose station died.
//
// Every file of this kind (lock, turn, moved-aside and made files) is made, read, renamed and
// removed through the folder that the walk to the data file found (a descriptor,
// data_file_trust.h), never through a path again: a folder swapped on the way after the walk
// cannot place one elsewhere.
//
// When a lock file is stale: only on what this station sees itself, never on a file's time set
// against its own clock (a share may keep each computer's own times, and a station may run in a
// time namespace of its own), nor on a process number read in another process space:
// - where its holder keeps a lock on it (an open file description's lock, which the kernel holds
//   for the holder however it is held up and drops when the holder ends, however it ends) and says
//   so in it, on this very system (the same boot: any process or time namespace) and this very file
//   (the same device and file number as this station sees it): stale at once when the lock is
//   free, never while it is held, however long the holder is held up. Only a write lock counts,
//   which only an account that may write the file can hold;
// - where its mark names a process of this very process space (the same boot and process space)
//   that is gone: stale at once (a process number says nothing across process spaces, nor does a
//   computer's name, which clones share);
// - any other (another computer's, one whose share refuses file locks, one without a system, one
//   cut short or left empty by a station that died while making it) once this writer has itself
//   seen it unchanged (the same file, size, times and bytes) for the stale age, by its own steady
//   clock: many heartbeats, and room for a station's stall. So a lock file left long ago costs the
//   first writer that meets it one stale age, once (it is removed then), within its patience;
// - a file there that this account cannot read may be a lock file caught while it is made (where
//   no second names are made, or by another program): it is taken for a live lock until this
//   writer has seen it unchanged (the same file, size and times) for the stale age.
// A file judged so that stays at its name (the folder does not let this account remove it) is
// remembered for the run with what it was: while it stays as it was, it is not watched again, so
// that it costs one stale age in a run, not one in every store.
// While another writer's turn file keeps a writer from trying (see below), it watches the lock
// file all the same, so that a turn file and a lock file both left behind cost one stale age
// together, not one after the other.
//
// A file at the lock file's name that is no live lock and that the program does not or may not
// remove stops no store: a file whose contents are not a lock file's (a person's notes, a named
// pipe, a link, a folder: never removed, as it is somebody else's), one this account cannot read
// once it has stayed unchanged for the stale age, another name of a file (below), and a stale lock
// file that the folder does not let this account remove (a folder with the sticky bit, another
// account's file). An append then goes on without the lock file, under the fcntl lock alone, or,
// where the share refuses that too, without a lock, as in a folder that refuses lock files, saying
// so; a change is refused at once, naming the file and its owner, as renaming a new file over the
// data file while that file is in the way could undo another station's work. One student's file
// must not stop every store until the administrator comes.
//
// Another name of a file (a hard link, made by anyone who may write the file: `ln RECORDS.DAT
// RECORDS.DAT.~lock~`) is no lock file, and nothing says who made that name: the file's owner is
// not named for it. A name under which the file has other names too, with anything but a lock
// file's mark in it, or that is the data file itself, is removed: the file keeps its other names
// and nothing of it is written, cut or removed, so nothing is lost. (A marked lock file that
// somebody gave a second name stays a lock file, judged as any: a live holder's lock is not lost to
// somebody's `ln`.) Where the folder does not let the program remove the name, it stops no store
// (above); a change is refused saying what the name is another name of and asking for the
// administrator. Such a name at the turn file's place orders nobody, and is removed where the
// folder lets the program.
//
// A lock that can be taken over is only safe when its holder checks that it still holds it right
// before each irreversible step (StillOurs): a holder held up past the stale age (a laptop lid, a
// paused machine) finds its lock gone and acts on nothing. What is left is a holder held up for
// the whole stale age, less a heartbeat, in the instant between that check and the step.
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
// file there that cannot be read orders nobody. One given way that the folder does not let this
// account remove orders nobody either, and is remembered for the run as a dead lock file is, so
// that it costs one wait in a run, not one in every store. The turn only orders writers: the
// locks alone decide who writes, so a turn file left behind, or taken over wrongly, costs a
// moment's waiting, once, and never a record. A writer that already holds the fcntl lock does not wait for a turn
// (the turn's holder may be waiting for that very lock).
//
// Taking over, and giving back, remove only what was judged: the file is first renamed to a name
// of the remover's own (`<lock file>.~aside~<mark>~<random>`), which moves one file only, and is
// looked at there; it is removed when it is the file judged, and otherwise put back under the lock
// file's name (unless a new lock file took the name meanwhile: its holder then finds its lock
// gone). A holder that finds its lock file moved aside waits a moment for it to be put back
// before it counts its lock as lost. Such a file, one made under a name of its own and not yet in
// place, or a breaking lock of an earlier version, left by a station that died at that moment, is
// removed by the next writer that makes a lock file once plainly stale.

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
#include <vector>

#include "platform/data_files/file_io.h"

namespace vb::io {

namespace locks {
struct Watch;
}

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

// A data file as the walk to it found it (data_file_trust.h): the files beside it go through
// `folder`.
struct DataFileAt {
  int folder = -1;   // (O_PATH) the folder that holds it
  std::string name;  // its name there
  std::string path;  // as followed, for messages
  // The names in `folder`, where the operation has listed it already (data_folder.h).
  const std::vector<std::string>* names = nullptr;
};

// The lock file's name beside the data file `dataName`.
std::string LockFileName(const std::string& dataName);

// Counts one try for a lock (an fcntl lock or a lock file), for LockTriesForTesting.
void CountLockTry();

// A lock file held; given back when this goes.
class LockFile {
 public:
  // Starts holding `fd`, the file `name` in `folder` just made with `text`: nullptr (with the
  // reason as the problem, the file removed) when its heartbeat cannot be started. `path` names it
  // in messages.
  static std::unique_ptr<LockFile> Hold(int folder, std::string name, std::string path, Fd fd,
                                        std::string text);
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
  LockFile(Fd folder, std::string name, std::string path, Fd fd, std::string text);
  void Beat();
  void Flush();

  Fd folder_;
  std::string name_;
  std::string path_;
  Fd fd_;
  std::string text_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  bool written_ = false;  // a beat written since the last flush
  std::atomic<Clock::rep> lastBeat_;
  std::atomic<Clock::rep> longestGap_{0};
  std::thread heartbeat_;
  std::thread flusher_;
};

// A lock or turn file made whole under a name of its own, to be linked to its name: another
// station never sees it there before its mode and mark are set (see the top of this file).
class MarkedFile {
 public:
  // `folder` is borrowed only here: the file keeps a descriptor of its own. `listed`: the names
  // in `folder` where the operation has listed it (data_folder.h), for the leftovers of makers
  // and takers that died, which go when the file is made.
  MarkedFile(int folder, std::string name, std::string text,
             const std::vector<std::string>* listed = nullptr);
  MarkedFile(const MarkedFile&) = delete;
  MarkedFile& operator=(const MarkedFile&) = delete;
  ~MarkedFile();

  // Makes the file under its own name, if it is not made yet, so that putting it in place costs
  // no flush: false (errno says why) when it cannot be made.
  bool Prepare();

  // Puts the file at its name: its descriptor, or an invalid one with errno saying why (EEXIST:
  // something has the name). The file made is kept for the next try until it is placed.
  Fd Place();

  // Whether it is the file `name` in the folder `folder` holds.
  bool For(int folder, const std::string& name) const;

  // What the file made last says: the text given, and where its maker keeps a lock on it, the
  // line saying so (lock_text.h).
  const std::string& Text() const { return written_; }

 private:
  bool Make();
  // Where it cannot be made, errno as the system would say it for the name: EEXIST while
  // something has it, so that a writer that may make no file still waits for a live lock file.
  Fd NotMade();
  void Discard();

  Fd folder_;
  std::string name_;
  std::string text_;
  std::string written_;
  std::string made_;  // the name it is made under; "" when none is made
  Fd fd_;
  const std::vector<std::string>* listed_;
};

// Puts the lock file (or turn file) `made` in its place and starts holding it in `folder` as
// `name` (`path` names it in messages): nullptr with errno set when it cannot be placed, nullptr
// with `heldNot` set when its heartbeat cannot start.
std::unique_ptr<LockFile> PlaceAndHold(MarkedFile& made, int folder, const std::string& name,
                                       const std::string& path, bool& heldNot);

// The lock file of the data file `data`, made whole and ready for TakeLockFile: made before a
// writer waits for its fcntl lock, so that no flush of it lengthens the time the locks are held.
std::unique_ptr<MarkedFile> PrepareLockFile(const DataFileAt& data);

// Why a writer goes on without the lock file (see recordfile.h).
enum class WithoutLockFile {
  No,              // it does not: it has the lock file, or fails
  FolderRefuses,   // the folder does not let this program create a file there
  NameTaken,       // a file that is no live lock has the lock file's name, and the program does
                   // not or may not remove it (see the top of this file): appends go on, changes
                   // do not
};

// A writer's wait for the locks of one data file, in turn with the other writers (see the top of
// this file). Gives the turn back, if it claimed it, when it goes.
class Turn {
 public:
  // `data.folder` is borrowed: MayTry is given it again each time.
  explicit Turn(const DataFileAt& data);
  Turn(const Turn&) = delete;
  Turn& operator=(const Turn&) = delete;
  ~Turn();
  // Whether this writer may try for a lock now: false while another writer holds the turn, unless
  // `holdsFcntl`. Claims the turn once this writer has waited kTurnAfter. `fcntlFd`, where fcntl
  // locks work, is the data file's descriptor, for seeing whether its fcntl lock is free (see
  // kTurnGiveWay); -1 where they do not. `folder` holds the data file, as the walk found it.
  bool MayTry(int folder, bool holdsFcntl, int fcntlFd = -1);
  // Whether this wait is for the data file `data` (the same name in the same folder).
  bool For(const DataFileAt& data) const;
  // The lock file as this wait watches it, while another's turn keeps it from trying and while it
  // tries: one watch, so that a lock file and a turn file left behind together cost one stale age.
  locks::Watch& LockWatch();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Takes the lock file of the data file `data`, trying again until `deadline`. Without it, in
// `outcome`: Locked (in use, the problem naming the lock file, the account that owns it and the
// holder it names); CannotOpen, with `without` saying why the writer may go on without it: the
// folder does not let this program create a file there (permission, a read-only file system), the
// problem naming the folder, or a file that is no live lock has its name, the problem saying what
// it is and whose; IoError when its heartbeat could not be started.
// `turn`, when given, is this writer's wait in turn; `holdsFcntl` says it already holds the fcntl
// lock; `prepared`, the lock file made beforehand (PrepareLockFile).
std::unique_ptr<LockFile> TakeLockFile(const DataFileAt& data, Clock::time_point deadline,
                                       FileOutcome& outcome, WithoutLockFile& without,
                                       Turn* turn = nullptr, bool holdsFcntl = false,
                                       MarkedFile* prepared = nullptr);

}  // namespace vb::io

namespace vb {

// For tests: behave as in a folder where no lock file can be created (EACCES; EEXIST, as a system
// says first, while another's lock file is there).
void SetLockFilesRefusedForTesting(bool refused);
// For tests: every lock and turn file this process makes or writes is dated `off` from now, as on a
// share that keeps each computer's own times, from a computer whose clock is that far off.
void SetLockFileTimesOffForTesting(std::chrono::seconds off);
// For tests: another stale age (nullopt: the real one), so that a test need not wait seconds.
void SetStaleLockAgeForTesting(std::optional<std::chrono::milliseconds> age);
// For tests: how many times the writers of this process have tried for a lock so far (an fcntl
// lock or a lock file).
std::uint64_t LockTriesForTesting();
// For tests: how many times another writer's turn has kept the writers of this process from trying
// for a lock so far.
std::uint64_t TurnWaitsForTesting();

}  // namespace vb
