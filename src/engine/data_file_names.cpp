/*
 * Finds data files in the data folder under their resolved spelling and passes anything worth
 * telling to gSpellingsNotice. Every lookup goes through DataFileNamed.
 */
#include "engine/data_file_names.h"

#include <utility>

#include "engine/site.h"
#include "platform/data_files/file_io.h"

std::shared_ptr<const vb::DataFolder> WalkToDataFolder() {
  return vb::DataFolder::Walk(gDataPath);
}

vb::DataFile DataFileNamed(const std::string& name, vb::MadeBy madeBy,
                           std::shared_ptr<const vb::DataFolder> folder) {
  // A caller that passes its own walk lets several lookups share one walk of the folder.
  if (!folder) folder = WalkToDataFolder();
  const vb::Resolved resolved = folder->Resolve(name, madeBy);
  if (resolved.found.WorthTelling() && gSpellingsNotice) gSpellingsNotice(resolved.found);
  return vb::DataFile(std::move(folder), vb::io::BaseName(resolved.path));
}

std::string DataFilePath(const std::string& name, vb::MadeBy madeBy) {
  return DataFileNamed(name, madeBy).path;
}

vb::DataFile RecordsFile(std::shared_ptr<const vb::DataFolder> folder) {
  return DataFileNamed(kRecordsFileName, vb::MadeBy::Program, std::move(folder));
}

std::string RecordsFilePath() { return RecordsFile().path; }
