#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/data_files/record_slots.h"
#include "platform/data_files/recordfile.h"

// Removing session records from RECORDS.DAT: mode 1 removes the records of one student number
// (whatever their product code and class; student numbers below 1 match nothing), mode 2 empties
// the file, any other mode does nothing.
// Mode 1 goes by the file's slots (vb::RecordSlots) and SlotsTakenWith; every other slot stays,
// a record of a shape the program cannot read too, and the file is left in step (fragments go).
// Both modes write the kept slots to a complete new file (RECORDS.TMP and a mark of its own) that
// is renamed over the old one. False when the erase could not be saved (vb::LastFileProblem says
// why): the file is then as it was.
bool DeleteStudentRecords(int student, int mode);

// The erasing of DeleteStudentRecords (modes 1 and 2) as a change of vb::ChangeFiles, to go with
// another file's change.
vb::FileChange RecordsErasing(int student, int mode);

// Whether erasing the records of `student` takes this whole slot for its own sake: its student
// field (positions 5-6) reads as the number, or it can be nobody's (blanks or zero bytes stand
// there), whatever its shape. Never for a number below 1.
bool ErasedWithStudent(const vb::RecordSlot& slot, int student);

// Which of the file's slots erasing `student` takes (true): the fragments, the slots of
// ErasedWithStudent, and a slot of a shape that is no record which, with the slots before it gone,
// would run into the record kept before it (read again, the two would make another record in the
// kept one's place). Every record kept is read as that record afterwards.
std::vector<bool> SlotsTakenWith(const std::vector<vb::RecordSlot>& slots, int student);

// What erasing the records of `student` would take from RECORDS.DAT as it is now.
struct ErasedSlots {
  int records = 0;     // the student's session records
  int unreadable = 0;  // slots under the student's number of a shape the program cannot read
  int nobodys = 0;     // slots with no student number
  int runningIn = 0;   // other slots of such a shape that would run into a record kept
  int Total() const { return records + unreadable + nobodys + runningIn; }
};
// All 0 for a missing file or a number below 1; nothing when the file cannot be read
// (vb::LastFileProblem says why).
std::optional<ErasedSlots> SlotsErasedWith(int student);

// The sentence that tells, before the student's records are erased, what else goes with them
// (slots of an unreadable shape, slots of nobody, slots that would run into a record); "" when
// nothing else does.
std::string OthersErasedToo(const ErasedSlots& taken);
