#pragma once

// The lines the records display and the printed report make of a session record.
//
// A NamedRecord (42 characters) is a session record rearranged behind the student's name field:
//   1-21 name, 22-23 yy, 24-27 mmdd, 28-29 product code, 30-31 kind, 32-33 problem type,
//   34-36 attempted, 37-39 correct, 40-42 minutes.
// so that the name and then the date (two-digit year first) lead when lines are compared.

#include <string>

#include "engine/session_record.h"  // kSessionRecordLength

// sessionRecord is 25 characters; nameField the student's 21-character name field.
std::string MakeNamedRecord(const std::string& sessionRecord, const std::string& nameField);

struct RecordCounts {
  int attempted = 0;
  int correct = 0;
  int minutes = 0;
};
RecordCounts CountsOf(const std::string& named);
std::string TitleOf(const std::string& named);

// Percent correct as shown: halves round up; 100 when nothing was attempted.
int PercentCorrect(int attempted, int correct);
// "A" from 90, "B" from 80, "C" from 70, else "D"; a blank below 5 problems attempted.
std::string GradeLetter(int attempted, int percent);

// The sort key of a NamedRecord for sort field 1 Name, 2 Percent, 3 Date, 4 Lesson, as text: the
// order that KeptRecords::Sort gives from keys of the fields themselves.
std::string RecordSortKey(const std::string& named, int sortBy);

// The 71-character line of the records display.
std::string FormatRecordLine(const std::string& named);
// The 70-character line of the printed report.
std::string PrintedRecordLine(const std::string& named);
