/*
 * Builds and shows a definition-matching problem. Four terms fill the answer boxes, and the
 * definitions of every drawn entry except the answer are listed, so the student picks the term
 * whose definition is missing. BuildProblem draws five table entries and the answer box among
 * 1..4, reads each entry's term and definition, and orders the list. It then rejects draws whose
 * entries clash or whose terms do not fit their boxes. ShowProblem prints the question and then
 * the listed definitions.
 */
#include "problems/elementary/modzel25.h"

#include <QFont>

#include <algorithm>

#include "display/answer_boxes.h"
#include "display/box_printers.h"
#include "display/lesson_panel.h"
#include "display/problem_screen.h"
#include "engine/module_entries.h"
#include "problems/elementary/modzel25_definition.h"

namespace {

// The boxes' text starts 55 pixels into a 640-pixel box.
constexpr double kWidestTerm = 575;
constexpr char kPi = '\xF9';
constexpr char kProductDot = '\xF8';
constexpr char kFontMiddleDot = '\xB7';
constexpr char kHardSpace = '\xFF';
const std::string kBullet = "\xFD";

const std::string kQuestion =
    "Which of the answer choices (A,B,C,D) does not match any item in the following list?";

TypeSettings TypeOne() {
  TypeSettings t;
  t.type = "1";
  t.expLayout = 1;
  t.expContentLines = 38;
  t.expHeadingLines = 4;
  t.expWrapWidth = 38;
  t.boxes.choiceCount = 4;
  t.boxes.layout = AnswerBoxArgs(1, 17.8, 1, 21, 0, 40, 38, 9, "TNR", 15);
  t.boxes.textY = 11;
  t.boxes.textX = 55;
  t.boxes.textYOffset = -4;
  t.boxes.plainPrinter = true;
  return t;
}

}  // namespace

MODZEL25::MODZEL25() : ProblemCycle("MODZEL25", {TypeOne()}) {}

void DoDefinitionProblems() { MODZEL25().Run(); }

void MODZEL25::InitTables() { FillDefinitionsTable(mDefinitionsTable); }

// This program carries one content package (7), which uses the whole table.
void MODZEL25::SelectEntryRange() {
  mEntryCount = kDefinitionEntries;
  mReadPosition = 1;
}

bool MODZEL25::BuildProblem() {
  mNextAction = 0;
  // The answer is drawn only among boxes 1..4, so entry 5's definition is always listed and never
  // answered.
  RandomSample(4, 1);
  mCorrectIndex = mSample[1];
  SelectEntryRange();
  RandomSample(mEntryCount, 5);
  for (int i = 1; i <= 5; ++i) mEntry[i] = mSample[i];
  // SelectEntryRange must run first, because it resets the read position. The position advances 3
  // per entry, with the term at the position and the definition one after it, so entry 3 starts at
  // 7.
  for (int e = 1; e <= mEntryCount; ++e, mReadPosition += 3) {
    for (int i = 1; i <= 5; ++i) {
      if (mEntry[i] != e) continue;
      mChoiceText[i] = mDefinitionsTable[mReadPosition];
      mDefinitions[i] = mDefinitionsTable[mReadPosition + 1];
    }
  }
  RandomSample(5, 5);
  for (int i = 1; i <= 5; ++i) mListOrder[i] = mSample[i];
  mFixedOrder = true;

  if (DrewEntriesThatClash()) return false;
  for (int i = 1; i <= 4; ++i)
    if (!TermFitsItsBox(i)) return false;
  return true;
}

bool MODZEL25::DrewEntriesThatClash() const {
  const auto drawn = [this](int entry) {
    // The search starts at slot 1 because entries are stored 1-based.
    return std::find(mEntry.begin() + 1, mEntry.end(), entry) != mEntry.end();
  };
  const auto both = [&](const auto& pair) { return drawn(pair.first) && drawn(pair.second); };
  // Every drawn entry but the answer has its DEFINITION listed.
  const int answer = mEntry[mCorrectIndex];
  // Only pairs that include the answer count, since each such pair puts the other entry's
  // definition in the list against the answer.
  const auto listedAgainstTheAnswer = [&](const auto& pair) {
    return (pair.first == answer && drawn(pair.second)) || (pair.second == answer && drawn(pair.first));
  };
  return std::any_of(kEntriesSharingText.begin(), kEntriesSharingText.end(), both) ||
         std::any_of(kEntriesOverlapping.begin(), kEntriesOverlapping.end(), both) ||
         std::any_of(kEntriesMistakenForEachOther.begin(), kEntriesMistakenForEachOther.end(),
                     listedAgainstTheAnswer);
}

// Measured as the box will print it, in the font the layout gives the box; pi TERMs never go
// into a box.
bool MODZEL25::TermFitsItsBox(int box) {
  const std::string& term = mChoiceText[box];
  // Any term holding the pi code is rejected outright.
  if (term.find(kPi) != std::string::npos) return false;
  vb::PictureBox& pic = *Zel().picAnswer[box];
  // The font is saved and restored so that measuring leaves the box unchanged. Courier New 20
  // applies only when the layout gives no font.
  const QFont before = pic.Font();
  const AnswerBoxArgs& layout = mBoxes.layout;
  SetAnswerBoxFont(box, layout.fontName.value_or("Courier New"), true, layout.fontSize.value_or(20));
  const double width = pic.ToPixelW(pic.TextWidth(MapBoxCodes(term)));
  pic.SetFont(before);
  return width <= kWidestTerm;
}

std::string MODZEL25::MapBoxCodes(const std::string& text) {
  std::string shown = text;
  // The product dot becomes the font's middle dot and hard spaces become plain spaces, matching
  // what the box prints.
  std::replace(shown.begin(), shown.end(), kProductDot, kFontMiddleDot);
  std::replace(shown.begin(), shown.end(), kHardSpace, ' ');
  return shown;
}

void MODZEL25::ShowProblem() {
  Locate(3.7, 1);
  NonXavorWordWrap(Zel().pnlLesson, kQuestion, -1, -1, 16, 16, 25, 0, 0, 16777215, "Arial", true,
                   18);
  Locate(6.5, 1);
  for (int i = 1; i <= 5; ++i) {
    const int j = mListOrder[i];
    // The answer's definition is the one left out of the list.
    if (j == mCorrectIndex) continue;
    PrintPlainSameLine(kBullet + " ");
    PrintDefinition(mDefinitions[j], LessonDefinitionPrinters());
    NewLines(0.5);
  }
}
