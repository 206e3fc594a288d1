/*
 * Formats the results screens' lines from fixed-width fields. Test lines are built from the answer
 * log's type text and letters; session lines come from 25-character records read by position.
 * ProblemTypeName reads gProblemTypeNames, so InitPackageData must have run, and a type outside
 * 1..27 stops the program.
 */
#include "engine/results_lines.h"

#include "display/routines.h"
#include "engine/package_data.h"
#include "engine/session_record.h"
#include "platform/vb.h"
#include "platform/wait.h"

using namespace vb;

namespace {

// Cuts s to width, or pads it with spaces on the right, so the columns line up whatever the name's
// length.
std::string PaddedOrCut(const std::string& s, int width) {
  return Len(s) >= width ? Left(s, width) : s + Space(width - Len(s));
}

// Positions are 1-based, as Mid's are; for example, 13, 2 reads the kind digits of a session
// record.
int NumberAt(const std::string& record, int start, int length) {
  return static_cast<int>(Val(Mid(record, start, length)));
}

std::string InThree(int value) { return FormatField("\\ \\", CStr(value)); }

}  // namespace

const std::string& ProblemTypeName(int t) {
  if (t < 1 || t > kProblemTypeCount)
    StopProgram("There is no problem type " + CStr(t) + " to name.");
  return gProblemTypeNames[static_cast<size_t>(t)];
}

std::string TestResultLine(int k, const std::string& typeText, const std::string& studentLetter,
                           const std::string& correctLetter) {
  const int t = CInt(Val(typeText));
  return FormatField("  \\\\", CStr(k)) + FormatField("    \\\\    ", typeText) +
         PaddedOrCut(Trim(ProblemTypeName(t)), 28) + FormatField("  \\\\", studentLetter) +
         FormatField("    \\\\ ", correctLetter) +
         (studentLetter == correctLetter ? "    yes" : "     no");
}

std::string SummaryLine(const std::string& text, int number) {
  const std::string digits = CStr(number);
  // A number of four digits or more gets no padding, so 12345 makes the line one character longer.
  return text + (Len(digits) < 4 ? Space(4 - Len(digits)) : "") + digits;
}

// Int(correct / count x 100 + 0.5), in integers.
int SummaryPercent(int correct, int count) { return (200 * correct + count) / (2 * count); }

// Integer division truncates: 2 of 3 gives 66, where SummaryPercent gives 67.
int WholePercent(int correct, int attempted) { return 100 * correct / attempted; }

std::string SessionResultLine(const std::string& record) {
  const int kind = NumberAt(record, 13, 2);
  std::string typeColumn;
  if (kind == kTestSessionKind) {
    typeColumn = "Test  Various problem types";
  } else {
    const std::string typeField = Mid(record, 15, 2);
    typeColumn = "  " + typeField + "  " + ProblemTypeName(static_cast<int>(Val(typeField)));
  }
  const int attempted = NumberAt(record, 17, 3);
  const int correct = NumberAt(record, 20, 3);
  // Every stored record counts at least one problem.
  const int percent = attempted > 0 ? WholePercent(correct, attempted) : 0;
  return PaddedOrCut(typeColumn, 32) + "  " + InThree(attempted) + "   " + InThree(correct) +
         "   " + InThree(percent);
}
