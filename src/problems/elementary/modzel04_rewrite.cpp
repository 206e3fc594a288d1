// The rewriting engine of MODZEL04: one factor at a time is replaced by its two parts, so a list
// only grows and always keeps its value.

#include "display/routines.h"
#include "platform/vb.h"
#include "problems/elementary/modzel04.h"

// Step s of mSteps: one of the first s + 1 places holding a factor is drawn, the factors from
// there on move one place right, and the factor becomes its two parts. Shifting from mSteps + 1
// moves every factor; behind a list that began with two factors the end mark of the last step is
// the 0 that a new problem leaves in the question's lists.
void MODZEL04::RewriteStep(FactorList& list, int s) {
  int p = 0;
  do {
    p = static_cast<int>(vb::Int(vb::Rnd() * static_cast<float>(s + 1))) + 1;
  } while (list[p] == 0);
  for (int q = mSteps + 1; q >= p; --q) list[q + 1] = list[q];
  const int t = list[p + 1];
  list[p] = mTokenPart[t][1];
  list[p + 1] = mTokenPart[t][2];
}

// Token numbers follow the names' alphabetical order, so this puts the factors in name order.
void MODZEL04::SortFactors(FactorList& list) {
  for (int k = 1; k <= 10; ++k) {
    if (list[k] == 0) break;
    for (int m = k + 1; m <= 10; ++m) {
      if (list[m] == 0) break;
      if (list[k] > list[m]) SwapVariants(list[k], list[m]);
    }
  }
}

std::string MODZEL04::FactorText(const FactorList& term1, const FactorList& term2,
                                 bool showTerm2) const {
  std::string text;
  for (int i = 1; i <= 10 && term1[i] != 0; ++i) text += mTokenName[term1[i]] + mArgText;
  text += mJoinText;
  if (showTerm2)
    for (int i = 1; i <= 10 && term2[i] != 0; ++i) text += mTokenName[term2[i]] + mArgText;
  return text;
}

std::string MODZEL04::RatioText(const FactorList& list) const {
  std::string text;
  for (int i = 1; i <= 10 && list[i] != 0; ++i) text += mSideRatio[list[i]] + mRatioSuffix;
  return text;
}
