#pragma once

// Removing session records from RECORDS.DAT: mode 1 removes every record of one student number
// (whatever its product code and class; student numbers below 1 match nothing), mode 2 empties the
// file, any other mode does nothing.
// The kept records are written to a complete new file (RECORDS.TMP and a suffix of its own) that is
// renamed over the old one; a torn record is dropped. False when the erase could not be saved
// (vb::LastFileProblem says why): the file is then as it was, or as another computer's change made
// at the same moment left it.
bool DeleteStudentRecords(int student, int mode);

// How many records of RECORDS.DAT carry this student number (0 for a missing file or a number
// below 1); -1 when the file cannot be read.
int CountStudentRecords(int student);
