/*
 * Fills and reads the lesson title table gLessonTitles. LoadLessonTitles writes this program's 33
 * titles into row kOwnProductRow, at columns 1 to 33, so it must run before GetLessonTitle can
 * find them. GetLessonTitle takes the row from the last digit of a record's product code and the
 * column from its lesson field. For records whose code equals kProductCode, that field holds a
 * problem type, which LessonOfProblemType first turns into a lesson number.
 */
#include "records/lesson_titles.h"

#include "engine/session_record.h"
#include "records/roster_fields.h"

namespace {

constexpr int kOwnProductRow = 7;
// A kind field with this value marks a test record, which is titled kTestRecordTitle whatever its
// lesson field holds.
constexpr int kTestKind = 98;

}  // namespace

void LoadLessonTitles() {
  const char* const titles[] = {"Concepts / definitions",
                                "Right triangle trigonometry",
                                "Elementary identities I",
                                "Signs of functions",
                                "Quadrants of angles",
                                "Radian/degree measure",
                                "Elementary identities II",
                                "Trigonometric graphs I",
                                "Angular motion",
                                "Elementary identities III",
                                "Trigonometric graphs II",
                                "Law of sines & cosines",
                                "Word probs: Law of sines & cosines",
                                "Word probs: Right triangles",
                                "Identities: Angle add & sub",
                                "Identities: Trigonometric",
                                "Comprehensive identities I",
                                "Comprehensive identities II",
                                "Vector definitions",
                                "Vector applications",
                                "Vector components I",
                                "Vector components II",
                                "Complex numbers",
                                "Exponents/logs - properties I",
                                "Exponents/logs - graphs",
                                "Permutations and combinations",
                                "Probability",
                                "Series: Numerical",
                                "Truth tables",
                                "Binomial theorem",
                                "Exponents/logs - properties II",
                                "Bases",
                                "Word problems: Series"};
  // Counting from 1 leaves column 0 untouched, so title k lands in column k: "Concepts /
  // definitions" in column 1 and "Bases" in column 32.
  size_t lesson = 1;
  for (const char* title : titles) gLessonTitles[kOwnProductRow][lesson++] = title;
}

namespace {

// Lessons 9, 14, 25 and 30 name topics this program has no problem type for; types 15 and 21
// take the first of the two lessons on their topic.
constexpr std::array<int, 28> kLessonOfType = {0,  1,  2,  3,  4,  5,  6,  7,  8,  10,
                                               11, 12, 13, 15, 16, 17, 19, 20, 21, 22,
                                               23, 24, 26, 27, 28, 29, 32, 33};

}  // namespace

// Types 1 to 27 index the table: type 9 gives lesson 10 and type 27 gives lesson 33. Type 0,
// negative types and types of 28 and above give 0.
int LessonOfProblemType(int type) {
  return type >= 1 && type < static_cast<int>(kLessonOfType.size())
             ? kLessonOfType[static_cast<size_t>(type)]
             : 0;
}

std::string GetLessonTitle(const std::string& code, const std::string& kind,
                           const std::string& lesson) {
  // A code that begins with 'C' gets an empty title, and this is checked before the test kind is.
  if (!code.empty() && code.front() == 'C') return "";
  if (FieldValue(kind) == kTestKind) return kTestRecordTitle;
  // A code ending in "3" gives row 3; a code that is empty or ends in a non-digit gives row 0.
  const char last = code.empty() ? ' ' : code.back();
  const auto row = static_cast<size_t>(last >= '0' && last <= '9' ? last - '0' : 0);
  if (row >= gLessonTitles.size()) return "";
  const int number = FieldValue(lesson);
  // This program stores the problem type; a number above the last type (an earlier version's
  // record, say) is titled by the lesson of that number.
  const bool problemType = code == kProductCode && number < static_cast<int>(kLessonOfType.size());
  // For this program's code, lesson field 13 gives column 15. Field 30, which is 28 or above, is
  // used as column 30 as it stands.
  const int column = problemType ? LessonOfProblemType(number) : number;
  // Any column outside the row, negative ones included, gives an empty title.
  if (column < 0 || column >= static_cast<int>(gLessonTitles[row].size())) return "";
  return gLessonTitles[row][static_cast<size_t>(column)];
}
