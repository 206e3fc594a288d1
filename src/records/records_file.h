#pragma once

// RECORDS.DAT as the roster and records screens read it (the practice and test flows append to it,
// erase_records.h removes from it).

#include <optional>
#include <set>
#include <string>

// The records file's path (its name matched without regard to case).
std::string RecordsPath();

// The student numbers from 1 to 99 that session records are stored under (the numeric value of
// positions 5-6 of each record the display would show); none for a missing file. Nothing when the
// file cannot be read (vb::LastFileProblem says why).
std::optional<std::set<int>> NumbersWithRecords();
