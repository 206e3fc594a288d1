#pragma once

// The data files' names in the data folder (gDataPath), looked up in one place: the records file's
// name is made here, and what a look-up passed over or found beside the file it chose is handed to
// the notice the program's wiring sets (the look-up itself tells nobody).

#include <functional>
#include <string>

#include "platform/data_files/file_names.h"

// The records file, as the program makes it and every call names it (matched without regard to
// case: "records.dat" where sessions store, "RECORDS.DAT" where it is read and erased).
inline constexpr const char* kRecordsFileName = "RECORDS.DAT";

// Told what a look-up of DataFilePath found worth telling (vb::SpellingsFound::WorthTelling):
// other spellings holding data, spellings passed over. nullptr: nobody is told.
inline std::function<void(const vb::SpellingsFound&)> gSpellingsNotice;

// The path of the data file `name` in the data folder (vb::ResolveName).
std::string DataFilePath(const std::string& name, vb::MadeBy madeBy = vb::MadeBy::School);

// The records file's path.
std::string RecordsFilePath();
