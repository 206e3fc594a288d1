#pragma once

// RECORDS.DAT as the roster and records screens read it (the practice and test flows append to it,
// erase_records.h removes from it).

#include <optional>
#include <set>
#include <string>

#include "platform/data_files/recordfile.h"

// The records file's path (its name matched without regard to case).
std::string RecordsPath();

// How the records file is read: by the shape of a session record (SessionRecordFormat), each
// slot's owner being the student number of positions 5-6.
vb::RecordFormat RecordsFileFormat();

// The student numbers from 1 to 99 that records are stored under (positions 5-6 of every slot that
// erasing that student would remove, records of a shape this program cannot read included); none
// for a missing file. Nothing when the
// file cannot be read (vb::LastFileProblem says why).
std::optional<std::set<int>> NumbersWithRecords();
