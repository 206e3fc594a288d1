#include "engine/data_file_names.h"

#include "engine/site.h"

std::string DataFilePath(const std::string& name, vb::MadeBy madeBy) {
  vb::Resolved resolved = vb::ResolveName(gDataPath, name, madeBy);
  if (resolved.found.WorthTelling() && gSpellingsNotice) gSpellingsNotice(resolved.found);
  return std::move(resolved.path);
}

std::string RecordsFilePath() { return DataFilePath(kRecordsFileName, vb::MadeBy::Program); }
