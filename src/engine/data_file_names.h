#pragma once

// The data files' names in the data folder (gDataPath), looked up in one place: the records file's
// name is made here, and what a look-up passed over or found beside the file it chose is handed to
// the notice the program's wiring sets (the look-up itself tells nobody). A look-up walks to the
// data folder once; the file it gives is opened through that walk.

#include <functional>
#include <memory>
#include <string>

#include "platform/data_files/data_folder.h"
#include "platform/data_files/file_names.h"

// The records file, as the program makes it and every call names it (matched without regard to
// case: "records.dat" where sessions store, "RECORDS.DAT" where it is read and erased).
inline constexpr const char* kRecordsFileName = "RECORDS.DAT";

// Told what a look-up found worth telling (vb::SpellingsFound::WorthTelling): other spellings
// holding data, spellings passed over. nullptr: nobody is told.
inline std::function<void(const vb::SpellingsFound&)> gSpellingsNotice;

// The data folder, walked once for an operation.
std::shared_ptr<const vb::DataFolder> WalkToDataFolder();

// The data file `name` in `folder` (the data folder when none is given), its spelling chosen by
// vb::DataFolder::Resolve.
vb::DataFile DataFileNamed(const std::string& name, vb::MadeBy madeBy = vb::MadeBy::School,
                           std::shared_ptr<const vb::DataFolder> folder = nullptr);

// The same as a path.
std::string DataFilePath(const std::string& name, vb::MadeBy madeBy = vb::MadeBy::School);

// The records file.
vb::DataFile RecordsFile(std::shared_ptr<const vb::DataFolder> folder = nullptr);
std::string RecordsFilePath();
