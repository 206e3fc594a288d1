#include "problems/topics/modzel22.h"

#include <QFont>

#include <cmath>
#include <cstdlib>

#include "display/answer_boxes.h"
#include "display/lesson_panel.h"
#include "display/problem_screen.h"
#include "engine/module_entries.h"
#include "platform/picturebox.h"
#include "platform/vb.h"
#include "problems/topics/modzel22_forms.h"

using namespace modzel22;

namespace {

// The boxes of a fact problem: two columns of short boxes.
const AnswerBoxArgs kTwoColumns(2, 18, 1, 21, 0, 19, 45, 18, "TNR", 18);
// Lists of means need one long column.
const AnswerBoxArgs kNumericalMeansColumn(1, 15, 1, 21, 0, 37, 40, 11, "TNR", 18);
const AnswerBoxArgs kStoryMeansColumn(1, 16, 1, 21, 0, 33, 38, 8, "TNR", 18);
// Long lists of means are shown whole in a narrower font, down to this size; the longest of all
// (seven terms of a series with ratio 5, in the 33-column boxes of type 27) need 15.
constexpr int kSmallestBoxFont = 14;
// Air left between a box text and the box's right edge.
constexpr int kRightGap = 6;

TypeSettings SeriesType(const std::string& type) {
  TypeSettings t;
  t.type = type;
  t.expLayout = 2;
  t.expContentLines = 33;
  t.expHeadingLines = 4;
  t.expWrapWidth = 37;
  t.boxes.choiceCount = 5;
  t.boxes.layout = kTwoColumns;
  return t;
}

}  // namespace

MODZEL22::MODZEL22() : ProblemCycle("MODZEL22", {SeriesType("24"), SeriesType("27")}) {}

void DoSeriesProblems() { MODZEL22().Run(); }

void MODZEL22::InitTables() {
  SeriesWords = {"",     "Mike",    "Eric", "Nate", "Anil", "Jeff",       "Toby",
                 "Paul", "Jim",     "marbles", "hats", "CDs", "comic books"};
}

// A problem that cannot be shown is replaced by one of the same kind, so that the mix of problems
// stays that of the draws: the same series kind, fact or means problem, number of means and
// "None of the above"; and, once a problem passed the width check, the same asked value (a
// geometric problem with a sum fact never passes it, whatever is asked). The draws are made all
// the same, and the rest of the problem is new.
bool MODZEL22::BuildProblem() {
  const bool again = ReplacesRefusedProblem();
  if (!again) mKeptAsked = Asked::Any;
  AskedText = "X";
  AskedValue = Asked::Any;
  StepGiven = false;
  ExplanationBuilt = false;
  EquationsTrimmed = false;

  const int kind = static_cast<int>(DrawBetween(1, 2));
  if (!again) SeriesKind = kind;
  ParameterRange = SeriesKind == 1 ? 9 : 4;
  WordProblem = 0;
  mCorrectIndex = 1;
  mCorrectLetter.clear();
  for (int i = 1; i <= 2; ++i) {
    SeriesParams[i] = DrawBetween(1, ParameterRange);
    if (vb::Rnd() > 0.5f) SeriesParams[i] = -SeriesParams[i];
  }
  mStep = static_cast<double>(DrawBetween(1, 5));
  Buyer = SeriesWords[DrawBetween(1, 8)];
  ItemWord = " " + SeriesWords[8 + DrawBetween(1, 4)] + " ";
  const bool means = vb::Rnd() > 0.7f;
  if (!again) MeansProblem = means;
  WordProblem = mTypeStr != "24" ? 1 : 0;
  NumericAnswer = 1;
  if (SeriesKind == 1) {
    SeriesAdjective = " arithmetic";
    SeriesPhrase = "n arithmetic";
    CommonWord = "difference";
  } else {
    SeriesAdjective = " geometric";
    SeriesPhrase = " geometric";
    CommonWord = "ratio";
  }

  BuildSeriesProblem();

  if (NumericAnswer == 1) {
    CandidateValues[1] = vb::Val(AskedText);
    MakeWrongChoices();
    for (int i = 1; i <= 5; ++i) mChoiceText[i] = SpacedForm(std::llround(CandidateValues[i]));
  } else {
    AskedText = mChoiceText[1];
  }

  // "None of the above": the true text leaves slot 1 for slot 5's, which no box would show.
  mCorrectText.clear();
  const bool none = vb::Rnd() > 0.8f;
  if (!again) mNoneRight = none;
  if (mNoneRight) {
    mCorrectLetter = "E";
    mCorrectText = mChoiceText[1];
    mChoiceText[1] = mChoiceText[5];
  }
  ChooseAnswerBoxLayout();

  if (mKeptAsked != Asked::Any && AskedValue != mKeptAsked) return false;
  if (!WidthCheck()) return false;
  mKeptAsked = AskedValue;
  return FitBoxTexts() && ProblemIsSound();
}

