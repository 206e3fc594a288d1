#pragma once

// How the records file is read: by the shape of its session records, so that a torn fragment (a
// short write left by a crash or a full disk) is never taken for a record and never shifts the
// records after it out of reach.

#include <string_view>

#include "platform/recordfile.h"

// A session record of this program or of another program of the series, each field in its range:
// a product code (a letter, then a letter or a digit), then digits only: class and student, a day
// that exists as mmddyy, kind 98 (test) or 99 (practice), the lesson, attempted, correct (no more
// than attempted) and minutes. The lesson is checked only in this program's own practice records
// (a problem type). Anything else, however much of it reads like a record, is of a shape the
// program cannot read.
bool IsSessionRecord(std::string_view bytes);

// The records file's format for ReadAllRecords and RewriteRecords (AppendRecord takes the check
// itself, IsSessionRecord).
vb::RecordFormat SessionRecordFormat();
