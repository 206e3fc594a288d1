/*
 * Case-insensitive name matching lowers only ASCII letters; resolution goes through
 * DataFolder::Walk(folder)->Resolve, so every path comes from that one resolver, while Spellings
 * reads the folder itself and FileExists stats whatever path the resolver picked.
 */
#include "platform/data_files/file_names.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/data_files/data_folder.h"

namespace vb {

namespace {

// Only A to Z are lowered, whatever the locale, so other bytes must match exactly.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Lower(x) == Lower(y); });
}

Resolved ResolveName(const std::string& folder, const std::string& name, MadeBy madeBy) {
  return DataFolder::Walk(folder)->Resolve(name, madeBy);
}

std::string ResolvePath(const std::string& folder, const std::string& name, MadeBy madeBy) {
  return ResolveName(folder, name, madeBy).path;
}

std::vector<std::string> Spellings(const std::string& folder, const std::string& name) {
  std::vector<std::string> names;
  // An empty folder means the current one; one that cannot be opened gives no spellings.
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir))
    if (SameNameIgnoringCase(entry->d_name, name)) names.push_back(entry->d_name);
  ::closedir(dir);
  // Asking "records.dat" with "RECORDS.DAT" and "records.dat" present gives "records.dat" first,
  // then "RECORDS.DAT".
  std::sort(names.begin(), names.end(), [&name](const std::string& a, const std::string& b) {
    return (a == name) != (b == name) ? a == name : a < b;
  });
  return names;
}

bool FileExists(const std::string& folder, const std::string& name) {
  const std::string path = ResolvePath(folder, name);
  struct stat st {};
  // stat follows links, so a link to a regular file counts.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace vb
