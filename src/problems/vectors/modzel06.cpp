#include "problems/vectors/modzel06.h"

#include <cstdlib>

#include "engine/module_entries.h"
#include "platform/vb.h"

namespace {

// Sweeps of SeparateEqualTexts before the problem is given up; two or three always suffice.
constexpr int kMostSeparationSweeps = 50;

// Int(Rnd * n) + 1 in single precision.
int Draw(int n) { return static_cast<int>(vb::Int(vb::Rnd() * static_cast<float>(n))) + 1; }

// -1 or +1 with equal chances.
int DrawSign() { return 2 * static_cast<int>(vb::Int(vb::Rnd() * 2.0f)) - 1; }

std::string PairText(const std::string& a, const std::string& b) {
  return "(" + a + "," + b + ")";
}

// A pair in the spaced form of its numbers: "( 3,-2)", "( 2.5, .5)".
std::string SpacedPair(double a, double b) { return PairText(vb::Str(a), vb::Str(b)); }

std::string WithoutBlanks(const std::string& s) { return vb::Replace(s, " ", ""); }

TypeSettings Type16() {
  TypeSettings t;
  t.type = "16";
  t.expLayout = 2;
  t.expContentLines = 30;
  t.expHeadingLines = 4;
  t.expWrapWidth = 37;
  t.boxes.choiceCount = 5;
  t.boxes.layout = AnswerBoxArgs(2, 18, 1, 21, 0, 19, 45, 18);
  return t;
}

}  // namespace

MODZEL06::MODZEL06() : ProblemCycle("MODZEL06", {Type16()}) {}

void MODZEL06::InitTables() { mScaleWords = {"", "", "wice", "hree times"}; }

bool MODZEL06::BuildProblem() {
  mCorrectIndex = 1;
  mTextAnswers = 1;
  mNumberForm = NumberForm::Plain;
  mChoiceText.fill("");
  mChoiceValue.fill(0);
  mSavedCorrectText.clear();
  mSavedCorrectValue = 0;

  mQuestionKind = Draw(3);
  mQuestionForm = Draw(2);
  mVectorOperation = Draw(2);
  DrawComponents();
  mUText = PairText(vb::CStr(mX1), vb::CStr(mY1));
  mVText = PairText(vb::CStr(mX2), vb::CStr(mY2));
  mFigureX1 = mX1;
  mFigureY1 = mY1;
  mFigureX2 = mX2;
  mFigureY2 = mY2;
  ScaleComponents();
  if (mBoxEDraw == 5) mCorrectLetter = "E";
  mOperationWord = mVectorOperation == 1 ? "sum" : "difference";

  switch (mQuestionKind) {
    case kSumOrDifference:
      BuildPairTexts();
      RemoveBlanks();
      return SeparateEqualTexts();
    case kProduct:
      BuildProducts();
      return true;
    default:
      if (mQuestionForm == kQuadrant) {
        ChooseQuadrant();
        return true;
      }
      BuildPairTexts();
      // The unknown V: c - U for a sum, U - c for a difference.
      mChoiceText[1] = mVectorOperation == 1 ? SpacedPair(mX2 - mX1, mY2 - mY1)
                                             : SpacedPair(mX1 - mX2, mY1 - mY2);
      RemoveBlanks();
      return SeparateEqualTexts();
  }
}

// Magnitudes 1..11; V's differ from U's in both components, so no sum or difference of the
// two has a zero component and every quadrant question has an answer.
void MODZEL06::DrawComponents() {
  const int x1 = Draw(11);
  const int y1 = Draw(11);
  mBoxEDraw = Draw(5);
  mScalar = Draw(3);
  const int signY2 = DrawSign();
  const int signY1 = DrawSign();
  const int signX1 = DrawSign();
  const int signX2 = DrawSign();
  int x2 = 0, y2 = 0;
  do {
    y2 = Draw(11);
    x2 = Draw(11);
  } while (y2 == y1 || x2 == x1);
  mX1 = signX1 * x1;
  mY1 = signY1 * y1;
  mX2 = signX2 * x2;
  mY2 = signY2 * y2;
}

// Only the sum-or-difference and quadrant questions are scaled; the others lose their scale word.
void MODZEL06::ScaleComponents() {
  mScaleText.clear();
  mOpenBracket.clear();
  mCloseBracket.clear();
  if (mQuestionKind == kSumOrDifference || IsQuadrantQuestion()) {
    mX1 *= mScalar;
    mY1 *= mScalar;
    mX2 *= mScalar;
    mY2 *= mScalar;
    if (mScalar != 1) {
      mScaleText = vb::CStr(mScalar);
      mOpenBracket = "(";
      mCloseBracket = ")";
    }
  } else {
    mScaleWords[mScalar].clear();
  }
}

