// The story of a vector component problem: its lines, filled with the given quantities and the
// asked one, and how they are printed on the lesson panel.

#include "display/box_printers.h"
#include "display/lesson_panel.h"
#include "display/problem_screen.h"
#include "display/routines.h"
#include "platform/vb.h"
#include "problems/vectors/modzel13.h"

namespace {

constexpr long kWhite = 0xFFFFFF;
constexpr long kCyan = 0xFFFF00;

struct ScenarioText {
  std::array<const char*, 10> lines;  // 1..9
  std::array<const char*, 4> names;   // 1..3: what U, V and W are the velocities of
};

// Entry 0 is empty so that Scenario 1 to 3 indexes the table directly.
const std::array<ScenarioText, 4> kScenarios = {{
    {},
    {{"", "Two boats crash and stick together with no loss of momentum.", "  BEFORE CRASHING:",
      "  AFTER CRASHING:", "BOAT 1's direction was", "BOAT 1 traveled", "BOAT 2's direction was",
      "BOAT 2 traveled", "The two boats' direction is", "The two boats travel"},
     {"", "BOAT 1", "BOAT 2", "The two boats"}},
    {{"", "A boat is traveling on a lake.", "  WITHOUT THE CURRENT", "  IN REALITY",
      "The boat's direction would be", "The boat would travel", "The current's direction is",
      "The current travels", "The boat's direction is", "The boat travels"},
     {"", "The boat", "The current", "The boat in the lake"}},
    {{"", "Two boats are pulling on a raft.", "", "", "BOAT 1's direction is", "BOAT 1 travels",
      "BOAT 2's direction is", "BOAT 2 travels", "The raft's direction is", "The raft travels"},
     {"", "BOAT 1", "BOAT 2", "THE RAFT"}},
}};

void PrintWrapped(const std::string& text, long colour) {
  NonXavorWordWrap(Zel().pnlLesson, text, -1, -1, 44, 16, 28, 0, 0, colour, "Arial", true, 18);
}

bool Contains(const std::string& s, const std::string& part) { return vb::InStr(s, part) > 0; }

}  // namespace

void MODZEL13::MakeQuestionLines() {
  const ScenarioText& s = kScenarios[Scenario];
  for (int i = 1; i <= 9; ++i) QuestionLines[i] = s.lines[i];
  for (int n = 1; n <= 3; ++n) mChoiceText[5 + n] = s.names[n];

  // Even slots are directions, with vector n = i / 2 - 1: slot 4 is U, 6 is V and 8 is W. The
  // asked slot gets X in place of its value.
  for (int i = 4; i <= 8; i += 2) {
    const int n = i / 2 - 1;
    if (i == AskedSlot) {
      QuestionLines[i] += " X.";
      AskedName = "the angle of " + Letter(n);
    } else {
      QuestionLines[i] += DirectionPhrases[n] + ".";
    }
  }
  // Odd slots are speeds, with n = (i - 3) / 2: slot 5 is U, 7 is V and 9 is W.
  for (int i = 5; i <= 9; i += 2) {
    const int n = (i - 3) / 2;
    if (i == AskedSlot) {
      QuestionLines[i] += " at a rate of X.";
      AskedName = "the magnitude of " + Letter(n);
    } else {
      QuestionLines[i] += " " + vb::Str(VectorSpeed[n]) + " Meters/Second.";
    }
  }

  if (IsType19()) {
    // A refused problem may have been refused before its hidden vector was drawn.
    if (!ReplacesRefusedProblem() || HiddenVector < 1 || HiddenVector == Asked()) {
      do {
        // Int(Rnd * 3) + 1 draws 1 to 3, and the loop redraws until it is not the asked vector.
        HiddenVector = static_cast<int>(vb::Int(vb::Rnd() * 3.0f)) + 1;
      } while (HiddenVector == Asked());
    }
    // Slot 2h + 3 is the hidden vector's speed line (h = 2 gives slot 7); ShowProblem skips a line
    // that is a single space.
    QuestionLines[2 * HiddenVector + 3] = " ";
  }

  // This runs after the values and the blanking. The second heading moves down to slot 5 or 7, so
  // in the crash story it prints just before the two boats' lines after the crash, and the line it
  // displaces prints earlier.
  if (Scenario == 2)
    SwapStrings(QuestionLines[3], QuestionLines[5]);
  else
    SwapStrings(QuestionLines[3], QuestionLines[7]);
}

void MODZEL13::ShowProblem() {
  Locate(4, 1);
  for (int i = 1; i <= 9; ++i) {
    const std::string& line = QuestionLines[i];
    // The raft story's empty headings and the hidden speed line print nothing; the extra blank
    // lines below take the headings' place as spacing.
    if (line == " " || line.empty()) continue;
    if (Contains(line, "raft's")) PrintPlain("");
    PrintQuestionLine(line);
    if (i == 1 && Contains(line, "pulling")) PrintPlain("");
  }
  PrintPlain("");
  PrintWrapped("Find X.", kWhite);
}

void MODZEL13::PrintQuestionLine(const std::string& line) {
  // The crash headings print trimmed of their leading spaces, in cyan, after a half-line gap.
  if (Contains(line, "BEFORE CRASHING:") || Contains(line, "AFTER CRASHING:")) {
    NewLines(0.5);
    PrintWrapped(vb::Trim(line), kCyan);
  } else {
    // MapBoxCodes replaces the compass phrases' degree mark with the panel's own code.
    PrintWrapped(MapBoxCodes(line), kWhite);
  }
  UpdateRowCol();
  // Each question line starts on a fresh row at column 1.
  if (gCurrentColumn > 1) Locate(gCurrentRow + 1, 1);
}
