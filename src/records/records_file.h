#pragma once

// RECORDS.DAT as the roster and records screens read it (the practice and test flows append to it,
// erase_records.h removes from it).

#include <optional>
#include <set>
#include <string>

#include "platform/data_files/recordfile.h"

// The records file's path (its name matched without regard to case).
std::string RecordsPath();

// How the records file is read: by the shape and values of a session record (SessionRecordFormat),
// each record's owner being the student number of positions 5-6.
vb::RecordFormat RecordsFileFormat();

// Whether a piece of the records file is listed, printed and erased as a session record: a record,
// or an entry of another shape whose student field names a number (read as every field is, by its
// digits after leading blanks), whatever its other fields hold. Its student is the piece's owner.
bool ReadAsSessionRecord(const vb::RecordSlot& slot);

// Whether a piece is an entry of the records file that cannot be read as a session record, so is
// never listed or printed: an entry of another shape whose student field holds only blanks or zero
// bytes. Torn writes, record ends, padding and stray bytes are no entries.
bool UnreadableEntry(const vb::RecordSlot& slot);

// What the records display and the printed report say of `entries` such entries, `shown` telling
// whether any session record is shown (or printed) beside them, `shownWord` "shown" or "printed":
// "" for none.
std::string UnreadableEntriesNote(int entries, bool shown, const std::string& shownWord);
// Where nothing is shown or printed: "No records found.", then what the file holds besides.
std::string NoRecordsMessage(int unreadableEntries);

// The student numbers from 1 to 99 that records are stored under (the owners of the records and
// entries of the file, as listed); none for a missing file. Nothing when the file cannot be read
// (vb::LastFileProblem says why).
std::optional<std::set<int>> NumbersWithRecords();
