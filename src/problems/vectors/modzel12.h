#pragma once

// MODZEL12: problem type 17, vector applications. Vectors from the origin written as component
// pairs: pick the parallel pair, pick the perpendicular pair, or put three given vectors in order
// of magnitude. The choices are pairs of vectors or orders of the letters A, B and C.

#include <array>
#include <string>

#include "problems/cycle/problem_cycle.h"

class MODZEL12 : public ProblemCycle {
 public:
  MODZEL12();

 private:
  enum Variant { kParallel = 1, kPerpendicular = 2, kOrder = 3 };

  bool BuildProblem() override;
  void ShowProblem() override;
  void WriteExplanation() override;

  void DrawComponent(int i);
  void DrawSecondComponent(int i);
  void DrawGivenVectorsWithoutTies();
  void MakeComponentTexts();
  void MakePairs();
  void MakeOrders();
  double ShownPairProduct(int k) const;
  double RoundingReach(int k) const;
  bool PairLooksRight(int k) const;
  std::string FirstVectorText(int p) const;
  std::string SecondVectorText(int p) const;
  void ExplainPairs();
  void ExplainOrder();

  int mVariant = kParallel;
  // Pair k (1..5): first vector (entries 2k-1, 2k) and second vector (the same entries of the
  // second table); in the order question pairs 1..3's first vectors are A, B, C.
  std::array<float, 11> mFirstComponents{};
  std::array<float, 11> mSecondComponents{};
  // Cross (parallel) or dot (perpendicular) product of pair k as its shown numbers give it, 0 for
  // the correct pair; in the order question the lengths of A, B, C.
  std::array<double, 6> mPairValues{};
  std::array<std::string, 11> mFirstComponentTexts{};
  std::array<std::string, 11> mSecondComponentTexts{};
  std::array<std::string, 4> mGivenVectors{};
  std::string mOrderFrom, mOrderTo;
};
