#pragma once

// Whose names the program follows to its data files. Students' accounts may write the folder the
// data files are in, so any name there may be a trap one of them set. The rules, all kept here:
//
// - Trusted are three accounts: root, the user running the program, and the owner of the data
//   folder (the folder that holds the data file's name as the path gives it: whoever made it made
//   the place for the data). Trust starts there: the owner of a folder reached later counts for
//   nothing.
// - A symbolic link anywhere on the way to a data file is followed only when a trusted account
//   owns it. A folder entered after the data folder (a link's target, or a folder on its way, ".."
//   too) is entered only when a trusted account owns it. The folders that lead to the data folder
//   are the installer's choice and are not judged.
// - Every name is looked up through the folder found before it (a descriptor), never through a
//   path again, so nothing swapped in after the look is used; a rewrite makes and renames its new
//   file through the same folder.
// - A data file is a regular file, whoever owns it (the session that made the records file may
//   have been any student's).
// - Of several spellings of a name (file_names.h), the program's own spelling is the file wherever
//   it is the school's (for a file every student writes: and the folder's own, below); otherwise
//   whose it is decides first: the school's (root's or the data folder owner's), then this
//   user's, then one whose maker cannot be known (another spelling that is a second name of a
//   file: anyone who may write a file may give it another name), then another account's. A file
//   the program makes itself (the records file) is never taken under another account's spelling
//   other than its own name in capitals, not even when it is the only one, nor under a second
//   name.
// - A file under a data file's name that is one of the files every student writes (the records
//   file) under another name is not used: a student could have given it that name.
// - Where a name came from is part of whose the file is. In a folder that accounts other than the
//   school may write (its group or others may, or another account owns it), anyone who may write
//   a file kept elsewhere (another class's records file, say) may give it a name there, so the
//   file's owner does not show who put the name there. There a file is the folder's own only where
//   its group is the folder's (in a folder with the set-group-id bit) or it has no other name; in
//   a folder only the school may write, every name is the school's. A file every student writes
//   that is not the folder's own is not used, whoever owns it (but this user, whose own file with a
//   second name is refused as such, below); a list that others may write is named as another
//   name of a file kept elsewhere; and no refusal of a name that is not the folder's own advises
//   a change of permissions, which would open a file kept elsewhere to this folder's students.
// - A file every student writes (the records file) that the program makes in a folder with the
//   set-group-id bit is the folder's group's to read and write, so that the next student's session
//   can store in it.
// - A second name of a file of this user's own is never written, unless the file is the school's
//   (root's or the data folder owner's) or the folder's group's shared file (as the program makes
//   it in a set-group-id folder: the group may read and write it). Anyone may give a file they can
//   write (any file, where the system does not guard hard links) another name in the folder, and
//   the program writes as this user: a second name of a file of this user's own would take its
//   records. Another account's file (but a file every student writes that is not the folder's
//   own, above) gains nobody anything by a second name: it is written, or refused for its
//   permissions, whatever its number of names (it may well be the class's own file, with a
//   backup name elsewhere, whose name nobody must be told to remove). A refusal for permissions
//   advises a change of them only for the school's own file: never for another account's own
//   file, which the program asks nobody to open to others.
// - The lists the school's tool keeps (SchoolsFile) are read only from the school's own file: one
//   of root's or the data folder owner's, with any number of names, that neither its group nor
//   others may write, reached through no link or folder of anyone else's after the data folder.
//   Any other file would let whoever wrote it decide who may log in as whom.

#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/data_files/file_io.h"
#include "platform/data_files/file_problem.h"

