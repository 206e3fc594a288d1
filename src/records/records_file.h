#pragma once

// RECORDS.DAT as the roster and records screens read it (the practice and test flows append to it,
// erase_records.h removes from it).

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/data_files/recordfile.h"

// The records file's path (its name matched without regard to case).
std::string RecordsPath();

// How the records file is read: by the shape of a session record, each slot's owner being the
// student number of positions 5-6; where two overlapping windows both have that shape, the one
// that IsLikelySessionRecord is the record.
vb::RecordFormat RecordsFileFormat();

// A session record whose values are those of a real session: a date that exists and kind 98 or
// 99. Only weighs two readings of the same bytes against each other: a record of other values is
// still a record.
bool IsLikelySessionRecord(std::string_view record);

// The student numbers from 1 to 99 that records are stored under (positions 5-6 of every slot that
// erasing that student would remove, records of a shape this program cannot read included); none
// for a missing file. Nothing when the
// file cannot be read (vb::LastFileProblem says why).
std::optional<std::set<int>> NumbersWithRecords();
