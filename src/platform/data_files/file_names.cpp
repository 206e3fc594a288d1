#include "platform/data_files/file_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

namespace vb {

namespace {

std::function<void(const std::vector<std::string>&, const std::string&)> gSpellingsNotice;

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

std::string ResolvePath(const std::string& folder, const std::string& name) {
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

  struct Match {
    int rank;  // 0 a file holding data, 1 an empty file, 2 anything else
    std::string name;
    bool operator<(const Match& other) const {
      return rank != other.rank ? rank < other.rank : name < other.name;
    }
  };
  std::vector<Match> matches;
  const std::string in = folder.empty() ? "./" : prefix;
  for (std::string& spelling : Spellings(folder, name)) {
    struct stat st {};
    int rank = 2;
    if (::stat((in + spelling).c_str(), &st) == 0 && S_ISREG(st.st_mode))
      rank = st.st_size > 0 ? 0 : 1;
    matches.push_back({rank, std::move(spelling)});
  }
  // One spelling for every file made here, whoever makes it: copies of the program that create a
  // missing file at the same moment then meet in one file.
  if (matches.empty()) return prefix + Capitals(name);
  std::sort(matches.begin(), matches.end());
  const std::string used = prefix + matches.front().name;
  if (matches.size() > 1 && matches[1].rank == 0 && gSpellingsNotice) {
    std::vector<std::string> holding;
    for (const Match& m : matches)
      if (m.rank == 0) holding.push_back(prefix + m.name);
    gSpellingsNotice(holding, used);
  }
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
    std::function<void(const std::vector<std::string>& paths, const std::string& used)> notice) {
  gSpellingsNotice = std::move(notice);
}

}  // namespace vb
