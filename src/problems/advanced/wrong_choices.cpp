/*
 * Builds the distractors in slots 2..5 from slot 1 in place, each stage working on what the one
 * before left: offsets, scale, jitter, sign fold, then the duplicate pass.
 */
#include "problems/advanced/wrong_choices.h"

#include <cmath>

#include "engine/contract.h"
#include "platform/vb.h"
#include "problems/cycle/random_sample.h"

void MakeWrongChoices(WrongChoiceState& c, int nextAction) {
  if (nextAction == kTryProblemAgain) return;
  const double a = c.mCandidateValue[1];
  c.mJitter = 1;
  c.mScale = 1;

  std::array<int, 101> pool{}, sample{};
  RandomSampleInto(19, 4, pool, sample);
  for (int i = 2; i <= 5; ++i) {
    c.mOffset[i] = sample[i - 1] - 10;
    if (c.mOffset[i] == 0) c.mOffset[i] = i;
  }

  // The last k with |a| below 10^-k sets the scale to 10^-(k+1). For a = 0.003, k = 1 gives 0.01
  // and k = 2 gives 0.001, so whole-number offsets shrink to steps of 0.001.
  if (a != 0)
    for (int k = 1; k <= 7; ++k)
      if (std::abs(a) < std::pow(10.0, -k)) c.mScale = std::pow(10.0, -(k + 1));

  // Two decimals at most: whole-number distances only.
  if (vb::Int(a * 100) == a * 100) c.mJitter = 0;

  for (int i = 2; i <= 5; ++i)
    c.mCandidateValue[i] = c.mScale * (a + c.mOffset[i] + c.mJitter * i * (0.5 - vb::Rnd()));

  if (std::abs(a) < 1) c.mCandidateValue[3] -= vb::Int(c.mCandidateValue[3]);

  if (c.mPositiveOnly == 1) {
    for (int i = 2; i <= 5; ++i) {
      c.mCandidateValue[i] = std::abs(c.mCandidateValue[i]);
      if (c.mCandidateValue[i] == 0) c.mCandidateValue[i] = i;
    }
  }
  c.mPositiveOnly = 0;

  // The scan restarts after each bump because a value raised by 10 can now equal another slot.
  // Slot 1 is never bumped.
  for (bool again = true; again;) {
    again = false;
    for (int i = 1; i <= 4 && !again; ++i)
      for (int j = i + 1; j <= 5 && !again; ++j)
        if (c.mCandidateValue[i] == c.mCandidateValue[j]) {
          c.mCandidateValue[j] += 10;
          again = true;
        }
  }
}