namespace vb::io {

// The accounts a data file's links and folders may belong to.
struct TrustedAccounts {
  uid_t user = 0;             // running the program
  uid_t dataFolderOwner = 0;  // the user again where no data folder counts (see LinkOwners)
  bool Trusts(uid_t owner) const { return IsSchools(owner) || owner == user; }
  // Whether `owner` is the school's account: root or the data folder's owner.
  bool IsSchools(uid_t owner) const { return owner == 0 || owner == dataFolderOwner; }
};

// Whether accounts other than the school may make names in the folder `folder`: its group or
// others may write it, or an account other than the school's owns it.
bool OthersMayName(const struct stat& folder, const TrustedAccounts& trusted);

// Whether the file `st`, whose name is in the folder `folder`, is that folder's own (see the top):
// any file where only the school may make names there; else one of the folder's group where the
// folder has the set-group-id bit, or one with no other name.
bool FoldersOwn(const struct stat& st, const struct stat& folder, const TrustedAccounts& trusted);

// Whether the file `st` is the shared file of the group of the folder `folder`, as the program
// makes the records file in a folder with the set-group-id bit: a regular file of the folder's
// group that the group may read and write.
bool IsGroupsSharedFile(const struct stat& st, const struct stat& folder);

// Whose links a walk follows: the series launcher trusts root and the user running the program;
// data files also the data folder's owner, and their folders after the data folder are judged too.
enum class LinkOwners { RootOrUser, DataFile };

// A path followed one name at a time, each looked up without following a link, so that every link
// is seen, its owner checked and its target read by this code rather than by the system.
struct PathWalk {
  enum class Fault { None, CannotOpen, LinkUnreadable, LinkOfAnotherUser, FolderOfAnotherUser };
  Fault fault = Fault::None;
  std::string at;      // the name at fault, as the path was followed
  int error = 0;       // the system's error number, for CannotOpen
  uid_t owner = 0;     // of the link or folder at fault
  Fd folder;           // (O_PATH) the folder that holds the last name
  std::string name;    // the last name
  std::string walked;  // the last name's path as followed: no link left on it (on a CannotOpen
                       // fault: as far as followed, with the names still to go)
  Fd file;             // (O_PATH) the last name itself; invalid when nothing has that name
  struct stat st {};   // of `file`
  int links = 0;       // how many links were followed
  // On a CannotOpen fault for EACCES: the folder in which the name could not be looked up, as
  // followed ("" where not known), and what fstat says of it.
  std::string closed;
  struct stat closedSt {};
  // The first link or folder after the data folder that only this user (not root, not the data
  // folder's owner) owns, and that user; "" where there is none.
  std::string usersOwnAt;
  // The data folder (O_PATH), as the path names it, and the data file's name in it.
  Fd dataFolder;
  std::string dataFolderPath;
  std::string dataName;
  TrustedAccounts trusted;
};
// `user` is the account running the program. A path that names "/" or a folder by a trailing
// "/." has no last name: CannotOpen with EISDIR.
PathWalk WalkPath(const std::string& path, uid_t user, LinkOwners owners);

// The walk of WalkPath (LinkOwners::DataFile) in two steps, so that one walk to a data folder
// serves every file of an operation: to the data folder `folderPath` itself (the walk's
// `dataFolder`, `dataFolderPath` and `trusted`; no last name), then from it to the name `name`
// in it, as WalkPath would have gone on (a fault of the first step is the second's too).
PathWalk WalkToFolder(const std::string& folderPath, uid_t user);
PathWalk FollowFrom(const PathWalk& folder, const std::string& name);

// Whose a name in the data folder is, from what lstat says of it, for the choice between its
// spellings (best first). Unknown: a second name of a file (file_names.h).
enum class NameMaker { School, ThisUser, Unknown, Stranger };
NameMaker MakerOf(const struct stat& entry, const TrustedAccounts& trusted);

// The names (matched without regard to case) of the data files that every student's session
// writes: a data file of another name that is one of them is refused, and one the program makes in
// a set-group-id folder is the group's. None until set.
void SetFilesEveryStudentWrites(std::vector<std::string> names);

// Where the file `st`, reached by `walk`, is also one of the files every student writes under
// another name in the data folder: that name's path. "" when not (a file with one name never is).
// `listed` gives the data folder's names as the operation listed them (data_folder.h), asked for
// only where the file has another name.
std::string SecondNameOf(const PathWalk& walk, const struct stat& st,
                         const std::function<const std::vector<std::string>&()>& listed);

// Gives the file `fd`, just made where `walk` leads, to its folder's group to read and write (0660,
// whatever the umask) when it is one of the files every student writes and the folder has the
// set-group-id bit.
void ShareWithFolderGroup(int fd, const PathWalk& walk);

// Why the file `st`, reached by `walk`, is not the school's own file (see the top): one of the
// List... causes; None when it is.
FileCause SchoolsFileRefusal(const PathWalk& walk, const struct stat& st);

// Whether the file `st`, reached by `walk`, is the folder's own (FoldersOwn, in the folder that
// holds the last name).
bool FoldersOwn(const PathWalk& walk, const struct stat& st);

// Why the file `st`, reached by `walk`, is not used as one of the files every student writes:
// NameFromElsewhere where it is one, is not the folder's own, and is not this user's own (that is
// SecondNameRefusal's); None otherwise.
FileCause ElsewhereRefusal(const PathWalk& walk, const struct stat& st);

// Why the file `st`, reached by `walk`, is not written: SecondName where it has more than one
// name, is this user's own, and is neither the school's file nor the folder's group's shared file;
// None when it may be written (another account's file is left to its permissions).
FileCause SecondNameRefusal(const PathWalk& walk, const struct stat& st);

// Whether the account running the program is a member of the group `gid` by the account
// database, though this session does not carry the group: it joined after the session began (a
// session keeps the groups it started with).
bool JoinedSinceTheSessionBegan(gid_t gid);

}  // namespace vb::io
