#pragma once

// How the records file is read: by the shape of its session records, so that a torn write (the
// start of a record a crash or a full disk left) is never taken for a record and never shifts the
// records after it out of reach, and by how likely their values are, so that of two readings of
// the same bytes the one that makes records of real sessions is taken.

#include <string_view>
#include <vector>

#include "platform/data_files/recordfile.h"

// Whether a byte has a place at `place` (0-based) of a session record of this program or of
// another program of the series: the product code's letter, then a letter or a digit, then 23
// digits. Only the shape counts, never what the fields hold.
bool FitsSessionRecordPlace(int place, unsigned char byte);

// Whether the bytes have the session record's shape, whatever values its fields hold: other
// programs write their own kinds and lesson numbers, and a record with a date that does not exist
// or more problems correct than attempted is still somebody's record.
bool IsSessionRecord(std::string_view bytes);

// What the values of a session record's fields weigh (vb::ValueTerm), as this series writes
// them: this program's code K7 (other programs' codes: a capital letter and a digit, or two capital
// letters), class 99 of the single-user mode, a date that exists, kind 99 with a problem type from
// 1 to 27 or kind 98 with 00, no more problems correct than attempted. Any other value is still
// possible, for another program or a hand edit may write it.
std::vector<vb::ValueTerm> SessionRecordValues();

// The records file's format: the session record's length, shape and values (no owner field).
vb::RecordFormat SessionRecordFormat();
