/*
 * Builds one random graph problem and shows it. BuildProblem draws the sign, variant, function and
 * digit parameters, then derives B's possible reciprocal, the period texts and the phase. It then
 * builds the four choices and hands them to ChoicesFit, which rebuilds them while a wrong choice
 * draws the shown graph. A false return from BuildProblem or Redraw means a new problem must be
 * drawn. ShowProblem draws the graph from GraphInputs, the same values the choices are checked
 * against.
 */
#include "problems/elementary/modzel07.h"

#include <cmath>

#include "display/lesson_markup.h"
#include "display/lesson_panel.h"
#include "display/routines.h"
#include "engine/module_entries.h"
#include "platform/vb.h"

namespace {

const std::string kPi = "\xF9";
// The phase C uses this value of pi.
constexpr double kPhasePi = 3.1415927;
// Redraws of the choices before the problem is given up for a new one.
constexpr int kMostRedraws = 1000;

TypeSettings Type8() {
  TypeSettings t;
  t.type = "8";
  t.expLayout = 2, t.expContentLines = 45, t.expHeadingLines = 4;
  t.expWrapWidth = 37;
  t.boxes.choiceCount = 4;
  t.boxes.layout = AnswerBoxArgs(2, 19.5, 1, 21, 0, 19.5, 45, 18);
  t.boxes.textY = 12, t.boxes.textX = 50;
  t.boxes.textYOffset = -4;
  return t;
}

TypeSettings Type10() {
  TypeSettings t;
  t.type = "10";
  t.expLayout = 2, t.expContentLines = 50, t.expHeadingLines = 4;
  t.expWrapWidth = 37;
  t.boxes.choiceCount = 4;
  t.boxes.layout = AnswerBoxArgs(1, 17.3, 3.5, 21, 0, 34, 40, 10);
  t.boxes.textY = 5, t.boxes.textX = 55;
  t.boxes.textYOffset = kOffsetFromLayout;
  return t;
}

}  // namespace

void DoGraphProblems() { MODZEL07().Run(); }

// Because Rnd lies in [0, 1), Draw(9, 0) gives 0..8 and Draw(2, 0) gives 0 or 1.
int MODZEL07::Draw(int n, int k) {
  return static_cast<int>(vb::Int(static_cast<float>(n) * vb::Rnd())) + k;
}

MODZEL07::MODZEL07() : ProblemCycle("MODZEL07", {Type8(), Type10()}) {}

std::string MODZEL07::SpacedNumberText(double shown, double value) {
  return (value < 0 ? " " : "") + vb::Str(shown);
}

void MODZEL07::InitTables() {
  // Entry 0 is empty so that function numbers 1..6 index the names directly.
  GraphFunctionNames = {"", "cos", "sin", "sec", "csc", "tan", "cot"};
}

bool MODZEL07::BuildProblem() {
  mDuplicateMarker = "*";
  mTextAnswers = 1;
  // BuildChoices always puts the right equation in choice 1.
  mCorrectIndex = 1;

  // Slot 1 holds the right equation's sign text and slot 5 the opposite sign, which
  // FillCandidateRows uses for the opposite-sign rows. The swap makes A positive half the time.
  mSignTexts[1] = "-";
  mSignTexts[5].clear();
  if (vb::Rnd() < 0.5F) {
    mSign = 1;
    SwapStrings(mSignTexts[1], mSignTexts[5]);
  } else {
    mSign = -1;
  }

  // mExpFieldsSet 0 lets the first built equation record the quoted fields. An empty
  // mRightEquation makes BuildChoices record choice 1 anew.
  mExpFieldsSet = 0;
  mExpFields = {};
  mRightEquation.clear();
  mExpNegated = 0;

  DrawVariant();
  RandomSample(6, 4);
  for (int i = 1; i <= 4; ++i) mFunctionSample[i] = mSample[i];
  mFunction = mFunctionSample[1];
  FillRandomDigits();
  // Functions 1..4 (cos, sin, sec, csc) halve B in the period coefficient; tan and cot do not.
  mHalfFactor = mFunction <= 4 ? 0.5 : 1;

  FormatParameters();
  // The B text is kept before variants 1 and 4 force B to 1 and before any inversion, because the
  // reciprocal-B rows are built from it.
  mDrawnBText = mParameterTexts[1][2];
  // The loop keeps p/q from being whole. For example, p = 6 with q = 2 divides exactly, as does q
  // = 3, so q stops at 4, giving 6 pi/4.
  while (std::fmod(mParameters[3], mParameters[4]) == 0) {
    mParameters[4] += 1;
    FormatParameters();
  }
  BuildDisplacementTexts();

  // Variants 1 and 4 write no B. Variant 1 is also always drawn upright.
  if (mVariant == 1 || mVariant == 4) {
    mParameters[2] = 1;
    mParameterTexts[1][2] = "1";
    if (mVariant == 1) mSign = 1;
  }
  DrawPeriodAndInversion();
  // For cos and sin the amplitude text is twice the drawn digit; a digit of 5 is written "10".
  if (mFunction == kCos || mFunction == kSin) mParameterTexts[1][1] = vb::CStr(2 * mParameters[1]);
  mPeriodPointTexts[1] = "+" + mPeriodText;
  mPeriodPointTexts[2] = "-" + mPeriodText;
  DrawPhase();

  BuildChoices();
  return ChoicesFit();
}

