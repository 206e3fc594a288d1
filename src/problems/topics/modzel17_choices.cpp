#include <cmath>

#include "platform/vb.h"
#include "problems/topics/modzel17.h"

double MODZEL17::Factorial(int m) {
  double f = 1;
  for (int i = 2; i <= m; ++i) f *= i;
  return f;
}

// The distractors of slots 2..5 around the correct value c of slot 1: c plus four distinct
// offsets of -9..9, with a jitter and a decimal scale for values that are not whole, and the
// switches for counts, probabilities and reciprocals. A retry keeps what the first showing had.
void MODZEL17::MakeWrongChoices() {
  if (IsRetry()) return;
  JitterFlag = 1;
  DecimalScale = 1;
  RoundingUnit = 0;
  const double c = mChoiceValue[1];

  RandomSample(19, 4);
  for (int i = 2; i <= 5; ++i) {
    if (RoundingUnit == 0) RoundingUnit = 1;
    WrongOffsets[i] = mSample[i - 1] - 10;
    if (WrongOffsets[i] == mR) WrongOffsets[i] = i;
  }
  if (c != 0) {
    for (int m = 1; m <= 7; ++m)
      if (std::abs(c) < std::pow(10.0, -m)) DecimalScale = std::pow(10.0, -(m + 1));
  }
  if (std::floor(100 * c) == 100 * c) JitterFlag = 0;
  for (int i = 2; i <= 5; ++i) {
    const double u = vb::Rnd();
    mChoiceValue[i] = DecimalScale * (c + WrongOffsets[i] + JitterFlag * i * (0.5 - u));
  }
  if (std::floor(c) == c)
    for (int i = 2; i <= 5; ++i)
      mChoiceValue[i] = RoundingUnit * std::floor(mChoiceValue[i] / RoundingUnit);
  if (std::abs(c) < 1) mChoiceValue[3] -= std::floor(mChoiceValue[3]);

  if (ProbabilitySwitch >= 0.1) {
    for (int i = 2; i <= 5; ++i) {
      double& v = mChoiceValue[i];
      v = std::abs(v);
      if (v > 1) v = 1 / v;
      if (v == 0) v = 1.0 / i;
    }
  }
  ProbabilitySwitch = 0;
  if (PositiveSwitch >= 0.1) {
    for (int i = 2; i <= 5; ++i) {
      double& v = mChoiceValue[i];
      v = std::abs(v);
      if (v == 0) v = i;
    }
  }
  if (ReciprocalSwitch >= 0.1) {
    for (int i = 2; i <= 5; ++i)
      if (std::abs(mChoiceValue[i]) > 1) mChoiceValue[i] = 1 / mChoiceValue[i];
    ReciprocalSwitch = 0;
  }
  PositiveSwitch = 0;
}
