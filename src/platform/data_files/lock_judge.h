#pragma once

// Whether the holder of a lock or turn file lives (see the top of lock_file.h): what is at the
// file's name, and what this station may conclude from it. For lock_file.h's parts only.

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/data_files/lock_file.h"
#include "platform/data_files/lock_text.h"

namespace vb::io::locks {

// Whether the file system refuses file locks to this process (the fcntl locks of data files and
// the locks holders keep on their lock files alike): recordfile.cpp says.
bool FileLocksRefused();
// Whether lock files are refused to this process (SetLockFilesRefusedForTesting).
bool LockFilesRefused();
// Counts a try that another writer's turn kept from being made (TurnWaitsForTesting).
void CountTurnWait();

// Takes the lock a holder keeps on its lock or turn file, `fd`, for as long as the descriptor is
// open (an open file description's lock: no other descriptor of the process drops it, and the
// kernel drops it when the process ends, however it ends). False where the file system refuses it.
bool KeepHeld(int fd);

// What the lock on a lock file, `fd`, shows of its holder.
enum class Held {
  Unknown,  // nothing: no claim this station can look at, or the file system does not say
  Yes,      // the holder keeps it: it lives, however long it is held up
  No,       // the holder said it keeps it, on this system and this very file, and does not: gone
};

// What a look at a lock file's name found: its status and bytes where it is a file that can be a
// lock file, what they say, and what its lock shows where it claims one this station can look at.
// Opened rather than stat'ed by name, so that a share shows the file as it is now; a symbolic link
// there is nobody's lock file.
struct Look {
  enum What { Missing, Unreadable, NotALockFile, Read } what = Missing;
  struct stat st {};
  std::string text;
  Form form = Form::Other;
  ScratchMark mark;
  Held held = Held::Unknown;
};

Look LookAt(int folder, const std::string& name);

// A look at what is known already: a file read with `st` and `text`.
Look LookOf(const struct stat& st, const std::string& text);

enum class Verdict {
  Gone,        // no lock file at the name (any more)
  Held,        // its holder lives, or may
  Stale,       // its holder is plainly gone: to be taken over
  NotOurs,     // a file of that name that is not a lock file
  OtherName,   // another name of a file (see the top of lock_file.h)
  Unreadable,  // a file of that name that this account cannot read: no lock file of ours
};

// One lock file as this process has watched it: what it is, and since when by our clock.
struct Watch {
  struct stat st {};
  std::string text;
  Form form = Form::Other;
  ScratchMark mark;
  Clock::time_point since{};
  bool seen = false;
  // A file that could not be read, since when.
  std::optional<Clock::time_point> unreadableSince;
};

// Looks at the lock (or turn) file `name` in `folder`, beside the data file `data` (see the top of
// lock_file.h); `watch` then holds it as judged (for OtherName: its status only).
Verdict Judge(int folder, const std::string& name, const DataFileAt& data, Watch& watch);

// Remembers the file `look` found at `name` in `folder` as judged `verdict` by watching it, for the
// run: while it stays so, it is not watched again.
void RememberDead(int folder, const std::string& name, const Look& look, Verdict verdict);

// Whether a file moved aside is still the one judged: the same file, unchanged, with the same
// bytes (a rename changes its status time, not its time of last writing).
bool IsJudged(const Watch& judged, const struct stat& st, const std::string& text);

// Whether the process `pid` of a mark of this very system (the same boot and process space) is
// gone: no process has that number in the space both live in. Says nothing of one that is there.
bool ProcessGone(const ScratchMark& mark);

}  // namespace vb::io::locks
