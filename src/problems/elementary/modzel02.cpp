#include "problems/elementary/modzel02.h"

#include <cmath>

#include "display/routines.h"
#include "engine/module_entries.h"
#include "platform/vb.h"

namespace {

// Int(Rnd * n) + 1, the product in single precision.
int Draw(int n) { return static_cast<int>(vb::Int(vb::Rnd() * static_cast<float>(n))) + 1; }

const AnswerBoxArgs kTextBoxes{2, 19.5, 1, 21, 0, 18, 45, 18};
const AnswerBoxArgs kNumberBoxes{2, 18, 1, 21, 0, 18, 45, 18};

constexpr double kStep = 8;
// Moves a correct angle of type 5 out of its quadrant when "None of the above" is right.
constexpr double kQuadrantStep = 263;

TypeSettings TypeOf(const char* type, int expLayout, int choiceCount, const AnswerBoxArgs& boxes) {
  return {.type = type,
          .expLayout = expLayout,
          .expContentLines = 30,
          .expHeadingLines = 4,
          .expWrapWidth = 37,
          .boxes = {.choiceCount = choiceCount, .layout = boxes}};
}

}  // namespace

void DoAngleProblems() { MODZEL02().Run(); }

MODZEL02::MODZEL02()
    : ProblemCycle("MODZEL02", {TypeOf("4", 1, 4, kTextBoxes), TypeOf("5", 2, 5, kNumberBoxes),
                                TypeOf("6", 2, 5, kNumberBoxes)}) {
  mHeadingAfterExplanation = true;
}

void MODZEL02::InitTables() {
  static const char* const kLiterals[22] = {
      "sin", "cos", "tan", "csc", "sec", "cot",  // functions
      "I", "II", "III", "IV",                    // quadrants
      "+", "+", "-", "-",                        // sin in quadrants I..IV
      "+", "-", "-", "+",                        // cos
      "+", "-", "+", "-",                        // tan
  };
  int next = 0;
  for (int f = 1; f <= 6; ++f) mFunctionName[f] = kLiterals[next++];
  for (int q = 1; q <= 4; ++q) mQuadrantName[q] = kLiterals[next++];
  for (int row = 1; row <= 3; ++row)
    for (int q = 1; q <= 4; ++q) mSign[row][q] = kLiterals[next++];
}

bool MODZEL02::BuildProblem() {
  mStep = kStep;
  DrawAll();
  for (int q = 1; q <= 4; ++q) mChoiceText[q] = mQuadrantName[q];
  if (mTypeStr == "4") {
    BuildSigns();
    return true;
  }
  WorkOutAngle();
  if (mTypeStr == "6") {
    BuildMeasure();
    return true;
  }
  if (mRadianVariant == 1) {
    BuildDegreeQuadrant();
    return true;
  }
  // A radian measure shown with its quadrant asked is never posed: all draws again.
  if (mForm == 1) return false;
  BuildRadianQuadrant();
  return true;
}

// The same draws in the same order whatever the type.
void MODZEL02::DrawAll() {
  mFunction1 = Draw(6);
  mQuadrant = Draw(4);
  mForm = Draw(2);
  mAngleDraw = Draw(360);
  mRadianVariant = Draw(2);
  do {
    mFunction2 = Draw(6);
  } while (mFunction2 == mFunction1 || mFunction2 == mFunction1 + 3 ||
           mFunction2 == mFunction1 - 3);
  mNoneDraw = Draw(5);
}

void MODZEL02::UseTextCandidates() {
  mTextAnswers = 1;
  mFixedOrder = true;
  mBoxes.choiceCount = 4;
  mBoxes.layout = kTextBoxes;
  mCorrectIndex = mQuadrant;
}

void MODZEL02::UseNumericCandidates() {
  mTextAnswers = 0;
  mBoxes.choiceCount = 5;
  mBoxes.layout = kNumberBoxes;
  mBoxRounding = 4;
  mNumberForm = NumberForm::Plain;
  mCorrectIndex = 1;
  if (mNoneDraw == 5) mCorrectLetter = "E";
}

