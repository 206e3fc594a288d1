/*
 * Runs problem types 2 and 3 as one ProblemCycle, each showing five choice boxes. InitTables must
 * run before BuildProblem: it fills the six equivalent forms of each of six trigonometric
 * functions of a right triangle and fourteen pairs of whole-number legs. BuildProblem draws, in a
 * fixed order, the question's function and form, the identity candidates and a triangle. It then
 * picks a question kind and fills text or numeric candidates; type 3 always asks the identity
 * question. IsCorrectAnswerText accepts any form of the question's row for that kind.
 */
#include "problems/elementary/modzel01.h"

#include <cmath>

#include "engine/module_entries.h"
#include "platform/vb.h"

namespace {

// Int(Rnd * n) + 1, the product in single precision.
int Draw(int n) { return static_cast<int>(vb::Int(vb::Rnd() * static_cast<float>(n))) + 1; }

TypeSettings TypeOf(const char* type) {
  return {.type = type,
          .expLayout = 2,
          .expContentLines = 30,
          .expHeadingLines = 4,
          .expWrapWidth = 37,
          .boxes = {.choiceCount = 5, .layout = {2, 18, 1, 21, 0, 18, 45, 18}}};
}

}  // namespace

void DoRightTriangleProblems() { MODZEL01().Run(); }

MODZEL01::MODZEL01() : ProblemCycle("MODZEL01", {TypeOf("2"), TypeOf("3")}) {
  mHeadingAfterExplanation = false;
}

void MODZEL01::InitTables() {
  static const char* const kForms[6][6] = {
      {"sin A", "cos B", "1/csc A", "1/sec B", "a/c", "1/(c/a)"},
      {"cos A", "sin B", "1/sec A", "1/csc B", "b/c", "1/(c/b)"},
      {"tan A", "cot B", "1/cot A", "1/tan B", "a/b", "1/(b/a)"},
      {"csc A", "sec B", "1/sin A", "1/cos B", "c/a", "1/(a/c)"},
      {"sec A", "csc B", "1/cos A", "1/sin B", "c/b", "1/(b/c)"},
      {"cot A", "tan B", "1/tan A", "1/cot B", "b/a", "1/(a/b)"},
  };
  for (int row = 1; row <= 6; ++row)
    for (int form = 1; form <= 6; ++form) mEquivalentForms[row][form] = kForms[row - 1][form - 1];

  // Each leg pair makes a Pythagorean triple with a whole hypotenuse (3, 4 with 5; 60, 91 with
  // 109), so the hypotenuse computed in DrawTriangleSides is a whole number even after doubling.
  static const int kLegs[14][2] = {{3, 4},   {5, 12},  {7, 24},  {8, 15},  {9, 40},
                                   {11, 60}, {12, 35}, {16, 63}, {20, 21}, {28, 45},
                                   {33, 56}, {48, 55}, {60, 91}, {65, 72}};
  for (int p = 1; p <= 14; ++p) {
    mLegPairs[p][1] = kLegs[p - 1][0];
    mLegPairs[p][2] = kLegs[p - 1][1];
  }
}

// Every problem makes all the draws, whichever question it asks, in one order.
bool MODZEL01::BuildProblem() {
  mStep = Draw(7);
  mSideLabel = {"", "a", "b", "c"};
  mFunctionRow = Draw(6);
  mQuestionForm = Draw(6);
  // Forms 5 and 6 are a side ratio and its reciprocal written out. Each excludes the other, so a
  // question written "a/c" never has "1/(c/a)" as its answer, and the reverse.
  mExcludedForm = mQuestionForm == 5 ? 6 : (mQuestionForm == 6 ? 5 : 0);
  DrawIdentityCandidates();
  DrawTriangleSides();

  // Draw(2) + 1 is 2 or 3; type 3 replaces the result just below.
  mQuestionKind = Draw(2) + 1;
  if (mTypeStr == "3") mQuestionKind = kIdentity;
  mCorrectIndex = 1;
  switch (mQuestionKind) {
    case kIdentity: mTextAnswers = 1; break;
    case kPythagorean: SetPythagoreanCandidates(); break;
    default: SetRatioCandidates(); break;
  }
  return true;
}

