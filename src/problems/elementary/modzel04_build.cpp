// The two variants of MODZEL04 and their choices: the product variant asks for the short
// expression a rewritten sum of products came from, the Pythagorean variant for the rewritten sum
// or difference of two squares that equals 1.

#include <algorithm>
#include <utility>

#include "platform/vb.h"
#include "problems/elementary/modzel04.h"

namespace {

// Every function as sin^i cos^j: (i, j) for the tokens cos, cot, csc, sec, sin, tan.
constexpr std::pair<int, int> kPowers[7] = {{0, 0},  {0, 1}, {-1, 1}, {-1, 0},
                                            {0, -1}, {1, 0}, {1, -1}};

// The value of a product of factors, as its powers of sin and cos: two products are equal as
// functions exactly when these are.
std::pair<int, int> TermValue(const MODZEL04::FactorList& list) {
  std::pair<int, int> v{0, 0};
  for (int i = 1; i <= 10 && list[i] != 0; ++i) {
    v.first += kPowers[list[i]].first;
    v.second += kPowers[list[i]].second;
  }
  return v;
}

}  // namespace

void MODZEL04::BuildProductProblem() {
  mArgText = " \x81 ";
  mJoinText = "+ ";
  mRatioSuffix = " ";
  RandomSample(6, 2);
  for (int i = 1; i <= 2; ++i) mTerm1[i] = mBaseFactors[i] = mSample[i];
  if (vb::Rnd() < 0.5f) mTerm1[2] = mBaseFactors[2] = 0;
  RandomSample(6, 2);
  for (int i = 1; i <= 2; ++i) mTerm2[i] = mBaseFactors[i + 2] = mSample[i];
  if (vb::Rnd() < 0.5f) mTerm2[2] = mBaseFactors[4] = 0;
  if (vb::Rnd() < 0.5f) {
    mTerm2[1] = mBaseFactors[3] = 0;
    mJoinText.clear();
  }
  for (int s = 1; s <= mSteps; ++s) {
    RewriteStep(mTerm1, s);
    if (mTerm2[1] != 0) RewriteStep(mTerm2, s);
  }
  SortFactors(mTerm1);
  SortFactors(mTerm2);
}

// Every choice is the expression before rewriting; the distractors change the first factor of
// each term. The correct choice is shown sorted, as the question is.
void MODZEL04::BuildProductChoices() {
  do {
    DrawSamples();
    mCorrectIndex = static_cast<int>(vb::Int(vb::Rnd() * 5.0f)) + 1;
    StartChoicesFromBase(5);
    MakeDistractors();
  } while (SomeChoiceRepeatsASum());
  for (int j = 1; j <= 4; ++j) {
    SortFactors(mChoiceTerm1[j]);
    SortFactors(mChoiceTerm2[j]);
  }
}

void MODZEL04::BuildPythagoreanProblem() {
  mRatioSuffix = "\x91";
  mArgText = "\x91\x81 ";
  mIdentity = static_cast<int>(vb::Int(vb::Rnd() * 3.0f)) + 1;
  mJoinText = mTokenName[6 + mIdentity] + " ";
  for (int t = 1; t <= 9; ++t) mTerm1[t] = mTerm2[t] = mBaseFactors[t] = 0;
  mBaseFactors[1] = mTokenPart[6 + mIdentity][1];
  mBaseFactors[3] = mTokenPart[6 + mIdentity][2];
  do {
    DrawSamples();
    mCorrectIndex = static_cast<int>(vb::Int(vb::Rnd() * 5.0f)) + 1;
    StartChoicesFromBase(2);
    MakeDistractors();
  } while (SecondTrueIdentity() || SomeChoiceRepeatsASum());
  // Every choice, the correct one too, is rewritten with draws of its own.
  for (int j = 1; j <= 5; ++j) {
    for (int s = 1; s <= mSteps; ++s) {
      RewriteStep(mChoiceTerm1[j], s);
      RewriteStep(mChoiceTerm2[j], s);
    }
    SortFactors(mChoiceTerm1[j]);
    SortFactors(mChoiceTerm2[j]);
  }
}

// Two samples of five functions for the first factors of the distractors' two terms. Samples that
// exchange two functions between the same two places would make two distractors the same sum.
void MODZEL04::DrawSamples() {
  bool exchanged = false;
  do {
    RandomSample(6, 5);
    for (int i = 1; i <= 5; ++i) mFirstSample[i] = mSample[i];
    RandomSample(6, 5);
    exchanged = false;
    for (int k = 1; k <= 5; ++k)
      for (int m = k + 1; m <= 5; ++m)
        if (mFirstSample[k] == mSample[m] && mFirstSample[m] == mSample[k]) exchanged = true;
  } while (exchanged);
}

void MODZEL04::StartChoicesFromBase(int rows) {
  for (int k = 1; k <= rows; ++k) {
    for (int j = 1; j <= 5; ++j) {
      mChoiceTerm1[j][k] = k > 2 ? 0 : mBaseFactors[k];
      mChoiceTerm2[j][k] = k > 2 ? 0 : mBaseFactors[k + 2];
    }
  }
}

// The first factor of each term of a distractor is the next function of its sample that differs
// from the correct choice's.
void MODZEL04::MakeDistractors() {
  int a = 0;
  int b = 0;
  for (int j = 1; j <= 4; ++j) {
    if (j == mCorrectIndex) continue;
    do ++a;
    while (mFirstSample[a] == mChoiceTerm1[mCorrectIndex][1]);
    mChoiceTerm1[j][1] = mFirstSample[a];
    do ++b;
    while (mSample[b] == mChoiceTerm2[mCorrectIndex][1]);
    mChoiceTerm2[j][1] = mSample[b];
  }
}

// A distractor that is itself a Pythagorean identity with the problem's operator.
bool MODZEL04::SecondTrueIdentity() const {
  for (int j = 1; j <= 5; ++j) {
    const int first = mChoiceTerm1[j][1];
    const int second = mChoiceTerm2[j][1];
    if (mIdentity == 1) {
      if (first == mBaseFactors[3] && second == mBaseFactors[1]) return true;
    } else if (first == mTokenPart[11 - mIdentity][1] && second == mTokenPart[11 - mIdentity][2]) {
      return true;
    }
  }
  return false;
}

// Two choices that are the same sum of equal terms, the terms in either order (cos + sin beside
// sin + cos, or sec + cos tan beside sin + csc tan): they are equal in value, so a distractor
// could equal the correct choice. The choices are 1-4 and the correct one (5 when no box shows
// it; otherwise column 5 is unused).
bool MODZEL04::SomeChoiceRepeatsASum() const {
  const bool secondShown = mVariant == 3 || mBaseFactors[3] != 0;
  const bool eitherOrder = mJoinText == "+ ";
  const int last = mCorrectIndex == 5 ? 5 : 4;
  for (int j1 = 1; j1 <= last; ++j1) {
    for (int j2 = j1 + 1; j2 <= last; ++j2) {
      std::pair<int, int> a[2] = {TermValue(mChoiceTerm1[j1]), TermValue(mChoiceTerm2[j1])};
      std::pair<int, int> b[2] = {TermValue(mChoiceTerm1[j2]), TermValue(mChoiceTerm2[j2])};
      if (!secondShown) {
        if (a[0] == b[0]) return true;
        continue;
      }
      if (eitherOrder) {
        std::sort(a, a + 2);
        std::sort(b, b + 2);
      }
      if (a[0] == b[0] && a[1] == b[1]) return true;
    }
  }
  return false;
}
