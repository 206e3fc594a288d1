#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/data_files/recordfile.h"

// Removing session records from RECORDS.DAT: mode 1 removes the records of one student number
// (whatever their product code and class; student numbers below 1 match nothing), mode 2 empties
// the file, any other mode does nothing.
// Mode 1 removes what StudentErased removes and keeps every other byte of the file in its place.
// Both modes write a complete new file (RECORDS.TMP and a mark of its own) that is renamed over the
// old one; mode 1 reads the old one once, mode 2 not at all, so it empties a file of any size.
// False when the erase could not be saved (vb::LastFileProblem says why): the file is then as it
// was.
bool DeleteStudentRecords(int student, int mode);

// The erasing of DeleteStudentRecords (modes 1 and 2) as a change of vb::ChangeFiles, to go with
// another file's change (of the data folder walked to as `folder`, when given).
vb::FileChange RecordsErasing(int student, int mode,
                              std::shared_ptr<const vb::DataFolder> folder = nullptr);

// What erasing the records of one student does to the records file.
struct ErasedRecords {
  int records = 0;  // the student's records (and entries of another shape) that go
  int kept = 0;     // the student's records that stay: shared + joined
  int shared = 0;   // of those, the ones that may be another student's (vb::MayBeAnothers)
  int noOnes = 0;   // of the shared, those only a record with no student number may hold
  int joined = 0;   // and the ones whose removal would make the records beside them read otherwise
};

// The records file's bytes without the records of `student` (1 and above), as the file's reading
// (vb::ForEachSlot) has them: the records and entries of another shape whose owner is the
// student, and nothing else. Torn writes, record ends, padding, stray bytes and entries with no
// student number stay, byte for byte and in their order, and so does a record of the student
// that may be another student's where the bytes around it need damage (vb::MayBeAnothers: a
// window of a record's layout of another student overlaps it, or a reading of as much damage
// gives some of it to another student), or whose removal would make the rest read otherwise: the
// new bytes are read again, and every record and entry that stays must be read as before, in its
// place, under its owner, with nothing new among them (vb::ReadsOtherwise). On a file without
// damage every record and entry of the student goes. Where these are the bytes RecordsErasedWith
// last counted for the student, its count is taken as it is, without reading them again.
std::string StudentErased(std::string_view bytes, int student, ErasedRecords* erased = nullptr);

// What erasing the records of `student` would do to RECORDS.DAT as it is now. All 0 for a missing
// file or a number below 1; nothing when the file cannot be read (vb::LastFileProblem says why).
// The count is kept, with the bytes it was made from, for the erase that follows.
std::optional<ErasedRecords> RecordsErasedWith(int student);

// The sentence that tells, before the student's records are erased, how many of them stay and
// why; "" when none does.
std::string KeptRecordsNote(const ErasedRecords& erased);

// What the question before an erase of one student's records says of them: how many go, how
// many stay and why; or that there is nothing to erase.
std::string EraseRecordsNote(const ErasedRecords& erased);
