/*
 * Builds and shows problem type 21. BuildProblem runs one or two rewrite passes over a simple
 * start expression and asks the latest step that is short enough. It fills five answer slots with
 * simple forms, lays out the steps and candidates into rows, and turns the problem down when the
 * question would read wrongly. ExpressionTemplates from InitTables feeds the start letter, the
 * passes and the candidates. The correct start expression sits in slot 1 until it is exchanged
 * into a random slot, and slot 5 then becomes "None of the above".
 */
#include "problems/vectors/modzel18.h"

#include "display/answer_boxes.h"
#include "display/lesson_markup.h"
#include "display/lesson_panel.h"
#include "display/routines.h"
#include "engine/module_entries.h"
#include "platform/vb.h"
#include "problems/vectors/modzel18_layout.h"

namespace {

const std::string kDot = "\xF8";  // the product dot
const std::string kNoneSlotText = "NONE OF THE ABOVE";
// A second-pass result longer than this gives way to the first pass's result as the question.
constexpr int kMarkupLimit = 78;
// Only the first 38 characters of each 80-character laid-out row are printed, both in the question
// and in the answer boxes.
constexpr int kShownColumns = 38;

// Gives a whole number from lo to hi, both included, as long as vb::Rnd stays below 1; e.g.
// Draw(1, 5) turns Rnd 0.97 into Int(4.85) + 1 = 5.
int Draw(int lo, int hi) {
  return static_cast<int>(vb::Int(vb::Rnd() * static_cast<float>(hi - lo + 1))) + lo;
}

TypeSettings Type21() {
  TypeSettings t;
  t.type = "21";
  t.expLayout = 3;
  t.expContentLines = 42;
  t.expHeadingLines = 4;
  t.expWrapWidth = 37;
  t.boxes.choiceCount = 5;
  t.boxes.layout = AnswerBoxArgs(2, 15.5, 1, 21, 1, 18, 66, 15);
  t.boxes.textYOffset = kOffsetFromLayout;
  t.boxes.boxEY = 20;
  t.boxes.boxEX = 55;
  return t;
}

}  // namespace

MODZEL18::MODZEL18() : ProblemCycle("MODZEL18", {Type21()}) {}

void DoExpLogProblems() { MODZEL18().Run(); }

void MODZEL18::InitTables() {
  // Index 0 stays empty so entries count from 1; the simple form of family f is at 15 + f
  // (16..21), which both the passes and BuildCandidates rely on, and 22 and 23 are the two other
  // start letters.
  ExpressionTemplates = {
      "",
      "(Pu[logdPuX]d)",                            // 1  P to the log base P of X
      "{logdPuPuXd}",                              // 2  log base P of P to the X
      "[(XuPd)u(1/P)d]",                           // 3  X to the P, to the 1/P
      "(logdQuX" + kDot + "logdPuQ)",              // 4
      "{1/(logdXuP)}",                             // 5
      "[(logdQuX)/(logdQuP)]",                     // 6
      "(logdOPuz - logdOPur)",                     // 7  z and r: exponent texts
      "{logdOPuz + logdOPur}",                     // 8
      "[Xu(zP)d" + kDot + "Xu(rP)d]",              // 9
      "[Xuzd" + kDot + "Xurd]uPd",                 // 10
      "(logdPuX - logdPuY)",                       // 11
      "{logdPuX + logdPuY}",                       // 12
      "(logdPuP)",                                 // 13
      "[Pu0d]",                                    // 14
      "{1uPd}",                                    // 15
      "X",                                         // 16 the base forms of families 1..6
      "logdPuX",                                   // 17
      "logdPu(X/Y)",                               // 18
      "logdPu(X" + kDot + "Y)",                    // 19
      "XuPd",                                      // 20
      "1",                                         // 21
      "Q",                                         // 22 start letters
      "Y",                                         // 23
  };
}

bool MODZEL18::BuildProblem() {
  mPassCount = Draw(1, 2);
  // Picks X with probability 0.6, otherwise entry 22 or 23 (Q or Y), each with probability 0.2.
  mStartLetter = vb::Rnd() > 0.4f ? "X" : ExpressionTemplates[21 + Draw(1, 2)];
  ExpressionSteps.fill("");
  for (int k = 1; k <= mPassCount; ++k) RunPass(k);

  // The last pass is asked unless its mark-up is longer than kMarkupLimit, in which case earlier
  // steps are tried in turn; step 0 is the start expression itself.
  mQuestionStep = mPassCount;
  while (vb::Len(ExpressionSteps[mQuestionStep]) > kMarkupLimit) --mQuestionStep;
  BuildCandidates();
  LayOutSteps();

  mCorrectSlot = Draw(1, 5);
  // Slot 1 holds the correct start expression, and the exchange moves it to the drawn slot; e.g. a
  // draw of 3 swaps slots 1 and 3.
  SwapStrings(mChoiceText[1], mChoiceText[mCorrectSlot]);
  // When slot 5 is drawn, the correct text is kept before slot 5 is overwritten, so "None of the
  // above" becomes the right answer and the real expression is not shown.
  if (mCorrectSlot == 5) {
    mCorrectLetter = "E";
    mCorrectText = mChoiceText[5];
  }
  mChoiceText[5] = kNoneSlotText;
  mCorrectIndex = mCorrectSlot;
  mFixedOrder = true;

  // A question that would read wrongly on the screen is never shown: a new problem is drawn.
  const std::string& question = ExpressionSteps[mQuestionStep];
  return isSameVariableSet(question, mChoiceText[mCorrectSlot], mCorrectSlot) &&
         isLayoutRowsClean(question) && isLogBaseSimple(mStepMarkup[mQuestionStep]);
}