void MODZEL07::DrawVariant() {
  const int v = Draw(2, 0);
  if (mTypeStr == "8")
    mVariant = v == 0 ? 4 : 1;
  else
    mVariant = v + 2;
}

void MODZEL07::FillRandomDigits() {
  const int d1 = Draw(9, 0), d2 = Draw(9, 0), d3 = Draw(9, 0);
  mParameters[1] = d1 + 2;
  mParameters[2] = d2 + 2;
  mParameters[3] = d3 + 2;
  mParameters[4] = 2;
}

void MODZEL07::FormatParameters() {
  for (int i = 1; i <= 4; ++i) mParameterTexts[1][i] = vb::CStr(mParameters[i]);
}

void MODZEL07::BuildDisplacementTexts() {
  std::string t1 = mParameterTexts[1][3], t2 = mParameterTexts[1][4];
  for (int k = 1; k <= 8; ++k) {
    mParameterTexts[k][5] = t1 + kPi + "/" + t2;
    if (vb::Rnd() > 0.5F) SwapStrings(t1, t2);
    if (vb::Rnd() > 0.5F) {
      mDisplacementSigns[k] = 1;
      mDisplacementSignTexts[k] = "+";
    } else {
      mDisplacementSigns[k] = -1;
      mDisplacementSignTexts[k] = "-";
    }
  }
}

// B may become its reciprocal; the period texts the explanation quotes follow from it.
void MODZEL07::DrawPeriodAndInversion() {
  double& b = mParameters[2];
  std::string& bText = mParameterTexts[1][2];
  // With B = 4 for cos, the coefficient is " (1/2)" and the period text is 2 pi/4. Inverted, B
  // becomes 0.25, the coefficient becomes 8 and the period text 8 pi.
  mPeriodCoefficientText = " (1/" + vb::CStr(b * mHalfFactor) + ")";
  if (vb::Rnd() > 0.5F) {
    bText = "(1/" + bText + ")";
    b = 1 / b;
    mPeriodCoefficientText = vb::Str(RoundTo5(1 / (b * mHalfFactor)));
    mPeriodText = vb::CStr(2 / b) + kPi;
  } else {
    mPeriodText = bText == "1" ? "2" + kPi : "2" + kPi + "/" + bText;
  }
}

void MODZEL07::DrawPhase() {
  mPhase = 0;
  if (mVariant != 3) return;
  const double b = mParameters[2];
  // With sign +1, p = 3, q = 2 and B = 2, x = 3 pi/4 ≈ 2.35619 and the phase is x·B ≈ 4.71239.
  const double x = kPhasePi * mDisplacementSigns[1] * mParameters[3] / (b * mParameters[4]);
  mDisplacementValueText = SpacedNumberText(RoundTo5(x), x);
  mPhase = x / (1 / b);
}

bool MODZEL07::ChoicesFit() {
  // Each pass rebuilds the choices. After 1000 rebuilds the problem is given up.
  for (int redraws = 0; AWrongChoiceDrawsTheGraph(); ++redraws) {
    if (redraws == kMostRedraws) return false;
    BuildChoices();
  }
  // The explanation quotes the amplitude of every equation that writes one.
  const bool writesAmplitude = mVariant != 1 && mFunction != kTan && mFunction != kCot;
  if (writesAmplitude && vb::Trim(mExpFields[2]).empty()) return false;
  // A choice may be at most 16 characters for type 8 and at most 30 for type 10.
  const int longest = mTypeStr == "8" ? 16 : 30;
  for (int i = 1; i <= 4; ++i)
    if (vb::Len(mChoiceText[i]) > longest) return false;
  return true;
}

bool MODZEL07::Redraw() {
  BuildChoices();
  return ChoicesFit();
}

void MODZEL07::ShowProblem() {
  if (IsRetry()) mExpNegated = 0;
  Locate(4, 1);
  PrintMarkupNarrow("Which equation below best represents the following graph?");
  DrawFunctionGraph(GraphInputs());
}

// Both the drawing and the choice checks read these inputs, so choice 1 is compared against
// exactly what is shown.
FunctionGraphInputs MODZEL07::GraphInputs() const {
  FunctionGraphInputs in;
  in.function = mFunction;
  in.variant = mVariant;
  in.sign = mSign;
  in.b = mParameters[2];
  in.c = mPhase;
  in.amplitudeText = mExpFields[2];
  return in;
}