// The two functions never share a sign row, so the four quadrants give four different pairs.
void MODZEL02::BuildSigns() {
  mRow1 = mFunction1 > 3 ? mFunction1 - 3 : mFunction1;
  mRow2 = mFunction2 > 3 ? mFunction2 - 3 : mFunction2;
  if (mForm == 1) {
    mQuadrantShown = mQuadrantName[mQuadrant];
    mSignsShown = "(?,?)";
    for (int q = 1; q <= 4; ++q)
      mChoiceText[q] = "(" + mSign[mRow1][q] + "," + mSign[mRow2][q] + ")";
  } else {
    mQuadrantShown = "X";
    mSignsShown = "(" + mSign[mRow1][mQuadrant] + "," + mSign[mRow2][mQuadrant] + ")";
  }
  UseTextCandidates();
}

// The angle never lies on an axis: one whose rounded value is a multiple of 90 moves on a degree,
// and the quadrant then taken is the quadrant of the angle itself.
void MODZEL02::WorkOutAngle() {
  mDegrees = mFunction1 * mAngleDraw / 2.0;
  long long m = vb::Mod(mDegrees, 360);
  if (m == 0 || m == 90 || m == 180 || m == 270) {
    mDegrees += 1;
    m = vb::Mod(mDegrees, 360);
  }
  mDegreeText = NumToStr(mDegrees);
  mDegreeShown = mDegreeText;
  mQuadrant = static_cast<int>(vb::Int(static_cast<double>(m) / 90)) + 1;
  mQuadrantShown = mQuadrantName[mQuadrant];
  if (mTypeStr == "6" || mRadianVariant == 2) {
    mRadians = (kPi / 180) * mDegrees;
    mRadianText = NumToStr(mRadians);
    mRadianShown = mRadianText;
  }
}

void MODZEL02::BuildDegreeQuadrant() {
  if (mForm == 1) {
    mQuadrantShown = "X";
    UseTextCandidates();
    return;
  }
  mDegreeShown = "X";
  UseNumericCandidates();
  mChoiceValue[1] = mDegrees;
  mChoiceValue[2] = mDegrees + 183;
  mChoiceValue[3] = mDegrees - 93;
  mChoiceValue[4] = mDegrees + 450;
  if (mCorrectLetter == "E") mStep = kQuadrantStep;
}

void MODZEL02::BuildRadianQuadrant() {
  mRadianShown = "X";
  UseNumericCandidates();
  mChoiceValue[1] = mRadians;
  mChoiceValue[2] = mRadians + 1.6;
  mChoiceValue[3] = mRadians + 2 * mFunction2 * kPi + 1.6;
  mChoiceValue[4] = mRadians - 1.6;
}

void MODZEL02::BuildMeasure() {
  UseNumericCandidates();
  if (mForm == 1) {
    mDegreeShown = "X";
    mChoiceValue[1] = mDegrees;
    mChoiceValue[2] = mRadians * kPi / 180;
    mChoiceValue[3] = mChoiceValue[1] / 2;
    mChoiceValue[4] = mChoiceValue[2] / 2;
  } else {
    mRadianShown = "X";
    mChoiceValue[1] = mRadians;
    mChoiceValue[2] = mDegrees * 180 / kPi;
    mChoiceValue[3] = 2 * mChoiceValue[1];
    mChoiceValue[4] = mChoiceValue[1] / 2;
  }
  mDegreeKnown = mDegreeShown != "X";
}

// In a quadrant question any angle of the quadrant is right, not only the one drawn.
bool MODZEL02::IsCorrectAnswerText(const std::string& shown) {
  if (mTypeStr != "5" || mTextAnswers != 0) return ProblemCycle::IsCorrectAnswerText(shown);
  double degrees = vb::Val(vb::Trim(shown));
  if (mRadianVariant == 2) degrees = degrees * 180 / kPi;
  return QuadrantOfDegrees(degrees) == mQuadrant;
}
