#pragma once

// Problem type 14, "Identities: Trigonometric": which expansion in sines and cosines of A and B
// equals a question such as -sin[-(A-B)] or cos(-A+B). The right expansion comes from a table of
// signs per function and argument shape and is then disguised by sign changes that keep its value;
// the wrong ones carry one sign error or expand the other function. About one problem in seven
// leaves the right one out and makes "None of the above" right.

#include <array>
#include <string>

#include "problems/cycle/problem_cycle.h"

class MODZEL15 : public ProblemCycle {
 public:
  MODZEL15();

 private:
  void InitTables() override;
  bool BuildProblem() override;
  void ShowProblem() override;
  void WriteExplanation() override;

  void StartPass();
  void SineStep(int slot);
  void CosineStep(int slot);
  void ReadSignBlock(int base);
  std::string BuildExpansion(const std::string& firstFunction, const std::string& thirdFunction) const;
  void BuildQuestion();
  void MirrorShape();
  void ToggleTermSign(int k);
  void ToggleArgSign(int k);
  std::string IdentityStatement(const std::string& x, const std::string& y) const;

  // Entries 1..68: a sine section (1..34) and a cosine section (35..68), each two markers and
  // four blocks of eight, one block per argument shape.
  std::array<std::string, 69> ExpansionSignTable{};

  int mShape = 1;     // 1 (A-B), 2 (A+B), 3 (-A+B), 4 (-A-B)
  int mFunction = 1;  // 1 sine, 2 cosine
  // Pairs 1..4 of the block last read: sign of A and of B in the question's argument, sign of the
  // first product and the operator between the products.
  std::array<std::string, 5> mTermSign{};
  std::array<std::string, 5> mTermSignAlt{};
  // 1: leading minus of the question, 2: minus of a negated argument, 3..6: the signs in front of
  // A, B, A, B inside the four factors of an expansion.
  std::array<std::string, 7> mArgSign{};
  std::array<std::string, 7> mArgSignAlt{};
  std::array<std::string, 9> mExpansions{};  // 1 right, 2..4 one sign error, 5..8 other function
  std::string mQuestionText;
  int mCosineNegated = 0;
  std::array<std::string, 7> mExpText{};  // 1..6
};
