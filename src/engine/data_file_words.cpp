/*
 * Turns a FileProblem, the record of why a data file could not be used, into an English reason
 * with advice, and does the same for a spelling that a lookup passed over. FileProblemWords
 * switches on the cause and either returns fixed text or hands off to a helper for one family of
 * causes: the way to the file, permissions, lists that are not the school's, lock files and sticky
 * folders. The helpers build their sentences only from the problem's fields, naming accounts
 * through AccountWords and groups through the group database. When no name is found, they fall
 * back to the number.
 */
#include "engine/data_file_words.h"

#include <grp.h>
#include <sys/stat.h>

#include <cstdio>
#include <vector>

#include "platform/data_files/file_io.h"

namespace {

using vb::FileCause;
using vb::FileProblem;

// The shared opening of the in-use reasons, so InUse, InUseByProcess and InUseByLockFile all start
// alike.
constexpr const char* kInUse = "another computer or program is using it";
// Spliced between the reason a list is refused and the advice. It begins with a comma and ends
// with a semicolon, so each caller adds only the advice.
constexpr const char* kNotRead =
    ", so the program does not read it as a list: whoever wrote it could let anyone log in as "
    "anyone; ";

// The file as the words name it.
std::string It(const FileProblem& p) { return p.subject.empty() ? "it" : p.subject; }

std::string ModeWords(mode_t mode) {
  char text[8];
  // Keeps the permission, set-id and sticky bits and writes them as four octal digits, so a
  // regular file of mode 0644 gives "0644".
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

// "a named pipe", "a folder", ...: what lies under a data file's name instead of a file.
std::string KindWords(mode_t mode) {
  // A folder is tested first; any kind not matched by these tests reads as not a regular file.
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a regular file";
}

std::string GroupWords(gid_t gid) {
  std::vector<char> buffer(16384);
  struct group gr {};
  struct group* found = nullptr;
  // getgrgid_r fills the 16384-byte buffer with the group's strings. When the call fails or no
  // group has the id, the number is used instead, so gid 1005 without an entry gives "1005".
  if (::getgrgid_r(gid, &gr, buffer.data(), buffer.size(), &found) == 0 && found)
    return found->gr_name;
  return std::to_string(gid);
}

// The system's reason, and the file its links led to.
std::string Reason(const FileProblem& p) {
  // The link clause is added only when the problem recorded where a link led.
  return vb::SystemReason(p.err) + (p.link.empty() ? "" : ": it is a link to " + p.link);
}

// Who may keep the school's lists.
std::string School(const FileProblem& p) {
  // Under a root-owned data folder, root alone keeps the lists; otherwise the folder's owner is
  // named beside root.
  if (p.folderOwner == 0) return "root";
  return "root or " + AccountWords(p.folderOwner) + " (the data folder's owner)";
}

// " (of <account>)" where the owner of a file beside the data file is known.
std::string OfOwner(const FileProblem& p) {
  return p.ownerKnown ? " (of " + AccountWords(p.owner) + ")" : "";
}

// Whom to ask about a file beside the data file.
std::string Ask(const FileProblem& p) {
  // Without a known owner, only the administrator is suggested.
  return (p.ownerKnown ? AccountWords(p.owner) + " or " : "") + "the administrator";
}

// Why a session without the group of a file or folder, whose mode lets that group do `what`, is
// refused: the account joined after it began.
std::string JoinedLateWords(const FileProblem& p, const std::string& what) {
  // Only phrases a late join that the caller has already established, naming the group where the
  // group database knows it.
  return "lets its group, " + GroupWords(p.group) + ", " + what + "; " + AccountWords(p.user) +
         " is a member of that group, but this session started before it became one: log out "
         "and log in again";
}

// A file counts as the school's when root or the data folder's owner owns it. PermissionWords
// advises opening only such files, or the account's own.
bool IsSchools(const FileProblem& p) { return p.owner == 0 || p.owner == p.folderOwner; }

// Why the name of a file with other names may have come from elsewhere.
std::string ElsewhereWhy(const FileProblem& p) {
  const std::string names = "it has " + std::to_string(p.links) + " names, and ";
  // The group explanation is chosen only in a group folder whose group differs from the file's;
  // otherwise the writable folder is blamed. For example, a file with 2 links reads "it has 2
  // names, and ...".
  if (p.groupFolder && p.group != p.folderGroup)
    return names + "its group, " + GroupWords(p.group) + ", is not the folder's, " +
           GroupWords(p.folderGroup);
  return names + "accounts other than the school may write the folder";
}

// A file whose name another account could have put in the folder: no change of its permissions is
// advised, since that would open a file kept elsewhere to this folder's accounts.
std::string ElsewhereWords(const FileProblem& p) {
  return It(p) + " is another name of a file kept elsewhere (" + ElsewhereWhy(p) +
         "), which belongs to " + AccountWords(p.owner) +
         ", so a student could have put this name here. Do not change its permissions: they keep "
         "that file safe. Ask the administrator to remove this name";
}

std::string PermissionWords(const FileProblem& p) {
  const std::string how = p.writing ? "write" : "read";
  // A name from elsewhere is explained before its mode, since ElsewhereWords tells the user to
  // leave that file's permissions alone.
  if (p.elsewhere)
    return vb::SystemReason(EACCES) + ": " + ElsewhereWords(p) +
           (p.writing ? "; the program then makes a new file here" : "");
  const std::string start = vb::SystemReason(EACCES) + ": " + It(p) + " belongs to " +
                            AccountWords(p.owner) + " and its mode, " + ModeWords(p.mode);
  if (p.joinedLate) return start + ", " + JoinedLateWords(p, how + " it");
  // Reading needs the group read bit; writing needs read and write. Mode 0640 in the folder's
  // group passes for reading but not for writing.
  const mode_t groupNeeds = p.writing ? S_IRGRP | S_IWGRP : S_IRGRP;
  // The mode already grants the folder's group what is needed, so the only thing missing is this
  // account's membership.
  if (p.groupFolder && p.group == p.folderGroup && (p.mode & groupNeeds) == groupNeeds)
    return start + ", lets its group, " + GroupWords(p.group) + ", " + how + " it, and " +
           AccountWords(p.user) + " is not a member of that group; ask the administrator to add " +
           "this account to that group if it is a student of this class";
  // A file that belongs neither to the school nor to this account is never advised to be opened;
  // the advice is to replace it.
  if (!IsSchools(p) && p.owner != p.user)
    return start + ", does not let this account " + how + " it. It is that account's own " +
           "file, not the school's, so the program asks nobody to open it to others: ask the "
           "administrator to put the school's own file in its place";
  return start + ", does not let this account " + how +
         " it; ask the administrator to give the students' group " +
         (p.writing ? "read and write" : "read") + " access to it";
}

std::string LockFileWords(const FileProblem& p) {
  switch (p.inTheWay) {
    case vb::InTheWay::LeftOver:
      return "its lock file " + p.at + OfOwner(p) +
             " is left over, but the folder lets only its owner remove it; until it is removed, "
             "the file cannot be changed: ask " + Ask(p) + " to remove that file";
    // Both remaining cases share the sentence below, which differs only in why the file is not a
    // lock file.
    case vb::InTheWay::Unreadable:
    case vb::InTheWay::NotALockFile:
      break;
  }
  return "the file " + p.at + OfOwner(p) + " beside it has the name of its lock file but " +
         (p.inTheWay == vb::InTheWay::Unreadable ? "cannot be read, so it is not one"
                                                 : "is not one") +
         "; until that file is moved away, the file cannot be changed: ask " + Ask(p) +
         " to remove it";
}

std::string StickyWords(const FileProblem& p) {
  // In a folder with the sticky bit, only the entry's owner, the folder's owner or root may remove
  // or rename an entry, so the words name one account when the file's owner also owns the folder
  // and two otherwise.
  const std::string owners =
      p.owner == p.folderOwner
          ? AccountWords(p.owner) + ", which owns it and the folder, may replace " + p.other +
                ": make this change as that account"
          : AccountWords(p.owner) + ", which owns it, or " + AccountWords(p.folderOwner) +
                ", which owns the folder, may replace " + p.other +
                ": make this change as one of those accounts";
  return "the folder " + p.at + " has the sticky bit, so only " + owners +
         ", or ask the administrator to remove the sticky bit from the folder (chmod -t)";
}

// Why the way to a data file, or what lies at its name, keeps the program from it.
std::string WayWords(const FileProblem& p) {
  switch (p.cause) {
    case FileCause::LinkUnreadable:
      return p.at + " is a link that cannot be read";
    case FileCause::UntrustedLink:
    case FileCause::UntrustedFolder: {
      // Links and folders share one sentence; the cause picks the noun and the verb, follow or go
      // into.
      const bool folder = p.cause == FileCause::UntrustedFolder;
      return p.at + (folder ? " is a folder owned by " : " is a link owned by ") +
             AccountWords(p.owner) +
             ", not by root, the data folder's owner or the user running the program, so the "
             "program does not " +
             (folder ? "go into it" : "follow it");
    }
    case FileCause::NotAFile:
      return It(p) + " is " + KindWords(p.mode) + ", not a file of data";
    case FileCause::FolderRefusesFile:
      // The mode is spelled out only when the account joined the folder's group late; otherwise
      // the system reason stands alone.
      return vb::SystemReason(p.err) + ": the folder " + p.at +
             " does not let the program create files in it" +
             (p.joinedLate ? "; its mode, " + ModeWords(p.mode) + ", " +
                                 JoinedLateWords(p, "create files in it")
                           : "");
    case FileCause::FolderClosed:
      return vb::SystemReason(EACCES) + ": the folder " + p.at + " belongs to " +
             AccountWords(p.owner) + " and its mode, " + ModeWords(p.mode) + ", " +
             JoinedLateWords(p, "go into it");
    // FileProblemWords sends only the six causes above here, so it never receives the empty
    // default.
    default:
      return "";
  }
}

// Why a list is not the school's own, and what to do.
std::string ListWords(const FileProblem& p) {
  switch (p.cause) {
    case FileCause::ListThroughUsersOwn:
      return "the way to " + It(p) + " goes through " + p.at + ", which " + AccountWords(p.user) +
             " owns, not " + School(p) + kNotRead +
             "ask the administrator to have the school's list tool save it in the data folder as " +
             School(p);
    case FileCause::ListNotSchools:
      return It(p) + " belongs to " + AccountWords(p.owner) + ", not to " + School(p) + kNotRead +
             "ask the administrator to have the school's list tool save it as " + School(p) +
             (p.folderOwner == 0 ? ", or to copy it into the data folder as root (install -o root "
                                   "-g root -m 0644)"
                                 : "");
    case FileCause::ListFromElsewhere:
      return It(p) + " is another name of a file kept elsewhere (" + ElsewhereWhy(p) +
             "), which belongs to " + AccountWords(p.owner) + " and which its mode, " +
             ModeWords(p.mode) + ", lets " +
             ((p.mode & S_IWOTH) != 0 ? "every account" : "its group") +
             " write: a student could have written it and put this name here" + kNotRead +
             "do not change its permissions, but ask the administrator to remove this name and "
             "put the school's list here";
    case FileCause::ListOthersMayWrite:
      return It(p) + " belongs to " + AccountWords(p.owner) + ", but its mode, " +
             ModeWords(p.mode) + ", lets " +
             ((p.mode & S_IWOTH) != 0 ? "every account" : "its group") + " write it" + kNotRead +
             "ask the administrator to let only its owner write it (chmod go-w)";
    default:
      return "";
  }
}

}  // namespace

std::string AccountWords(uid_t uid) {
  // Uses the account's name where vb::AccountName finds one; otherwise the number, as in "user
  // number 1001".
  if (const auto name = vb::AccountName(uid)) return "the account " + *name;
  return "user number " + std::to_string(uid);
}

std::string FileProblemWords(const FileProblem& p) {
  // None gives an empty string, and the return after the switch covers any value outside the
  // enumeration.
  switch (p.cause) {
    case FileCause::None:
      return "";
    case FileCause::System:
    case FileCause::Missing:
      return Reason(p);
    case FileCause::BecameShorter:
      return "it became shorter while it was being read";
    case FileCause::NoMemory:
      return "there is not enough memory to read it";
    case FileCause::BadArgument:
      return "the program asked for a record that does not fit the file";
    case FileCause::TooLarge:
      // The file's own size is set against vb::io::kLargestDataFile, both counted in bytes.
      return "it holds " + std::to_string(p.size) + " bytes, more than the " +
             std::to_string(vb::io::kLargestDataFile) + " bytes the program reads from a data file";
    case FileCause::LinkUnreadable:
    case FileCause::UntrustedLink:
    case FileCause::UntrustedFolder:
    case FileCause::NotAFile:
    case FileCause::FolderRefusesFile:
    case FileCause::FolderClosed:
      return WayWords(p);
    case FileCause::PermissionDenied:
      return PermissionWords(p);
    case FileCause::SecondName:
      return It(p) + " is another name of a file elsewhere (it has " + std::to_string(p.links) +
             " names), which belongs to " + AccountWords(p.owner) +
             ", so the program does not write it. Do not change its permissions: they keep that "
             "file safe. Ask the administrator to remove this name; the program then makes a new "
             "file here";
    case FileCause::EveryStudentsFile:
      return It(p) + " is another name of " + p.at +
             " (the same file), so the program does not use it";
    case FileCause::NameFromElsewhere:
      return ElsewhereWords(p) + "; the program then makes a new file here";
    case FileCause::ListThroughUsersOwn:
    case FileCause::ListNotSchools:
    case FileCause::ListFromElsewhere:
    case FileCause::ListOthersMayWrite:
      return ListWords(p);
    case FileCause::InUse:
      return kInUse;
    case FileCause::InUseByProcess: {
      const std::string owner = AccountWords(p.owner);
      // kInUse is a plain character pointer, so it is wrapped in std::string before the first +,
      // which could not otherwise join two literals.
      return std::string(kInUse) + ": process " + std::to_string(p.pid) + " of " + owner +
             " on this computer has it locked; try again in a moment, and if it stays, ask " +
             owner + " or the administrator to end that program";
    }
    case FileCause::InUseByLockFile:
      // A lock file still being made has no holder to name; otherwise the words give the process
      // and whether it runs here or on the host in p.host.
      return std::string(kInUse) + ": its lock file " + p.at + OfOwner(p) +
             (p.beingMade ? " is being made"
                          : " says it is held by process " + std::to_string(p.pid) +
                                (p.thisComputer ? " on this computer"
                                                : " on the computer " + p.host)) +
             "; try again in a moment, and if it stays, ask " + Ask(p) +
             " to end that program or remove that file";
    case FileCause::LockLost:
      return "the program was held up so long that another computer or program took over its lock";
    case FileCause::LockRaced:
      return "another computer or program took its lock at the same moment; nothing was changed";
    case FileCause::LockFileNotKept:
      return "the program could not keep its lock file " + p.at + " (" +
             vb::SystemReason(p.err) + ")";
    case FileCause::FolderRefusesLockFile:
      return "the folder " + p.at + " does not let the program create its lock file there (" +
             vb::SystemReason(p.err) + ")";
    case FileCause::LockFileInTheWay:
      return LockFileWords(p);
    case FileCause::OtherNameInTheWay:
      // With no name known for the other file, the words fall back to a file in another folder.
      return "the file " + p.at + " beside it is not its lock file but another name of " +
             (p.other.empty() ? "a file in another folder" : p.other) +
             ", which the folder does not let the program remove; ask the administrator to "
             "remove that name";
    case FileCause::StickyFolder:
      return StickyWords(p);
    case FileCause::FolderRefusesNewFile:
      return "the folder " + p.at + " does not let the program create its new file there (" +
             vb::SystemReason(p.err) + ")";
    case FileCause::NewFileLosesGroup:
      return "the changed file could not keep its group, " + GroupWords(p.group) +
             ", whose members would then be refused it";
    case FileCause::NewFileLosesOwner:
      // Unlike AccountWords, this gives the owner's bare name without "the account"; an unknown id
      // still reads "user number N".
      return "the changed file could not keep its owner, " +
             vb::AccountName(p.owner).value_or("user number " + std::to_string(p.owner)) +
             ", who would then be refused it";
  }
  return "";
}

std::string PassedOverWords(const vb::PassedOver& passed) {
  using Why = vb::PassedOver::Why;
  // Reused by every reason except SecondName, which gives only the path, and by the fallback after
  // the switch.
  const std::string made = passed.path + ", made by " + AccountWords(passed.maker);
  switch (passed.why) {
    case Why::AnotherAccount:
      return made;
    case Why::SecondName:
      return passed.path +
             ", a second name of a file, which anyone who may write the file could have made";
    case Why::NotAFile:
      return made + ", not a file of data";
    case Why::LinkToAnother:
      return made + ", a link to a file of " + AccountWords(passed.fileOwner);
    case Why::OthersMayWrite:
      return made + ", which others may write";
  }
  // Reached only for a value outside the enumeration; it says who made the file and nothing more.
  return made;
}
