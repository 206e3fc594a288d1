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

// Whether a slot of the records file is listed, printed and erased as a session record: a record
// of the session record's shape, or a slot in step with the records around it whose student field
// names a number (read as every field is, by its digits after leading blanks), whatever its other
// fields hold. Its student is the slot's owner.
bool ReadAsSessionRecord(const vb::RecordSlot& slot);

// Whether a slot holds nothing but blanks and zero bytes: a crash's zeros or padding, no entry.
bool EmptySlot(const vb::RecordSlot& slot);

// Whether a slot is a torn fragment of a record's length (a torn write filled up with blanks to a
// record's place): never a session, but it still names its student, so it goes only with that
// student's records, as a whole slot does.
bool FilledUpPiece(const vb::RecordSlot& slot);

// Whether a slot is an entry of the records file that cannot be read as a session record, so is
// never listed or printed: a whole slot whose student field holds only blanks or zero bytes while
// the rest of it holds something. Each such slot is one entry; a crash's zeros and padding (an
// EmptySlot) are none, however long, and torn fragments are pieces of entries, not entries.
bool UnreadableEntry(const vb::RecordSlot& slot);

// What the records display and the printed report say of `entries` such entries, `shown` telling
// whether any session record is shown (or printed) beside them, `shownWord` "shown" or "printed":
// "" for none.
std::string UnreadableEntriesNote(int entries, bool shown, const std::string& shownWord);
// Where nothing is shown or printed: "No records found.", then what the file holds besides.
std::string NoRecordsMessage(int unreadableEntries);

// The student numbers from 1 to 99 that records are stored under (positions 5-6 of every slot that
// erasing that student would remove, records of a shape this program cannot read included); none
// for a missing file. Nothing when the
// file cannot be read (vb::LastFileProblem says why).
std::optional<std::set<int>> NumbersWithRecords();
