#pragma once

// MakeWrongChoices: four numeric distractors made from the right value. They stand at distinct
// whole-number distances (-9..9) from it, with a random fraction when the right value has more
// than two decimals, scaled down with a right value below 0.1, made non-negative while the
// positivity option is on, and finally made pairwise different by adding 10.

#include <array>

// The part of a module's state that MakeWrongChoices works on.
struct WrongChoiceState {
  std::array<double, 6> mCandidateValue{};  // 1 the right value (never changed), 2..5 distractors
  std::array<int, 6> mOffset{};             // 2..5
  double mScale = 1;
  int mJitter = 1;
  int mPositiveOnly = 0;  // a new problem sets it; every run clears it
};

// Fills mCandidateValue(2..5) from mCandidateValue(1). A retry (nextAction 1) keeps them.
void MakeWrongChoices(WrongChoiceState& c, int nextAction);
