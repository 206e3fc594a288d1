#pragma once

// How the records file is read: by the shape of its session records, so that a torn fragment (a
// short write left by a crash or a full disk) is never taken for a record and never shifts the
// records after it out of reach.

#include <string_view>

#include "platform/data_files/recordfile.h"

// A session record of this program or of another program of the series: a product code (a
// letter, then a letter or a digit) and 23 digits. Only the shape counts, never what the fields
// hold: other programs write their own kinds and lesson numbers, and a record with a date that
// does not exist or more problems correct than attempted is still somebody's record. Anything
// else (a blank, a letter or a zero byte among the digits) is of a shape the program cannot read.
bool IsSessionRecord(std::string_view bytes);

// A session record whose values are those of a real session: a date that exists and kind 98 or
// 99. It only weighs two overlapping readings of the same bytes against each other (a record
// of other values is still a record).
bool IsLikelySessionRecord(std::string_view bytes);

// The records file's format for ReadAllRecords and ChangeFiles (AppendRecord takes the checks
// themselves, IsSessionRecord and IsLikelySessionRecord).
vb::RecordFormat SessionRecordFormat();
