#include "problems/vectors/modzel12.h"

#include <algorithm>
#include <cmath>

#include "display/routines.h"
#include "engine/module_entries.h"
#include "platform/vb.h"

namespace {

// Int(Rnd * n) + 1 in single precision.
int Draw(int n) { return static_cast<int>(vb::Int(vb::Rnd() * static_cast<float>(n))) + 1; }

std::string Letter(int i) { return std::string(1, static_cast<char>(64 + i)); }

TypeSettings Type17() {
  TypeSettings t;
  t.type = "17";
  t.expLayout = 1;
  t.expContentLines = 30;
  t.expHeadingLines = 4;
  t.expWrapWidth = 37;
  t.boxes.choiceCount = 5;
  t.boxes.layout = AnswerBoxArgs(1, 14.2, 1, 21, 0, 38, 45, 11);
  t.boxes.textY = 8;
  t.boxes.textX = 55;
  t.boxes.boxEY = 8;
  t.boxes.boxEX = 55;
  t.boxes.textYOffset = kOffsetFromLayout;
  return t;
}

}  // namespace

MODZEL12::MODZEL12() : ProblemCycle("MODZEL12", {Type17()}) {}

bool MODZEL12::BuildProblem() {
  mCorrectIndex = 1;
  mTextAnswers = 1;
  mChoiceText.fill("");
  mPairValues.fill(0);

  // A problem refused by the box check (two equal pairs) is replaced by one of the same variant.
  if (!ReplacesRefusedProblem()) {
    do mVariant = Draw(4);
    while (mVariant == 4);
  }
  if (vb::Rnd() > 0.8499999f) mCorrectLetter = "E";

  for (int i = 1; i <= 10; ++i) DrawComponent(i);
  for (int i = 1; i <= 10; ++i) DrawSecondComponent(i);

  if (mVariant == kOrder) {
    mBoxes.layout = AnswerBoxArgs(2, 18, 1, 21, 0, 19, 45, 18);
    MakeOrders();
  } else {
    MakePairs();
  }

  // Boxes A-D show four wrong choices; the right one waits in slot 5, which no box shows.
  if (mCorrectLetter == "E") {
    mCorrectText = mChoiceText[1];
    SwapStrings(mChoiceText[1], mChoiceText[5]);
  }
  return true;
}

void MODZEL12::DrawComponent(int i) {
  mFirstComponents[i] = static_cast<float>(Draw(15));
  if (vb::Rnd() < 0.5f) mFirstComponents[i] = -mFirstComponents[i];
}

// A real from 1 to below 16, either sign, not rounded.
void MODZEL12::DrawSecondComponent(int i) {
  mSecondComponents[i] = vb::Rnd() * 15.0f + 1.0f;
  if (vb::Rnd() < 0.5f) mSecondComponents[i] = -mSecondComponents[i];
}

// The product of pair k worked from its numbers as the box shows them: the second vector rounded
// to hundredths.
double MODZEL12::ShownPairProduct(int k) const {
  const double a1 = mFirstComponents[2 * k - 1], a2 = mFirstComponents[2 * k];
  const double b1 = RoundTo2(mSecondComponents[2 * k - 1]);
  const double b2 = RoundTo2(mSecondComponents[2 * k]);
  return mVariant == kParallel ? a1 * b2 - a2 * b1 : a1 * b1 + a2 * b2;
}

// How far from 0 rounding to hundredths can take the product of pair k, worked from its shown
// numbers with each taken as up to half a hundredth off: a term x * y moves by at most
// 0.005 |x| + 0.005 |y| + 0.005^2. Summed over both terms this is the same for the cross and
// the dot product, as each shown number stands in one term.
double MODZEL12::RoundingReach(int k) const {
  constexpr double h = 0.005;
  const auto term = [](double x, double y) { return h * std::abs(x) + h * std::abs(y) + h * h; };
  const double a1 = mFirstComponents[2 * k - 1], a2 = mFirstComponents[2 * k];
  const double b1 = RoundTo2(mSecondComponents[2 * k - 1]);
  const double b2 = RoundTo2(mSecondComponents[2 * k]);
  return term(a1, b2) + term(a2, b1);
}

