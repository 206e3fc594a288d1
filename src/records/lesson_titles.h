#pragma once

// The lesson titles that the records display and the printed report show for each session record.

#include <array>
#include <string>

// Rows are product digits 0-7, columns lesson numbers 0-46; only row 7 (this program, "K7") holds
// titles. Every entry is empty until LoadLessonTitles fills the table.
inline std::array<std::array<std::string, 47>, 8> gLessonTitles{};

// The title of every test record.
inline const std::string kTestRecordTitle = "Test...various prob types";

void LoadLessonTitles();

// The lesson whose title names the topic of this program's problem type `type`, 1 to 27 (the
// lesson numbering runs ahead of the problem types from type 9 on); 0, the untitled lesson, for
// any other number.
int LessonOfProblemType(int type);

// The title of a record from its product code, kind and problem-type fields (two characters
// each): empty for a product code beginning with "C", the test title for kind 98, else the title
// of the record's lesson in the row of its product digit. A record of this program ("K7") holds a
// problem type, whose lesson is LessonOfProblemType; a number above the last problem type is its
// own lesson (28-33 have titles), as is the lesson field of every other product. A digit 8 or 9,
// lesson 0, or a number above 46 has no title.
std::string GetLessonTitle(const std::string& code, const std::string& kind,
                           const std::string& lesson);
