#pragma once

#include "platform/recordfile.h"

// Removing session records from RECORDS.DAT: mode 1 removes the records of one student number
// (whatever their product code and class; student numbers below 1 match nothing), mode 2 empties
// the file, any other mode does nothing.
// Mode 1 goes by the file's slots (vb::RecordSlots): a slot goes when its student field (positions
// 5-6) reads as the number, or when it can be nobody's (blanks or zero bytes stand there); every
// other slot stays, a record of a shape the program cannot read too, and the file is left in step
// (fragments go). Both modes write the kept slots to a complete new file (RECORDS.TMP and a mark of
// its own) that is renamed over the old one. False when the erase could not be saved
// (vb::LastFileProblem says why): the file is then as it was.
bool DeleteStudentRecords(int student, int mode);

// The erasing of DeleteStudentRecords (modes 1 and 2) as a change of vb::ChangeFiles, to go with
// another file's change.
vb::FileChange RecordsErasing(int student, int mode);

// How many records of RECORDS.DAT carry this student number (0 for a missing file or a number
// below 1); -1 when the file cannot be read.
int CountStudentRecords(int student);
