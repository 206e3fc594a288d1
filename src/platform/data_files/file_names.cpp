#include "platform/data_files/file_names.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "platform/data_files/data_file_trust.h"

namespace vb {

namespace {

std::function<void(const std::vector<std::string>&, const std::string&,
                   const std::vector<std::string>&)>
    gSpellingsNotice;

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Capitals(const std::string& name) {
  std::string upper = name;
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

}  // namespace

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Lower(x) == Lower(y); });
}

std::string ResolvePath(const std::string& folder, const std::string& name, MadeBy madeBy) {
  std::string prefix = folder;
  if (!prefix.empty() && prefix.back() != '/') prefix += '/';
  if (name.empty() || name.find('/') != std::string::npos) return prefix + name;

  // Let the system resolve "..", so the path means what opening folder + name would mean.
  if (char* resolved = ::realpath(folder.empty() ? "." : folder.c_str(), nullptr)) {
    if (!folder.empty()) {
      prefix = resolved;
      if (prefix.back() != '/') prefix += '/';
    }
    std::free(resolved);
  }

  // Whose the name is comes first (data_file_trust.h): the school's, then this user's, then one
  // whose maker cannot be known, then another account's. A student's own spelling then never hides
  // the school's file, not even from that student (a student list of their own would let them log
  // in as anyone in it).
  struct Match {
    io::NameMaker maker;
    int rank;  // 0 a file holding data, 1 an empty file, 2 anything else
    std::string name;
    struct stat entry;
    struct stat target;  // what the name leads to; of `entry` where it leads nowhere
    bool operator<(const Match& other) const {
      if (maker != other.maker) return maker < other.maker;
      return rank != other.rank ? rank < other.rank : name < other.name;
    }
  };
  std::vector<Match> matches;
  const std::string in = folder.empty() ? "./" : prefix;
  struct stat here {};
  const io::TrustedAccounts trusted{::geteuid(),
                                    ::stat(in.c_str(), &here) == 0 ? here.st_uid : ::geteuid()};
  for (std::string& spelling : Spellings(folder, name)) {
    struct stat st {};
    int rank = 2;
    const bool leads = ::stat((in + spelling).c_str(), &st) == 0;
    if (leads && S_ISREG(st.st_mode)) rank = st.st_size > 0 ? 0 : 1;
    // Whose the name is: the link's owner for a link, since whoever made the link chose the file.
    struct stat entry {};
    const io::NameMaker maker =
        ::lstat((in + spelling).c_str(), &entry) == 0 ? io::MakerOf(entry, trusted)
                                                      : io::NameMaker::School;
    matches.push_back({maker, rank, std::move(spelling), entry, leads ? st : entry});
  }
  // One spelling for every file made here, whoever makes it: copies of the program that create a
  // missing file at the same moment then meet in one file.
  const std::string own = Capitals(name);
  const auto schools = [&](uid_t owner) {
    return owner == 0 || owner == trusted.dataFolderOwner;
  };
  // The school's own file (data_file_trust.h), as far as a look can tell; opening it checks again.
  const auto schoolsOwn = [&](const Match& m) {
    return m.maker == io::NameMaker::School && S_ISREG(m.target.st_mode) &&
           schools(m.target.st_uid) && (m.target.st_mode & (S_IWGRP | S_IWOTH)) == 0 &&
           m.target.st_nlink == 1;
  };
  // A file the program makes is never taken under another account's spelling of its own.
  const auto usable = [&](const Match& m) {
    if (madeBy == MadeBy::SchoolOnly) return schoolsOwn(m);
    return madeBy == MadeBy::School || m.maker != io::NameMaker::Stranger || m.name == own;
  };
  std::sort(matches.begin(), matches.end());
  auto chosen = std::find_if(matches.begin(), matches.end(), usable);
  // None is the school's own: the first in rank is refused when opened, which names its owner.
  const bool noneUsable = chosen == matches.end() && !matches.empty();
  if (noneUsable && madeBy == MadeBy::SchoolOnly) chosen = matches.begin();
  const std::string used = prefix + (chosen == matches.end() ? own : chosen->name);
  const io::NameMaker usedMaker =
      chosen == matches.end() ? io::NameMaker::School : chosen->maker;
  const bool noneToUse = noneUsable && madeBy == MadeBy::SchoolOnly;
  std::vector<std::string> holding, strangers;
  for (const Match& m : matches) {
    if (noneToUse && &m == &*chosen) continue;  // its refusal names it and whose it is
    const bool passedOver =
        !usable(m) || (m.maker > usedMaker && m.maker >= io::NameMaker::Unknown);
    const std::string made = prefix + m.name + ", made by " + AccountWords(m.entry.st_uid);
    if (passedOver && m.maker == io::NameMaker::Stranger)
      strangers.push_back(made);
    else if (passedOver && m.maker == io::NameMaker::Unknown)
      strangers.push_back(prefix + m.name + ", a second name of a file, which anyone who may "
                                            "write the file could have made");
    else if (passedOver && madeBy == MadeBy::SchoolOnly && m.maker != io::NameMaker::School)
      strangers.push_back(made);
    else if (passedOver && !S_ISREG(m.target.st_mode))
      strangers.push_back(made + ", not a file of data");
    else if (passedOver && !schools(m.target.st_uid))
      strangers.push_back(made + ", a link to a file of " + AccountWords(m.target.st_uid));
    else if (passedOver && m.target.st_nlink > 1)
      strangers.push_back(prefix + m.name + ", a second name of a file, which anyone who may "
                                            "write the file could have made");
    else if (passedOver)
      strangers.push_back(made + ", which others may write");
    else if (m.rank == 0)
      holding.push_back(prefix + m.name);
  }
  if ((holding.size() > 1 || !strangers.empty()) && gSpellingsNotice)
    gSpellingsNotice(holding, noneToUse ? "" : used, strangers);
  return used;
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

void SetSpellingsNotice(
    std::function<void(const std::vector<std::string>& paths, const std::string& used,
                       const std::vector<std::string>& strangers)>
        notice) {
  gSpellingsNotice = std::move(notice);
}

}  // namespace vb
