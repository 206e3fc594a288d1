#pragma once

// Why a data-file call did not succeed, as a value: its cause and the facts that tell it. This
// layer writes no sentence for the user; engine/data_file_words.h makes them from these facts.

#include <sys/types.h>

#include <string>

namespace vb {

enum class FileCause {
  None,
  System,         // the system refused: `err`; `link`: the file a link leads to, where it does
  Missing,        // nothing has the name: as System with ENOENT
  BecameShorter,  // the file became shorter while it was read
  NoMemory,       // a file within the size bound needs more memory than there is
  BadArgument,    // the program asked for a record that does not fit the file
  TooLarge,       // `size`: more than the program reads from a data file
  // What the name leads to (data_file_trust.h).
  LinkUnreadable,     // `at`: a link that cannot be read
  UntrustedLink,      // `at`: a link of `owner`'s, whom the walk does not trust
  UntrustedFolder,    // `at`: a folder after the data folder, of `owner`'s, whom it does not trust
  NotAFile,           // `subject` is not a regular file: its `mode` says what it is
  FolderRefusesFile,  // a missing file that the folder `at` does not let this account make: `err`;
                      // `joinedLate`: its group (`group`, by its `mode`) may, and `user` is
                      // listed in that group but this session does not carry it
  FolderClosed,       // the folder `at`, of `owner`, group `group` and `mode`, does not let this
                      // session look in it, though it lets its group and `user` is listed in that
                      // group: the session started before the account joined it
  PermissionDenied,   // `subject`, of `owner`, group `group` and `mode`, may not be opened as
                      // `writing` asks; `joinedLate`: `user` is listed in the group but this
                      // session does not carry it; `elsewhere`: its name is one another account
                      // could have put in the folder (NameFromElsewhere)
  SecondName,         // `subject` is a second name (of `links`) of a file of `owner`'s that is not
                      // written (data_file_trust.h)
  EveryStudentsFile,  // `subject` is the file every student writes, under its other name `at`
  NameFromElsewhere,  // `subject`, of `owner`, group `group`, with `links` names, is not the
                      // folder's own (data_file_trust.h): in a folder others may write, its name
                      // may be another name of a file kept elsewhere (`groupFolder`: the folder
                      // has the set-group-id bit and the group `folderGroup`)
  ListThroughUsersOwn,  // a list reached through `at`, which `user` owns (not the school)
  ListNotSchools,       // a list of `owner`'s, not the school's (`folderOwner`: the data folder's)
  ListOthersMayWrite,   // a list of `owner`'s whose `mode` lets its group or others write it
  ListFromElsewhere,    // as ListOthersMayWrite, and its name (of `links`) is not the folder's
                        // own, as NameFromElsewhere says
  // Locks (lock_file.h, recordfile.h).
  InUse,            // another held the lock for longer than the patience; nothing more is known
  InUseByProcess,   // process `pid` of `owner` on this computer holds the fcntl lock
  InUseByLockFile,  // the lock file `at` (of `owner`, when `ownerKnown`) is `beingMade` or names
                    // process `pid` on `host` (`thisComputer`: this very system)
  LockLost,         // held up so long that another took the lock over
  LockRaced,        // another took the lock at the very moment it was taken; nothing changed
  LockFileNotKept,  // the lock file `at` could not be kept (its heartbeat did not start): `err`
  FolderRefusesLockFile,  // the folder `at` does not let the program make its lock file: `err`
  LockFileInTheWay,   // `at` (of `owner`, when `ownerKnown`) has the lock file's name and stays:
                      // `inTheWay` says what it is
  OtherNameInTheWay,  // `at` at the lock file's name is another name of `other` and stays
  StickyFolder,       // the folder `at` has the sticky bit: only `owner` (of the file `other`)
                      // or `folderOwner` may replace the file
  // Rewrites (scratch_file.h).
  FolderRefusesNewFile,  // the folder `at` does not let the program make the new file: `err`
  NewFileLosesGroup,     // the new file could not keep the group `group`
  NewFileLosesOwner,     // the new file could not keep the owner `owner` (`ownerKnown`)
};

// What a file at the lock file's name that stays there is (FileCause::LockFileInTheWay).
enum class InTheWay { NotALockFile, Unreadable, LeftOver };

struct FileProblem {
  FileProblem() = default;
  explicit FileProblem(FileCause c) : cause(c) {}

  FileCause cause = FileCause::None;
  int err = 0;  // the system's error number, where it tells the cause
  // The file as the words name it: "" for the file asked for ("it"), else its path as its links
  // lead.
  std::string subject;
  std::string link;  // where the path's links led, when the system's refusal came through them
  std::string at;    // the link, folder, lock file or name the cause is about
  std::string other;
  uid_t owner = 0;
  bool ownerKnown = true;
  uid_t user = 0;         // the account running the program
  uid_t folderOwner = 0;  // the data folder's owner, or the owner of the folder `at`
  gid_t group = 0;
  mode_t mode = 0;
  off_t size = 0;
  nlink_t links = 0;
  bool writing = false;
  bool joinedLate = false;
  bool elsewhere = false;
  gid_t folderGroup = 0;
  bool groupFolder = false;
  long pid = 0;
  std::string host;
  bool thisComputer = false;
  bool beingMade = false;
  InTheWay inTheWay = InTheWay::NotALockFile;

  bool operator==(const FileProblem&) const = default;
};

// Whether waiting may change what `problem` tells: a file missing or not yet a file of data (being
// put back), a lock in use, a share that answers late. A permission, a refusal of the program's
// own, a full disk are told at once.
bool MayPass(const FileProblem& problem);

}  // namespace vb
