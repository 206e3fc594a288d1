#include "platform/data_files/data_file_trust.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <utility>

#include "platform/data_files/file_names.h"

namespace vb::io {

namespace {

constexpr int kMostLinks = 40;  // as many as the system follows in one path

std::vector<std::string> gFilesEveryStudentWrites;

// Puts the names of `path` in front of `names`, in order ("." and empty names left out).
void PushNamesFront(const std::string& path, std::deque<std::string>& names) {
  std::deque<std::string> front;
  for (size_t from = 0; from <= path.size();) {
    size_t to = path.find('/', from);
    if (to == std::string::npos) to = path.size();
    std::string name = path.substr(from, to - from);
    if (!name.empty() && name != ".") front.push_back(std::move(name));
    from = to + 1;
  }
  names.insert(names.begin(), front.begin(), front.end());
}

// The target of the link held by the O_PATH descriptor `fd`; empty when it cannot be read.
std::string ReadLinkOf(int fd) {
  std::string target(256, '\0');
  for (;;) {
    const ssize_t n = ::readlinkat(fd, "", target.data(), target.size());
    if (n < 0) return {};
    if (static_cast<size_t>(n) < target.size()) return target.substr(0, static_cast<size_t>(n));
    target.resize(target.size() * 2);
  }
}

// Where the data folder is reached among the names still to follow (no real name is empty).
const std::string kDataFolderHere;

PathWalk Fail(PathWalk& walk, PathWalk::Fault fault, const std::string& at, int error,
              const std::deque<std::string>& rest, uid_t owner = 0) {
  walk.fault = fault;
  walk.at = at;
  walk.error = error;
  walk.owner = owner;
  walk.walked = at;
  for (const std::string& name : rest)
    if (!name.empty()) walk.walked += "/" + name;
  walk.folder.Reset();
  walk.file.Reset();
  return std::move(walk);
}

Fd Duplicate(int fd) { return Fd(::fcntl(fd, F_DUPFD_CLOEXEC, 0)); }

// Keeps the first link or folder after the data folder that only this user's trust lets in.
void NoteUsersOwn(PathWalk& walk, const std::string& at, uid_t owner) {
  if (walk.usersOwnAt.empty() && !walk.trusted.IsSchools(owner)) walk.usersOwnAt = at;
}

// Follows `names` from the folder `dir` (as `walked` names it). `anchored`: the data folder has
// been reached, and `walk.trusted` names its owner.
PathWalk Follow(PathWalk walk, Fd dir, std::string walked, std::deque<std::string> names,
                LinkOwners owners, bool anchored) {
  // Links on the way to the data folder that root or this user do not own: judged once the data
  // folder's owner is known.
  std::vector<std::pair<std::string, uid_t>> linksBefore;
  while (!names.empty()) {
    const std::string name = std::move(names.front());
    names.pop_front();
    if (name == kDataFolderHere) {
      struct stat folder {};
      if (::fstat(dir.get(), &folder) != 0)
        return Fail(walk, PathWalk::Fault::CannotOpen, walked, errno, names);
      if (owners == LinkOwners::DataFile) walk.trusted.dataFolderOwner = folder.st_uid;
      for (const auto& [at, owner] : linksBefore)
        if (!walk.trusted.Trusts(owner))
          return Fail(walk, PathWalk::Fault::LinkOfAnotherUser, at, 0, names, owner);
      walk.dataFolder = Duplicate(dir.get());
      walk.dataFolderPath = walked;
      walk.dataName = names.empty() ? "" : names.front();
      anchored = true;
      continue;
    }
    const std::string here = walked + "/" + name;
    Fd fd(::openat(dir.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!fd.valid()) {
      const int err = errno;
      if (err == EACCES && ::fstat(dir.get(), &walk.closedSt) == 0) walk.closed = walked;
      if (err == ENOENT && names.empty()) {  // a missing last name: a file may be made there
        walk.folder = std::move(dir);
        walk.name = name;
        walk.walked = here;
        return walk;
      }
      return Fail(walk, PathWalk::Fault::CannotOpen, here, err, names);
    }
    if (::fstat(fd.get(), &st) != 0)
      return Fail(walk, PathWalk::Fault::CannotOpen, here, errno, names);

    if (S_ISLNK(st.st_mode)) {
      if (!walk.trusted.Trusts(st.st_uid)) {
        if (anchored || owners != LinkOwners::DataFile)
          return Fail(walk, PathWalk::Fault::LinkOfAnotherUser, here, 0, names, st.st_uid);
        linksBefore.emplace_back(here, st.st_uid);
      } else if (anchored) {
        NoteUsersOwn(walk, here, st.st_uid);
      }
      if (++walk.links > kMostLinks)
        return Fail(walk, PathWalk::Fault::CannotOpen, here, ELOOP, names);
      const std::string target = ReadLinkOf(fd.get());
      if (target.empty()) return Fail(walk, PathWalk::Fault::LinkUnreadable, here, 0, names);
      PushNamesFront(target, names);
      if (target.front() == '/') {
        dir = Fd(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
        walked.clear();
      }
      if (names.empty()) return Fail(walk, PathWalk::Fault::CannotOpen, here, EISDIR, names);
      continue;
    }
    if (!names.empty()) {
      if (!S_ISDIR(st.st_mode))
        return Fail(walk, PathWalk::Fault::CannotOpen, here, ENOTDIR, names);
      if (anchored && owners == LinkOwners::DataFile && !walk.trusted.Trusts(st.st_uid))
        return Fail(walk, PathWalk::Fault::FolderOfAnotherUser, here, 0, names, st.st_uid);
      if (anchored) NoteUsersOwn(walk, here, st.st_uid);
      dir = std::move(fd);
      walked = here;
      continue;
    }
    walk.folder = std::move(dir);
    walk.name = name;
    walk.walked = here;
    walk.file = std::move(fd);
    walk.st = st;
    return walk;
  }
  return walk;  // the walk to a data folder itself: it ends there
}

bool IsEveryStudentsFile(const std::string& name) {
  return std::any_of(gFilesEveryStudentWrites.begin(), gFilesEveryStudentWrites.end(),
                     [&name](const std::string& n) { return SameNameIgnoringCase(n, name); });
}

}  // namespace

bool JoinedSinceTheSessionBegan(gid_t gid) {
  if (::getegid() == gid) return false;
  std::vector<gid_t> session(static_cast<size_t>(std::max(::getgroups(0, nullptr), 0)));
  const int carried = ::getgroups(static_cast<int>(session.size()), session.data());
  if (carried < 0 ||
      std::find(session.begin(), session.begin() + carried, gid) != session.begin() + carried)
    return false;
  return ListedInGroup(::geteuid(), gid);
}

namespace {

// Walks `names` from "/" (`absolute`) or the working folder; the data folder is where the walk
// stands once `kDataFolderHere` is met among them.
PathWalk WalkNames(std::deque<std::string> names, bool absolute, uid_t user, LinkOwners owners) {
  PathWalk walk;
  walk.trusted = {user, user};
  Fd dir(::open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!dir.valid())
    return Fail(walk, PathWalk::Fault::CannotOpen, absolute ? "/" : ".", errno, names);
  return Follow(std::move(walk), std::move(dir), absolute ? "" : ".", std::move(names), owners,
                false);
}

}  // namespace

PathWalk WalkPath(const std::string& path, uid_t user, LinkOwners owners) {
  std::deque<std::string> names;
  if (path.empty()) {
    PathWalk walk;
    walk.trusted = {user, user};
    return Fail(walk, PathWalk::Fault::CannotOpen, path, ENOENT, names);
  }
  PushNamesFront(path, names);
  if (names.empty()) {
    PathWalk walk;
    walk.trusted = {user, user};
    return Fail(walk, PathWalk::Fault::CannotOpen, path, EISDIR, names);
  }
  names.insert(names.end() - 1, kDataFolderHere);
  return WalkNames(std::move(names), path.front() == '/', user, owners);
}

PathWalk WalkToFolder(const std::string& folderPath, uid_t user) {
  std::deque<std::string> names;
  PushNamesFront(folderPath, names);
  names.push_back(kDataFolderHere);
  return WalkNames(std::move(names), !folderPath.empty() && folderPath.front() == '/', user,
                   LinkOwners::DataFile);
}

PathWalk FollowFrom(const PathWalk& folder, const std::string& name) {
  PathWalk walk;
  walk.trusted = folder.trusted;
  walk.links = folder.links;
  walk.usersOwnAt = folder.usersOwnAt;
  if (folder.fault != PathWalk::Fault::None || !folder.dataFolder.valid()) {
    // As a walk of the whole path fails there, with the name still to go.
    walk.fault = folder.fault == PathWalk::Fault::None ? PathWalk::Fault::CannotOpen : folder.fault;
    walk.at = folder.at;
    walk.error = folder.fault == PathWalk::Fault::None ? EBADF : folder.error;
    walk.owner = folder.owner;
    walk.walked = folder.walked + "/" + name;
    walk.closed = folder.closed;
    walk.closedSt = folder.closedSt;
    return walk;
  }
  if (name.empty() || name == "." || name == "..") {
    walk.fault = PathWalk::Fault::CannotOpen;
    walk.error = EISDIR;
    walk.at = walk.walked = folder.dataFolderPath + "/" + name;
    return walk;
  }
  walk.dataFolder = Duplicate(folder.dataFolder.get());
  walk.dataFolderPath = folder.dataFolderPath;
  walk.dataName = name;
  return Follow(std::move(walk), Duplicate(folder.dataFolder.get()), folder.dataFolderPath, {name},
                LinkOwners::DataFile, true);
}

NameMaker MakerOf(const struct stat& entry, const TrustedAccounts& trusted) {
  return trusted.IsSchools(entry.st_uid) ? NameMaker::School
         : entry.st_uid == trusted.user  ? NameMaker::ThisUser
                                         : NameMaker::Stranger;
}

bool OthersMayName(const struct stat& folder, const TrustedAccounts& trusted) {
  return (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0 || !trusted.IsSchools(folder.st_uid);
}

bool FoldersOwn(const struct stat& st, const struct stat& folder, const TrustedAccounts& trusted) {
  if (!OthersMayName(folder, trusted)) return true;
  if ((folder.st_mode & S_ISGID) != 0 && st.st_gid == folder.st_gid) return true;
  return st.st_nlink <= 1;
}

bool FoldersOwn(const PathWalk& walk, const struct stat& st) {
  struct stat folder {};
  if (!walk.folder.valid() || ::fstat(walk.folder.get(), &folder) != 0) return st.st_nlink <= 1;
  return FoldersOwn(st, folder, walk.trusted);
}

FileCause ElsewhereRefusal(const PathWalk& walk, const struct stat& st) {
  if (!S_ISREG(st.st_mode) || !IsEveryStudentsFile(walk.dataName)) return FileCause::None;
  if (st.st_uid == walk.trusted.user && !walk.trusted.IsSchools(st.st_uid)) return FileCause::None;
  return FoldersOwn(walk, st) ? FileCause::None : FileCause::NameFromElsewhere;
}

bool IsGroupsSharedFile(const struct stat& st, const struct stat& folder) {
  return S_ISREG(st.st_mode) && (folder.st_mode & S_ISGID) != 0 && st.st_gid == folder.st_gid &&
         (st.st_mode & 0660) == 0660;
}

void SetFilesEveryStudentWrites(std::vector<std::string> names) {
  gFilesEveryStudentWrites = std::move(names);
}

std::string SecondNameOf(const PathWalk& walk, const struct stat& st,
                         const std::function<const std::vector<std::string>&()>& listed) {
  if (st.st_nlink <= 1 || !walk.dataFolder.valid() || gFilesEveryStudentWrites.empty() ||
      IsEveryStudentsFile(walk.dataName))
    return "";
  for (const std::string& name : listed()) {
    if (!IsEveryStudentsFile(name)) continue;
    PathWalk other;
    other.trusted = walk.trusted;
    other = Follow(std::move(other), Duplicate(walk.dataFolder.get()), walk.dataFolderPath, {name},
                   LinkOwners::DataFile, true);
    if (other.fault == PathWalk::Fault::None && other.file.valid() && SameFile(other.st, st))
      return walk.dataFolderPath + "/" + name;
  }
  return "";
}

void ShareWithFolderGroup(int fd, const PathWalk& walk) {
  struct stat folder {};
  if (IsEveryStudentsFile(walk.dataName) && ::fstat(walk.folder.get(), &folder) == 0 &&
      (folder.st_mode & S_ISGID) != 0)
    ::fchmod(fd, 0660);
}

FileCause SchoolsFileRefusal(const PathWalk& walk, const struct stat& st) {
  if (!walk.usersOwnAt.empty()) return FileCause::ListThroughUsersOwn;
  if (!walk.trusted.IsSchools(st.st_uid)) return FileCause::ListNotSchools;
  // A list others may write with a name a student could have put here: the cause is the name.
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    return FoldersOwn(walk, st) ? FileCause::ListOthersMayWrite : FileCause::ListFromElsewhere;
  return FileCause::None;
}

FileCause SecondNameRefusal(const PathWalk& walk, const struct stat& st) {
  if (!S_ISREG(st.st_mode) || st.st_nlink <= 1) return FileCause::None;
  // Another account's file: the name gives nobody more than its permissions give, and the file may
  // well be the class's (a teacher's with a backup name, say). Where this user may not write it,
  // the refusal is for its permissions, as with one name: never advice to remove its name.
  if (st.st_uid != walk.trusted.user) return FileCause::None;
  // The school's file: its second names are the school's business (a copy kept with ln, say).
  if (walk.trusted.IsSchools(st.st_uid)) return FileCause::None;
  // The shared file every student's session writes: any of them may name it, and write it anyway.
  struct stat folder {};
  if (walk.folder.valid() && ::fstat(walk.folder.get(), &folder) == 0 &&
      IsGroupsSharedFile(st, folder))
    return FileCause::None;
  return FileCause::SecondName;
}

}  // namespace vb::io