void MODZEL06::BuildProducts() {
  mTextAnswers = 0;
  mStep = 2 * std::abs(mX1) + 1;
  const double x1 = mX1, y1 = mY1, x2 = mX2, y2 = mY2;
  if (mVectorOperation == 1) {
    mChoiceValue[1] = std::abs(x1 * y2 - y1 * x2);
    mChoiceValue[2] = std::abs(x1 * x2 + y1 * y2);
    mChoiceValue[3] = std::abs((x1 + y1) * (x2 + y2));
    mChoiceValue[4] = std::abs(x1 * y2 + y1 * x2);
  } else {
    mChoiceValue[1] = x1 * x2 + y1 * y2;
    mChoiceValue[2] = x1 * y2 - y1 * x2;
    mChoiceValue[3] = x1 * y1 + x2 * y2;
    mChoiceValue[4] = x1 * y1 - x2 * y2;
  }
  mSavedCorrectValue = mChoiceValue[1];
  // The cycle moves the correct slot up by mStep for a "None of the above" problem.
  if (mCorrectLetter == "E") mChoiceValue[1] -= 2;
}

void MODZEL06::BuildPairTexts() {
  const double x1 = mX1, y1 = mY1, x2 = SignedX2(), y2 = SignedY2();
  mChoiceText[1] = SpacedPair(x1 + x2, y1 + y2);
  mChoiceText[2] = SpacedPair(x1 + y1, x2 + y2);
  mChoiceText[3] = SpacedPair(x1 - x2 + y1, y1 - y2 + x1);
  mChoiceText[4] = SpacedPair((x1 + x2) / 2, (y1 + y2) / 2);
  mChoiceText[5] = SpacedPair(x2 + x1, y2 - y1);
  mSavedCorrectText = mChoiceText[1];
}

void MODZEL06::RemoveBlanks() {
  for (int i = 1; i <= 5; ++i) mChoiceText[i] = WithoutBlanks(mChoiceText[i]);
  mSavedCorrectText = mChoiceText[1];
  if (mCorrectLetter == "E") {
    mCorrectText = mSavedCorrectText;
    mChoiceText[1] = mChoiceText[5];
  }
}

// A distractor equal to another choice, or to the correct pair (which slot 1 no longer holds
// when box E is right), gets the last digit of its second number raised by 3 (mod 10) until all
// differ. Slot 1 is never changed. False when the texts do not settle.
bool MODZEL06::SeparateEqualTexts() {
  const auto bump = [this](int j) {
    std::string& s = mChoiceText[j];
    char& digit = s[s.size() - 2];
    digit = static_cast<char>('0' + (digit - '0' + 3) % 10);
  };
  for (int sweep = 1; sweep <= kMostSeparationSweeps; ++sweep) {
    bool changed = false;
    for (int i = 1; i <= 3; ++i) {
      for (int j = 2; j <= 4; ++j) {
        if (j != i && mChoiceText[i] == mChoiceText[j]) {
          bump(j);
          changed = true;
        }
      }
    }
    for (int j = 2; j <= 4; ++j) {
      if (mChoiceText[j] == mSavedCorrectText) {
        bump(j);
        changed = true;
      }
    }
    if (!changed) return true;
  }
  return false;
}

// The numerals in their own order; the right box is the quadrant's. Never "None of the above".
void MODZEL06::ChooseQuadrant() {
  mChoiceText[1] = "I";
  mChoiceText[2] = "II";
  mChoiceText[3] = "III";
  mChoiceText[4] = "IV";
  const int sx = mX1 + SignedX2();
  const int sy = mY1 + SignedY2();
  if (sx * sy > 0)
    mCorrectIndex = sx > 0 ? 1 : 3;
  else
    mCorrectIndex = sx > 0 ? 4 : 2;
  mSavedCorrectText = mChoiceText[mCorrectIndex];
  mCorrectLetter.clear();
  mFixedOrder = true;
  mBoxes.choiceCount = 4;
  mBoxes.layout = AnswerBoxArgs(2, 19.5, 1, 21, 0, 19, 45, 20);
}

// A product problem whose box E is right keeps its lowered slot 1, so the cycle's guard knows
// only that value: the true product is named here, so that no box A-D may show it.
bool MODZEL06::IsCorrectAnswerText(const std::string& shown) {
  if (mTextAnswers != 0) return ProblemCycle::IsCorrectAnswerText(shown);
  return vb::Trim(shown) == NumberText(mSavedCorrectValue);
}

void DoVectorDefinitionProblems() { MODZEL06().Run(); }
