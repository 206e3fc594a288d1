#include "platform/data_files/data_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

#include "platform/data_files/file_io.h"

namespace vb {

namespace {

std::string Capitals(const std::string& name) {
  std::string upper = name;
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

// The spelling the program uses for a data file: the name in capitals for a file it makes (so that
// copies making a missing file at the same moment meet in one), the name as the program asks for
// it for a list only the school makes.
std::string OwnSpelling(const std::string& name, MadeBy madeBy) {
  return madeBy == MadeBy::SchoolOnly ? name : Capitals(name);
}

// The last name of `path` and the folder before it (as given); the name is "" where the path names
// a folder ("/", "dir/", "dir/.").
std::pair<std::string, std::string> FolderAndName(const std::string& path) {
  const size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  if (name == "." || name == "..") return {path, ""};
  return {std::move(folder), std::move(name)};
}

// `walked` (a walk's path: every name in it a folder, its links replaced by what they lead to)
// without its ".." names, each taken with the folder before it, as the system resolved them.
std::string WithoutParents(const std::string& walked) {
  std::vector<std::string> names;
  for (size_t from = 0; from <= walked.size();) {
    size_t to = walked.find('/', from);
    if (to == std::string::npos) to = walked.size();
    const std::string name = walked.substr(from, to - from);
    if (name == ".." && !names.empty() && names.back() != ".." && names.back() != "." &&
        !names.back().empty())
      names.pop_back();
    else
      names.push_back(name);
    from = to + 1;
  }
  std::string path;
  for (size_t i = 0; i < names.size(); ++i) path += (i > 0 ? "/" : "") + names[i];
  return path;
}

// Whether the file `st` in the folder `walk` reached is the school's own (data_file_trust.h): a
// regular file of root's or the data folder owner's that neither its group nor others may write.
bool SchoolsOwnFile(const io::PathWalk& walk, const struct stat& st) {
  return S_ISREG(st.st_mode) && io::SchoolsFileRefusal(walk, st) == FileCause::None;
}

}  // namespace

std::shared_ptr<const DataFolder> DataFolder::Walk(const std::string& folderPath) {
  return std::shared_ptr<const DataFolder>(new DataFolder(folderPath));
}

DataFolder::DataFolder(const std::string& folderPath)
    : walk_(io::WalkToFolder(folderPath.empty() ? "." : folderPath, ::geteuid())) {
  // Paths name the folder as the walk followed it (links and ".." resolved, as the system would),
  // a folder given as none (the working folder) as none, and one the walk did not reach as given.
  if (folderPath.empty()) return;
  if (walk_.fault == io::PathWalk::Fault::None && walk_.dataFolder.valid()) {
    prefix_ = WithoutParents(walk_.dataFolderPath);
    if (prefix_.rfind("./", 0) == 0) prefix_.erase(0, 2);
    else if (prefix_ == ".") prefix_.clear();
  } else {
    prefix_ = folderPath;
  }
  if (!prefix_.empty() && prefix_.back() != '/') prefix_ += '/';
  if (prefix_.empty() && folderPath.front() == '/') prefix_.assign(1, '/');
}

std::string DataFolder::PathOf(const std::string& name) const { return prefix_ + name; }

io::PathWalk DataFolder::Follow(const std::string& name) const {
  return io::FollowFrom(walk_, name);
}

const std::vector<std::string>& DataFolder::Names() const {
  if (listed_) return names_;
  listed_ = true;
  if (walk_.dataFolder.valid()) names_ = io::NamesIn(walk_.dataFolder.get(), nullptr);
  std::sort(names_.begin(), names_.end());
  return names_;
}

namespace {

// One spelling of a name in the data folder, as a look-up ranks them (best first).
struct Spelling {
  io::NameMaker maker;
  bool schoolsOwnName;  // the program's spelling, and the school's file
  bool file;            // leads to a regular file
  bool ownName;         // the program's spelling
  std::string name;
  struct stat entry;
  struct stat target;  // what the name leads to; of `entry` where it leads nowhere
  bool operator<(const Spelling& other) const {
    if (schoolsOwnName != other.schoolsOwnName) return schoolsOwnName;
    if (maker != other.maker) return maker < other.maker;
    if (file != other.file) return file;
    if (ownName != other.ownName) return ownName;
    return name < other.name;
  }
};

// The spelling `name` in the data folder `walk` reached (`here`: what fstat says of it, nullptr
// where it cannot be looked at), of a data file whose own spelling is `own`.
Spelling LookAt(const io::PathWalk& walk, const struct stat* here, std::string name,
                const std::string& own, MadeBy madeBy) {
  const int in = walk.dataFolder.valid() ? walk.dataFolder.get() : -1;
  const io::TrustedAccounts& trusted = walk.trusted;
  struct stat st {};
  const bool leads = ::fstatat(in, name.c_str(), &st, 0) == 0;
  const bool file = leads && S_ISREG(st.st_mode);
  // Whose the name is: the link's owner for a link, since whoever made the link chose the file.
  struct stat entry {};
  io::NameMaker maker = ::fstatat(in, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0
                            ? io::MakerOf(entry, trusted)
                            : io::NameMaker::School;
  // Another spelling that is a second name of a file: anyone who may write the file may have
  // given it that name (the records file, say, under a list's name). Not so the school's own
  // file, which only the school may name again where the system guards hard links (a backup
  // kept with ln): its names do not choose between spellings.
  if (name != own && maker != io::NameMaker::Stranger && file && st.st_nlink > 1 &&
      !SchoolsOwnFile(walk, st))
    maker = io::NameMaker::Unknown;
  // Nor does the owner of a file every student writes show who put its name here, in a folder
  // others may write, where it is not the folder's own (another class's records file, say).
  if (madeBy == MadeBy::Program && maker != io::NameMaker::Stranger && here &&
      S_ISREG(entry.st_mode) && !io::FoldersOwn(st, *here, trusted))
    maker = io::NameMaker::Unknown;
  const bool schools = maker == io::NameMaker::School ||
                       (madeBy == MadeBy::Program && here && io::IsGroupsSharedFile(st, *here));
  const bool ownName = name == own;
  return {maker, ownName && file && schools, file, ownName, std::move(name), entry,
          leads ? st : entry};
}

// Why the spelling `m` was passed over.
PassedOver::Why WhyPassedOver(const Spelling& m, MadeBy madeBy,
                              const io::TrustedAccounts& trusted) {
  using Why = PassedOver::Why;
  if (m.maker == io::NameMaker::Stranger ||
      (madeBy == MadeBy::SchoolOnly && m.maker != io::NameMaker::School &&
       m.maker != io::NameMaker::Unknown))
    return Why::AnotherAccount;
  if (m.maker == io::NameMaker::Unknown) return Why::SecondName;
  if (!S_ISREG(m.target.st_mode)) return Why::NotAFile;
  return trusted.IsSchools(m.target.st_uid) ? Why::OthersMayWrite : Why::LinkToAnother;
}

}  // namespace

Resolved DataFolder::Resolve(const std::string& name, MadeBy madeBy) const {
  const std::string& prefix = prefix_;
  if (name.empty() || name.find('/') != std::string::npos) return {prefix + name, {}};

  // Where the program's own spelling of the name is the school's file, it is the file, whatever
  // it holds and however many names it or another spelling has: another account may control both.
  // Otherwise whose a name is comes first (data_file_trust.h): the school's, then this user's,
  // then one whose maker cannot be known, then another account's. A student's own spelling then
  // never hides the school's file, not even from that student (a student list of their own would
  // let them log in as anyone in it).
  const std::string own = OwnSpelling(name, madeBy);
  std::vector<Spelling> matches;
  struct stat here {};
  const bool folderSeen = walk_.dataFolder.valid() && ::fstat(walk_.dataFolder.get(), &here) == 0;
  const io::TrustedAccounts& trusted = walk_.trusted;
  for (const std::string& spelling : Names())
    if (SameNameIgnoringCase(spelling, name))
      matches.push_back(LookAt(walk_, folderSeen ? &here : nullptr, spelling, own, madeBy));
  // The school's own file (data_file_trust.h), as far as a look can tell; opening it checks again.
  const auto schoolsOwn = [&](const Spelling& m) {
    return m.maker == io::NameMaker::School && SchoolsOwnFile(walk_, m.target);
  };
  // A file the program makes is never taken under another account's spelling of its own, nor
  // under a second name.
  const auto usable = [&](const Spelling& m) {
    if (madeBy == MadeBy::SchoolOnly) return schoolsOwn(m);
    return madeBy == MadeBy::School || m.ownName || m.maker <= io::NameMaker::ThisUser;
  };
  std::sort(matches.begin(), matches.end());
  auto chosen = std::find_if(matches.begin(), matches.end(), usable);
  // None is the school's own: the first in rank is refused when opened, which names its owner.
  const bool noneUsable = chosen == matches.end() && !matches.empty();
  if (noneUsable && madeBy == MadeBy::SchoolOnly) chosen = matches.begin();
  const std::string used = prefix + (chosen == matches.end() ? own : chosen->name);
  const io::NameMaker usedMaker = chosen == matches.end() || chosen->schoolsOwnName
                                      ? io::NameMaker::School
                                      : chosen->maker;
  const bool noneToUse = noneUsable && madeBy == MadeBy::SchoolOnly;
  Resolved resolved{used, {}};
  SpellingsFound& found = resolved.found;
  if (!noneToUse) found.used = used;
  for (const Spelling& m : matches) {
    if (noneToUse && &m == &*chosen) continue;  // its refusal names it and whose it is
    // The file used is never among those passed over (the group's shared file of another
    // account's making, say, ranked as the school's for its group).
    const bool isUsed = chosen != matches.end() && &m == &*chosen;
    const bool passedOver =
        !isUsed && (!usable(m) || (m.maker > usedMaker && m.maker >= io::NameMaker::Unknown));
    if (passedOver)
      found.passedOver.push_back(
          {WhyPassedOver(m, madeBy, trusted), prefix + m.name, m.entry.st_uid, m.target.st_uid});
    else if (m.file && m.target.st_size > 0)
      found.holding.push_back(prefix + m.name);
  }
  return resolved;
}

DataFile::DataFile(const std::string& given) : path(given) {
  auto [in, last] = FolderAndName(given);
  folder = DataFolder::Walk(in);
  name = std::move(last);
}

DataFile::DataFile(std::shared_ptr<const DataFolder> in, std::string last)
    : folder(std::move(in)), name(std::move(last)), path(folder->PathOf(name)) {}

}  // namespace vb
