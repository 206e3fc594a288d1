#include "records/record_lines.h"

#include <algorithm>
#include <cmath>

#include "platform/vb.h"
#include "platform/wait.h"
#include "records/lesson_titles.h"
#include "records/roster_fields.h"

using vb::Mid;

namespace {

constexpr int kTitleWidth = 22;

std::string NamePart(const std::string& named) { return vb::Left(named, kStudentNameWidth); }
std::string YyMmDd(const std::string& named) { return Mid(named, 22, 6); }
std::string MmDdYy(const std::string& named) { return Mid(named, 24, 4) + Mid(named, 22, 2); }

// Whole part of correct / attempted x 100, in that order, right-justified in 3; blank when
// nothing was attempted (the division has no result) or nothing was correct. Another program's
// record can hold more correct than ten times attempted (up to 99,900 percent): ":" (the character
// after "9") and the percent in five digits then, so that it sorts above every 3-digit key and
// with the others of its kind by its value.
std::string PercentKey(const RecordCounts& c) {
  if (c.correct == 0 || c.attempted == 0) return "   ";
  const double percent = static_cast<double>(c.correct) / c.attempted * 100;
  const auto whole = static_cast<long long>(std::floor(percent));
  if (whole > 999) return ":" + vb::Right("00000" + std::to_string(whole), 5);
  return vb::Right("   " + std::to_string(whole), 3);
}

// A number left-justified in `width`. A longer one (a percent above 9999 in the report's 4) is
// never cut, which would show another number: it pushes the columns after it to the right.
std::string NumberColumn(int n, int width) {
  const std::string digits = std::to_string(n);
  return digits.size() >= static_cast<size_t>(width) ? digits : PadToWidth(digits, width);
}

// Attempted, correct, percent, grade, two blanks, minutes; numbers left-justified in `width`.
// Minutes have three digits at most, so the blank after them takes up what a longer percent
// pushed on, and the line keeps its width.
std::string FiguresColumns(const std::string& named, int width) {
  const RecordCounts c = CountsOf(named);
  const int percent = PercentCorrect(c.attempted, c.correct);
  std::string columns = NumberColumn(c.attempted, width) + NumberColumn(c.correct, width) +
                        NumberColumn(percent, width) + GradeLetter(c.attempted, percent) + "  " +
                        NumberColumn(c.minutes, width);
  const size_t fixed = static_cast<size_t>(4 * width + 3);
  while (columns.size() > fixed && columns.back() == ' ') columns.pop_back();
  return columns;
}

}  // namespace

std::string MakeNamedRecord(const std::string& sessionRecord, const std::string& nameField) {
  const std::string& r = sessionRecord;
  return PadToWidth(nameField, kStudentNameWidth) + Mid(r, 11, 2) + Mid(r, 7, 4) + Mid(r, 1, 2) +
         Mid(r, 13, 2) + Mid(r, 15, 2) + Mid(r, 17, 3) + Mid(r, 20, 3) + Mid(r, 23, 3);
}

RecordCounts CountsOf(const std::string& named) {
  return {FieldValue(Mid(named, 34, 3)), FieldValue(Mid(named, 37, 3)), FieldValue(Mid(named, 40, 3))};
}

std::string TitleOf(const std::string& named) {
  return GetLessonTitle(Mid(named, 28, 2), Mid(named, 30, 2), Mid(named, 32, 2));
}

int PercentCorrect(int attempted, int correct) {
  if (attempted == 0) return 100;
  return static_cast<int>(std::floor(100.0 * correct / attempted + 0.5));
}

std::string GradeLetter(int attempted, int percent) {
  if (attempted < 5) return " ";
  if (percent >= 90) return "A";
  if (percent >= 80) return "B";
  if (percent >= 70) return "C";
  return "D";
}

std::string RecordSortKey(const std::string& named, int sortBy) {
  switch (sortBy) {
    case 1:
      return NamePart(named) + YyMmDd(named);
    case 2:
      return PercentKey(CountsOf(named)) + NamePart(named) + YyMmDd(named);
    case 3:
      return YyMmDd(named) + NamePart(named);
    case 4:
      return TitleOf(named) + NamePart(named) + YyMmDd(named);
    default:
      vb::StopProgram("RecordSortKey: no sort field " + std::to_string(sortBy));
  }
}

std::string FormatRecordLine(const std::string& named) {
  return vb::Left(named, 18) + MmDdYy(named) + " " + PadToWidth(TitleOf(named), kTitleWidth) + " " +
         FiguresColumns(named, 5);
}

std::string PrintedRecordLine(const std::string& named) {
  return NamePart(named) + " " + MmDdYy(named) + " " + PadToWidth(TitleOf(named), kTitleWidth) +
         FiguresColumns(named, 4);
}