void MODZEL22::BuildSeriesProblem() {
  long long& a1 = SeriesParams[1];
  long long& step = SeriesParams[2];
  if (WordProblem == 1) {
    a1 = std::llabs(a1);
    step = std::llabs(step);
  }
  if (SeriesKind == 2) {
    if (std::llabs(step) == 1) step = DrawBetween(2, 4);
    long long term = a1;
    for (int n = 1; n <= 10; ++n, term *= step) SeriesTerms[n] = term;
  } else {
    for (int n = 1; n <= 10; ++n) SeriesTerms[n] = a1 + (n - 1) * step;
  }
  if (MeansProblem) {
    BuildMeansProblem();
    return;
  }

  SeriesParams[4] = DrawBetween(4, 8);
  SeriesParams[3] = DrawBetween(1, 3);
  SeriesParams[5] = SeriesParams[3] + SeriesParams[4] - 1;
  const long long m = SeriesParams[4];
  const long long first = SeriesTerms[SeriesParams[3]];
  if (SeriesKind == 1) {
    SeriesParams[6] = m * (first + SeriesTerms[SeriesParams[5]]) / 2;
  } else {
    long long power = 1;
    for (long long i = 0; i < m; ++i) power *= step;
    SeriesParams[6] = (first - first * power) / (1 - step);
  }

  ChooseFacts();
  if (WordProblem == 1)
    WriteStorySentences();
  else
    WriteFactSentences();
  for (int j = 1; j <= 3; ++j) QuestionLines[j + 1] = FactSentences[FactKinds[j]];
  QuestionLines[5] = kCR + "What is X?";
  QuestionLineCount = 5;
  if (NumericAnswer == 0) MakeTermNumberChoices();
}

// Slot 1 without a comma is one number: the two-column boxes hold it.
void MODZEL22::ChooseAnswerBoxLayout() {
  if (WordProblem == 0) {
    MeansAsked = vb::InStr(QuestionLines[1], "mean") > 0;
    mBoxes.layout = MeansAsked ? kNumericalMeansColumn : kTwoColumns;
  } else {
    mBoxes.layout = vb::InStr(mChoiceText[1], ",") > 0 ? kStoryMeansColumn : kTwoColumns;
  }
}

// The boxes keep their font size when every text of boxes A-D fits; otherwise they take the
// largest smaller size at which every text does. False when not even the smallest size fits.
bool MODZEL22::FitBoxTexts() {
  AnswerBoxArgs& layout = mBoxes.layout;
  vb::PictureBox& pic = *Zel().picAnswer[1];
  const QFont before = pic.Font();
  const double room = layout.widthCols * gCellWidth - 2 * pic.BorderPixels() - mBoxes.textX - kRightGap;
  bool fits = false;
  for (int size = layout.fontSize.value_or(18); size >= kSmallestBoxFont && !fits; --size) {
    SetAnswerBoxFont(1, *layout.fontName, true, size);
    fits = true;
    for (int slot = 1; slot <= 4 && fits; ++slot) fits = pic.ToPixelW(pic.TextWidth(mChoiceText[slot])) <= room;
    if (fits) layout.fontSize = size;
  }
  pic.SetFont(before);
  return fits;
}