// The rows of all candidates differ, so no distractor equals the question; no candidate shows the
// question's own form or, for a side-ratio question, another side ratio.
void MODZEL01::DrawIdentityCandidates() {
  int firstDistractor = 2;
  // On one draw in five the right letter is E, and slot 1 is filled with a distractor as well.
  if (Draw(5) == 5) {
    mCorrectLetter = "E";
    firstDistractor = 1;
  } else {
    // Redraws until the answer shows the question's row in a form other than the question's own
    // and its excluded partner.
    do {
      mAnswerForm = Draw(6);
    } while (mAnswerForm == mQuestionForm || mAnswerForm == mExcludedForm);
    mChoiceText[1] = mEquivalentForms[mFunctionRow][mAnswerForm];
  }
  std::array<int, 5> rows{};
  for (int slot = firstDistractor; slot <= 4; ++slot) {
    int row = 0, form = 0;
    bool again = true;
    while (again) {
      row = Draw(6);
      form = Draw(6);
      // A distractor's row must differ from the question's row so that it can never be equivalent
      // to it. It also obeys the same form rules as the answer.
      again = row == mFunctionRow || form == mQuestionForm || form == mExcludedForm;
      // Rows must also differ from those already placed, so no two distractors are forms of one
      // function.
      for (int placed = firstDistractor; placed < slot && !again; ++placed)
        again = rows[placed] == row;
    }
    rows[slot] = row;
    mChoiceText[slot] = mEquivalentForms[row][form];
  }
}

void MODZEL01::DrawTriangleSides() {
  mFirstSide = Draw(3);
  const int pair = Draw(14);
  // 1 or 2, scaling both legs, so the sides run up to 130, 144 and 194.
  const int multiplier = Draw(2);
  mAngleForm = Draw(2);
  do {
    mSecondSide = Draw(3);
  } while (mSecondSide == mFirstSide);
  mSide[1] = multiplier * mLegPairs[pair][1];
  mSide[2] = multiplier * mLegPairs[pair][2];
  // A whole number thanks to the leg table: pair 3, 4 with multiplier 2 gives 6, 8, 10.
  mSide[3] = std::sqrt(mSide[1] * mSide[1] + mSide[2] * mSide[2]);
}

void MODZEL01::SetPythagoreanCandidates() {
  mTextAnswers = 0;
  // Every side is labelled with its length, then the asked side is relabelled with its letter.
  for (int i = 1; i <= 3; ++i) mSideLabel[i] = vb::CStr(mSide[i]);
  mSideLabel[mFirstSide] = SideLetter(mFirstSide);
  const double a = mSide[1], b = mSide[2], c = mSide[3];
  mChoiceValue[1] = mSide[mFirstSide];
  switch (mFirstSide) {
    case 3:
      mChoiceValue[2] = b + a;
      mChoiceValue[4] = (c - a) * (c - a);
      break;
    case 2:
      mChoiceValue[2] = c - b;
      // vb::Int truncates. With legs 3, 4 (a = 3, b = 4, c = 5) and first side 2, the value is
      // sqrt(25 + 16) = 6.40, which becomes 6.
      mChoiceValue[4] = vb::Int(std::sqrt(c * c + b * b));
      break;
    default:
      mChoiceValue[2] = c - a;
      mChoiceValue[4] = vb::Int(std::sqrt(c * c + a * a));
      break;
  }
  mChoiceValue[3] = mChoiceValue[2] * mChoiceValue[2];
}

void MODZEL01::SetRatioCandidates() {
  mTextAnswers = 0;
  const double a = mSide[1], b = mSide[2], c = mSide[3];
  for (int k = 1; k <= 2; ++k) {
    mRatio[k][1] = a / c;
    mRatio[k][2] = b / c;
    mRatio[k][3] = a / b;
  }
  // Forms 4 to 6 are the reciprocals of forms 1 to 3. Form 4 of the drawn angle form becomes 1 /
  // (a/c), that is c/a.
  if (mQuestionForm > 3)
    mRatio[mAngleForm][mQuestionForm] = 1 / mRatio[mAngleForm][mQuestionForm - 3];
  mSideLabel[mFirstSide] = vb::CStr(mSide[mFirstSide]);
  // The sides are numbered 1, 2 and 3, and two distinct ones sum to 6 minus the third: sides 1 and
  // 3 leave 2.
  const int thirdSide = 6 - mFirstSide - mSecondSide;
  mChoiceValue[1] = mSide[mSecondSide];
  mChoiceValue[2] = mSide[thirdSide];
  mChoiceValue[3] = mChoiceValue[1] * mChoiceValue[1];
  mChoiceValue[4] = a + b;
}

// Any form of the question's row is right, whichever of them a box shows.
bool MODZEL01::IsCorrectAnswerText(const std::string& shown) {
  // Only the identity question has equivalent texts; the other kinds use the cycle's own check.
  if (mQuestionKind != kIdentity) return ProblemCycle::IsCorrectAnswerText(shown);
  const std::string text = vb::Trim(shown);
  for (int form = 1; form <= 6; ++form)
    if (text == mEquivalentForms[mFunctionRow][form]) return true;
  return false;
}

// Side 1 gives "a", 2 gives "b" and 3 gives "c".
std::string MODZEL01::SideLetter(int side) { return vb::Mid("abc", side, 1); }
