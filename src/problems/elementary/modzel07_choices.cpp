// The four candidate equations of a graph problem.

#include <cmath>
#include <numbers>

#include "platform/vb.h"
#include "problems/elementary/modzel07.h"

namespace {

const std::string kPi = "\xF9";

std::string Reciprocal(const std::string& text) { return "(1/" + text + ")"; }

// The value of an amplitude or B text: "" 1, "8" 8, "(1/8)" 1/8.
double TextValue(const std::string& text) {
  if (text.empty()) return 1;
  // Val stops at the closing bracket, so "(1/8)" reads 8 and gives 0.125.
  if (text.rfind("(1/", 0) == 0) return 1 / vb::Val(text.substr(3));
  return vb::Val(text);
}

// The value of a displacement text "p" pi "/q".
double DisplacementValue(const std::string& text) {
  const size_t pi = text.find(kPi);
  if (pi == std::string::npos) return 0;
  // The text after the pi mark and the "/" is the divisor: "3", pi, "/2" gives 3·pi/2 ≈ 4.71239.
  return vb::Val(text.substr(0, pi)) * std::numbers::pi / vb::Val(text.substr(pi + 2));
}

// Functions are paired as 1-2, 3-4 and 5-6, so 2 gives 1 and 5 gives 6.
int Partner(int function) { return function % 2 == 0 ? function - 1 : function + 1; }

}  // namespace

void MODZEL07::BuildChoices() {
  // Each of the four sampled functions becomes a choice that draws it with factor 1, B 1 and no
  // displacement.
  if (mVariant == 1) {
    for (int i = 1; i <= 4; ++i) {
      mChoiceText[i] = "Y = " + GraphFunctionNames[mFunctionSample[i]] + "X";
      mChoiceEquations[i] = GraphEquation{mFunctionSample[i], 1, 1, 0};
    }
    return;
  }
  mOpenBracket = mVariant == 3 ? "{" : "";
  mCloseBracket = mVariant == 3 ? "}" : "";
  mRowFunction = mFunction;
  FillCandidateRows();
  BuildEquations();

  const bool tanOrCot = mFunction == kTan || mFunction == kCot;
  int second = 0, rows = 0;
  // Tan and cot use only the even rows 2..8, so the second choice is 2, 4 or 6 and the sample of 4
  // is doubled. Other functions take the second choice from rows 2..8.
  if (tanOrCot) {
    second = Draw(3, 2) * 2;
    rows = 4;
  } else {
    second = Draw(7, 2);
    rows = 8;
  }
  // Choice 1 keeps its first text across redraws, even though the displacement texts are drawn
  // again below.
  if (mRightEquation.empty()) mRightEquation = mEquations[1];
  mChoiceText[1] = mRightEquation;
  mChoiceEquations[1] = DrawnEquation();
  mChoiceText[2] = mEquations[second];
  mChoiceEquations[2] = RowEquation(second);

  mRowFunction = Partner(mFunction);
  // The partner's rows get fresh displacement signs and p/q order. Choices 1 and 2 have already
  // been copied, so only choices 3 and 4 take them.
  BuildDisplacementTexts();
  BuildEquations();
  RandomSample(rows, 2);
  for (int i = 3; i <= 4; ++i) {
    const int k = tanOrCot ? 2 * mSample[i - 2] : mSample[i - 2];
    mChoiceText[i] = mEquations[k];
    mChoiceEquations[i] = RowEquation(k);
  }
}

// Rows 2..8 from row 1: the reciprocal of the amplitude, the reciprocal of the drawn B and the
// opposite sign, in every combination.
void MODZEL07::FillCandidateRows() {
  const std::string a1 = mParameterTexts[1][1];
  const std::string& b0 = mDrawnBText;
  const std::string s = mSignTexts[1], minusS = mSignTexts[5];
  // The flags for rows 2..8 give all seven nonempty combinations of the three changes. Rows 0 and
  // 1 are unused here.
  const struct {
    bool reciprocalAmplitude, reciprocalB, opposite;
  } kRows[9] = {{}, {}, {true, false, false}, {false, true, false}, {true, true, false},
                {false, true, true}, {true, true, true}, {false, false, true}, {true, false, true}};
  for (int k = 2; k <= 8; ++k) {
    mParameterTexts[k][1] = kRows[k].reciprocalAmplitude ? Reciprocal(a1) : a1;
    mParameterTexts[k][2] = kRows[k].reciprocalB ? Reciprocal(b0) : b0;
    mSignTexts[k] = kRows[k].opposite ? minusS : s;
  }
}

void MODZEL07::BuildEquations() {
  for (int k = 1; k <= 8; ++k) {
    // Clearing the amplitude text leaves tan and cot rows without one, and TextValue then reads
    // the amplitude as 1.
    if (mRowFunction == kTan || mRowFunction == kCot) mParameterTexts[k][1].clear();
    BuildEquation(k);
  }
}

void MODZEL07::BuildEquation(int k) {
  std::array<std::string, 6>& row = mParameterTexts[k];
  // Variants 2 and 4 write no displacement, and variant 4 writes no B either.
  if (mVariant == 2 || mVariant == 4) {
    mDisplacementSignTexts[k].clear();
    row[5].clear();
  }
  if (mVariant == 4) row[2].clear();
  const std::string& name = GraphFunctionNames[mRowFunction];
  // Only the first equation of a problem records the fields. BuildChoices builds mFunction's rows
  // first, so the name recorded is the drawn function's.
  if (mExpFieldsSet == 0) {
    const std::array<std::string, 6>& first = mParameterTexts[1];
    mExpFields = {"", mSignTexts[1], first[1], name, first[5], first[2], mDisplacementSignTexts[1]};
    mExpFieldsSet = 1;
  }
  // For example, sign "-", amplitude "3", cos and B "2" in variant 3 read "Y = -3cos{2X" followed
  // by the displacement sign, the displacement text and "}".
  mEquations[k] = "Y = " + mSignTexts[k] + row[1] + name + mOpenBracket + row[2] + "X" +
                  mDisplacementSignTexts[k] + row[5] + mCloseBracket;
}

// What row k's equation draws, read from the texts it is written with.
GraphEquation MODZEL07::RowEquation(int k) const {
  const std::array<std::string, 6>& row = mParameterTexts[k];
  GraphEquation e;
  e.function = mRowFunction;
  e.factor = (mSignTexts[k] == "-" ? -1 : 1) * TextValue(row[1]);
  e.b = TextValue(row[2]);
  if (!row[5].empty())
    e.c = (mDisplacementSignTexts[k] == "-" ? -1 : 1) * DisplacementValue(row[5]);
  return e;
}

GraphEquation MODZEL07::DrawnEquation() const {
  const FunctionGraphInputs in = GraphInputs();
  // The factor is taken from what the graph draws, not from the written texts.
  return GraphEquation{in.function, FunctionGraphValuesOf(in).factor, in.b, in.c};
}

bool MODZEL07::AWrongChoiceDrawsTheGraph() const {
  const double halfWidth = FunctionGraphValuesOf(GraphInputs()).halfWidth;
  for (int i = 2; i <= 4; ++i)
    if (SameCurve(mChoiceEquations[1], mChoiceEquations[i], halfWidth)) return true;
  return false;
}
