#include "platform/data_files/file_names.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "platform/data_files/data_file_trust.h"
#include "platform/data_files/file_io.h"

namespace vb {

namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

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

}  // namespace

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Lower(x) == Lower(y); });
}

Resolved ResolveName(const std::string& folder, const std::string& name, MadeBy madeBy) {
  std::string prefix = folder;
  if (!prefix.empty() && prefix.back() != '/') prefix += '/';
  if (name.empty() || name.find('/') != std::string::npos) return {prefix + name, {}};

  // Let the system resolve "..", so the path means what opening folder + name would mean.
  if (char* resolved = ::realpath(folder.empty() ? "." : folder.c_str(), nullptr)) {
    if (!folder.empty()) {
      prefix = resolved;
      if (prefix.back() != '/') prefix += '/';
    }
    std::free(resolved);
  }

  // Where the program's own spelling of the name is the school's file, it is the file, whatever
  // it holds and however many names it or another spelling has: another account may control both.
  // Otherwise whose a name is comes first (data_file_trust.h): the school's, then this user's,
  // then one whose maker cannot be known, then another account's. A student's own spelling then
  // never hides the school's file, not even from that student (a student list of their own would
  // let them log in as anyone in it).
  const std::string own = OwnSpelling(name, madeBy);
  struct Match {
    io::NameMaker maker;
    bool schoolsOwnName;  // the program's spelling, and the school's file
    bool file;            // leads to a regular file
    bool ownName;         // the program's spelling
    std::string name;
    struct stat entry;
    struct stat target;  // what the name leads to; of `entry` where it leads nowhere
    bool operator<(const Match& other) const {
      if (schoolsOwnName != other.schoolsOwnName) return schoolsOwnName;
      if (maker != other.maker) return maker < other.maker;
      if (file != other.file) return file;
      if (ownName != other.ownName) return ownName;
      return name < other.name;
    }
  };
  std::vector<Match> matches;
  const std::string in = folder.empty() ? "./" : prefix;
  struct stat here {};
  const bool folderSeen = ::stat(in.c_str(), &here) == 0;
  const io::TrustedAccounts trusted{::geteuid(), folderSeen ? here.st_uid : ::geteuid()};
  for (std::string& spelling : Spellings(folder, name)) {
    struct stat st {};
    const bool leads = ::stat((in + spelling).c_str(), &st) == 0;
    const bool file = leads && S_ISREG(st.st_mode);
    // Whose the name is: the link's owner for a link, since whoever made the link chose the file.
    struct stat entry {};
    io::NameMaker maker = ::lstat((in + spelling).c_str(), &entry) == 0
                              ? io::MakerOf(entry, trusted)
                              : io::NameMaker::School;
    // Another spelling that is a second name of a file: anyone who may write the file may have
    // given it that name (the records file, say, under a list's name).
    if (spelling != own && maker != io::NameMaker::Stranger && file && st.st_nlink > 1)
      maker = io::NameMaker::Unknown;
    const bool schools =
        maker == io::NameMaker::School ||
        (madeBy == MadeBy::Program && folderSeen && io::IsGroupsSharedFile(st, here));
    const bool ownName = spelling == own;
    matches.push_back({maker, ownName && file && schools, file, ownName, std::move(spelling), entry,
                       leads ? st : entry});
  }
  // The school's own file (data_file_trust.h), as far as a look can tell; opening it checks again.
  const auto schoolsOwn = [&](const Match& m) {
    return m.maker == io::NameMaker::School && S_ISREG(m.target.st_mode) &&
           trusted.IsSchools(m.target.st_uid) && (m.target.st_mode & (S_IWGRP | S_IWOTH)) == 0;
  };
  // A file the program makes is never taken under another account's spelling of its own, nor
  // under a second name.
  const auto usable = [&](const Match& m) {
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
  for (const Match& m : matches) {
    if (noneToUse && &m == &*chosen) continue;  // its refusal names it and whose it is
    const bool passedOver =
        !usable(m) || (m.maker > usedMaker && m.maker >= io::NameMaker::Unknown);
    if (!passedOver) {
      if (m.file && m.target.st_size > 0) found.holding.push_back(prefix + m.name);
      continue;
    }
    using Why = PassedOver::Why;
    const Why why =
        m.maker == io::NameMaker::Stranger ||
                (madeBy == MadeBy::SchoolOnly && m.maker != io::NameMaker::School &&
                 m.maker != io::NameMaker::Unknown)
            ? Why::AnotherAccount
        : m.maker == io::NameMaker::Unknown      ? Why::SecondName
        : !S_ISREG(m.target.st_mode)             ? Why::NotAFile
        : !trusted.IsSchools(m.target.st_uid)    ? Why::LinkToAnother
                                                 : Why::OthersMayWrite;
    found.passedOver.push_back({why, prefix + m.name, m.entry.st_uid, m.target.st_uid});
  }
  return resolved;
}

std::string ResolvePath(const std::string& folder, const std::string& name, MadeBy madeBy) {
  return ResolveName(folder, name, madeBy).path;
}

std::vector<std::string> Spellings(const std::string& folder, const std::string& name) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir))
    if (SameNameIgnoringCase(entry->d_name, name)) names.push_back(entry->d_name);
  ::closedir(dir);
  std::sort(names.begin(), names.end(), [&name](const std::string& a, const std::string& b) {
    return (a == name) != (b == name) ? a == name : a < b;
  });
  return names;
}

bool FileExists(const std::string& folder, const std::string& name) {
  const std::string path = ResolvePath(folder, name);
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace vb
