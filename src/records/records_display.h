#pragma once

// The stored session records of one student or of all students, as the records manager displays
// and prints them (modRecords).

#include "records/kept_records.h"

namespace vb {
class LongWork;
}

// Records kept by the last DisplayStudentRecords (0 when none).
inline int gRecordCount = 0;
// 1 Name, 2 Percent, 3 Date, 4 Lesson; and 1 Increasing, 2 Decreasing. The records manager sets
// both to 1 when it loads; they then hold from display to display.
inline int gSortBy = 1;
inline int gSortDirection = 1;
// The kept records, sorted after a display or a report. No fixed limit; the sort keys are made
// while they are sorted.
inline KeptRecords gRecordLines;
// The student of the previous display (what -99 stands for); 0 before the first.
inline int gDisplayedStudent = 0;

// student: a roster number, -1 for all students, -99 for the student of the previous call. Fills
// and sorts the records and frmDisplay's list (loading the window, not showing it); a one-student
// list is sorted by date and cannot be sorted by name. Says "No records found." when there are none,
// and how many entries of the file cannot be read as session records where there are such.
// False, after a message, when the records file cannot be read.
bool DisplayStudentRecords(int student);

// Reads RECORDS.DAT (creating it empty when missing) into gRecordLines: every piece read as a
// session record (ReadAsSessionRecord) whose owner is `student` (all for -1), in file order,
// whatever its product code and class; and counts in `unreadable`, when given, the entries that
// cannot be read as session records (UnreadableEntry). False, after a message, when the file cannot
// be read. A file of more than kLongWorkRecords records shows its reading in `work`, if given.
bool CollectStudentRecords(int student, vb::LongWork* work = nullptr, int* unreadable = nullptr);