void MODZEL18::BuildCandidates() {
  mChoiceText.fill("");
  mChoiceText[1] = ExpressionSteps[0];
  // Slots 2..6 get the simple forms of the families in mSample[1..5], with the start letter put
  // in; slot 6 serves only as a spare.
  RandomSample(6, 5);
  for (int i = 1; i <= 5; ++i)
    mChoiceText[i + 1] = ReplaceStartLetter(ExpressionTemplates[15 + mSample[i]]);
  // The first of slots 2..5 that repeats the correct answer takes the spare from slot 6; any later
  // repeat stays.
  for (int slot = 2; slot <= 5; ++slot) {
    if (mChoiceText[slot] == mChoiceText[1]) {
      mChoiceText[slot] = mChoiceText[6];
      break;
    }
  }
}

// Lays out the steps up to the question, those before it ending in a period, and the candidates.
// A question that needs four rows gives way to the step before it, whose period makes the row
// check turn the problem down.
void MODZEL18::LayOutSteps() {
  const int last = mQuestionStep;
  for (int i = 0; i <= last; ++i) {
    // Every step before the question gets a period, which is also kept in mStepMarkup.
    if (i != last) ExpressionSteps[i] += ".";
    mStepMarkup[i] = ExpressionSteps[i];
    const ExpressionLayout laid = LayOutExpression(ExpressionSteps[i]);
    if (laid.fourthLevel) {
      // Step 0 has no earlier step to fall back to, so a four-row start expression ends the
      // program.
      if (i == 0) vb::StopProgram("MODZEL18: the starting expression needs four rows");
      mQuestionStep = i - 1;
      break;
    }
    // Only steps that fit in three rows are replaced by their laid-out text.
    ExpressionSteps[i] = laid.text;
  }
  // Candidates are laid out without the four-row check; PrintBoxRows later stops the program on
  // more than two rows.
  for (int slot = 1; slot <= 5; ++slot) mChoiceText[slot] = LayOutExpression(mChoiceText[slot]).text;
}

std::string MODZEL18::ReplaceStartLetter(std::string text) const {
  if (mStartLetter == "X") return text;
  for (char& c : text)
    if (c == 'X') c = mStartLetter[0];
  return text;
}

// ---- showing ------------------------------------------------------------------------------------

void MODZEL18::ShowProblem() {
  Locate(4, 1);
  PrintMarkupNarrow("Which answer choice is equivalent to the following expression?");
  PrintPlain("");
  PrintQuestionRows();
}

void MODZEL18::PrintQuestionRows() {
  const std::string& question = ExpressionSteps[mQuestionStep];
  const int rows = LayoutRowCount(question);
  // LayoutRowCount gives 0 for any text longer than 240 characters, that is, more than three rows.
  if (rows == 0) vb::StopProgram("MODZEL18: a question of more than three rows");
  // Each row is cut to its first kShownColumns characters and indented by two blanks, and the
  // padding toward 80 is trimmed off.
  for (int j = 1; j <= rows; ++j)
    PrintMarkup(vb::RTrim("  " + vb::Left(LayoutRow(question, j), kShownColumns)));
}

void MODZEL18::FillAnswerBoxes(const BoxTexts& texts) {
  // Boxes 1..4 hold laid-out expressions; box 5 is printed as one plain line, at its own position
  // and in its own font.
  for (int i = 1; i <= 4; ++i) PrintBoxRows(i, texts[i]);
  AnswerLocate(5, mBoxes.boxEY, mBoxes.boxEX);
  SetAnswerBoxFont(5, "Times New Roman", true, 16);
  PrintInAnswerBox(5, texts[5]);
  SetAnswerFont(5);
}

void MODZEL18::PrintBoxRows(int box, const std::string& laidOut) {
  const int rows = LayoutRowCount(laidOut);
  if (rows == 0 || rows > 2) vb::StopProgram("MODZEL18: an answer of more than two rows");
  const std::string first = vb::RTrim(vb::Left(LayoutRow(laidOut, 1), kShownColumns));
  // A single row is printed at height 15; two rows are printed at heights 8 and 31.
  if (rows == 1) {
    AnswerLocate(box, 15, 55);
    isPrintExponentExpression(box, first, mBoxes.superscriptSize);
    return;
  }
  AnswerLocate(box, 8, 55);
  isPrintExponentExpression(box, first, mBoxes.superscriptSize);
  AnswerLocate(box, 31, 55);
  isPrintExponentExpression(box, vb::RTrim(vb::Left(LayoutRow(laidOut, 2), kShownColumns)),
                            mBoxes.superscriptSize);
}
