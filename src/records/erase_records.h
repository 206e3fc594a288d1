#pragma once

#include <optional>
#include <string>

#include "platform/data_files/record_slots.h"
#include "platform/data_files/recordfile.h"

// Removing session records from RECORDS.DAT: mode 1 removes the records of one student number
// (whatever their product code and class; student numbers below 1 match nothing), mode 2 empties
// the file, any other mode does nothing.
// Mode 1 goes by the file's slots (vb::ForEachSlot) and TakenWithStudent; every other slot stays
// in its order, whatever its shape, and the file is left in step (fragments go, but for a torn
// write filled up to a record's place: it goes with its student). Both modes write the kept slots
// to a complete new file (RECORDS.TMP and a mark of its own) that is renamed over the old one;
// mode 1 reads the old one once, mode 2 not at all, so it empties a file of any size. False when
// the erase could not be saved (vb::LastFileProblem says why): the file is then as it was.
bool DeleteStudentRecords(int student, int mode);

// The erasing of DeleteStudentRecords (modes 1 and 2) as a change of vb::ChangeFiles, to go with
// another file's change.
vb::FileChange RecordsErasing(int student, int mode);

// Whether erasing the records of `student` takes this slot: a torn fragment, or a whole slot (or a
// torn write filled up to one, FilledUpPiece) whose student field (positions 5-6) reads as the
// number or holds only blanks or zero bytes (nobody's), whatever its shape. A whole slot never for
// a number below 1; never one under another number.
bool TakenWithStudent(const vb::RecordSlot& slot, int student);

// What erasing the records of `student` would take from RECORDS.DAT as it is now.
struct ErasedSlots {
  int records = 0;  // the student's session records (ReadAsSessionRecord), of any shape
  int nobodys = 0;  // entries with no student number (UnreadableEntry)
  int torn = 0;     // torn fragments: pieces of records cut short
  int empty = 0;    // slots and fragments of nothing but blanks and zero bytes (EmptySlot)
  int Total() const { return records + nobodys + torn + empty; }
  // Whether the question before the erase has more to say than the records (OthersErasedToo).
  bool OthersToTell() const { return nobodys + torn > 0; }
};
// All 0 for a missing file or a number below 1; nothing when the file cannot be read
// (vb::LastFileProblem says why).
std::optional<ErasedSlots> SlotsErasedWith(int student);

// The sentence that tells, before the student's records are erased, what else goes with them
// (entries with no student number, pieces of records cut short; a crash's zeros and padding go
// unmentioned); "" when nothing else does.
std::string OthersErasedToo(const ErasedSlots& taken);