// Whether wrong pair k could pass for the right one by its shown numbers: its product within what
// rounding can explain for itself, or for the right pair 1. Either way a student working from the
// screen would find two answers (or, with box E right, one where there is none). Products lie on a
// grid of hundredths, so the small allowance only settles exact ties as looking right.
bool MODZEL12::PairLooksRight(int k) const {
  const double reach = std::max(RoundingReach(k), RoundingReach(1));
  return std::abs(ShownPairProduct(k)) <= reach + 1e-6;
}

void MODZEL12::MakePairs() {
  float* s = mSecondComponents.data();
  const float* f = mFirstComponents.data();
  if (mVariant == kParallel)
    s[2] = f[2] * s[1] / f[1];
  else
    s[2] = -f[1] * s[1] / f[2];

  // A wrong pair that could pass for right by its shown numbers has 1 added to the first
  // component of its second vector until it is plainly wrong; its product is then kept as
  // the shown numbers give it, which is what the explanation works out beside them.
  for (int k = 2; k <= 5; ++k) {
    while (PairLooksRight(k)) s[2 * k - 1] += 1;
    mPairValues[k] = ShownPairProduct(k);
  }

  MakeComponentTexts();
  for (int k = 1; k <= 5; ++k)
    mChoiceText[k] = FirstVectorText(k) + " and " + SecondVectorText(k);
}

// Given vectors of equal length would have two right orders: they are drawn again.
void MODZEL12::DrawGivenVectorsWithoutTies() {
  const auto squares = [this](int i) {
    const double x = mFirstComponents[2 * i - 1], y = mFirstComponents[2 * i];
    return x * x + y * y;
  };
  while (squares(1) == squares(2) || squares(2) == squares(3) || squares(3) == squares(1))
    for (int i = 1; i <= 6; ++i) DrawComponent(i);
}

void MODZEL12::MakeOrders() {
  DrawGivenVectorsWithoutTies();
  MakeComponentTexts();
  for (int i = 1; i <= 3; ++i) {
    mGivenVectors[i] = FirstVectorText(i);
    const double x = mFirstComponents[2 * i - 1], y = mFirstComponents[2 * i];
    mPairValues[i] = std::sqrt(x * x + y * y);
  }

  int s = 1, m = 2, l = 3;
  if (mPairValues[s] > mPairValues[m]) SwapVariants(s, m);
  if (mPairValues[m] > mPairValues[l]) SwapVariants(m, l);
  if (mPairValues[s] > mPairValues[m]) SwapVariants(s, m);

  const auto order = [](int a, int b, int c) {
    return Letter(a) + "," + Letter(b) + "," + Letter(c);
  };
  mChoiceText[1] = order(s, m, l);
  mChoiceText[2] = order(m, s, l);
  mChoiceText[3] = order(s, l, m);
  mChoiceText[4] = order(l, s, m);
  mChoiceText[5] = order(m, l, s);
  mOrderFrom = "smallest";
  mOrderTo = "largest";

  if (vb::Rnd() >= 0.5f) {
    for (int k = 1; k <= 5; ++k) std::reverse(mChoiceText[k].begin(), mChoiceText[k].end());
    SwapStrings(mOrderFrom, mOrderTo);
  }
}

// Whole first components as "7", "-12"; second ones rounded to hundredths as "4.56", ".07",
// "-10.64" (the blank of a positive number dropped).
void MODZEL12::MakeComponentTexts() {
  for (int i = 1; i <= 10; ++i) {
    mFirstComponentTexts[i] = vb::CStr(static_cast<double>(mFirstComponents[i]));
    std::string text = vb::Str(RoundTo2(mSecondComponents[i]));
    if (mSecondComponents[i] > 0) text = vb::Mid(text, 2);
    mSecondComponentTexts[i] = text;
  }
}

std::string MODZEL12::FirstVectorText(int p) const {
  return "(" + mFirstComponentTexts[2 * p - 1] + "," + mFirstComponentTexts[2 * p] + ")";
}

std::string MODZEL12::SecondVectorText(int p) const {
  return "(" + mSecondComponentTexts[2 * p - 1] + "," + mSecondComponentTexts[2 * p] + ")";
}

void DoVectorApplicationProblems() { MODZEL12().Run(); }
