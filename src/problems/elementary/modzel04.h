#pragma once

// MODZEL04: problem types 7 and 9, identities made by rewriting. A function is replaced by the
// product of the two functions whose product it is (sin = cos tan, ...), step after step, so
// that the student has to simplify: either a sum of products back to the short expression it came
// from, or a rewritten sum (difference) of two squares back to 1. Nothing is ever cancelled.

#include <array>
#include <string>

#include "problems/cycle/problem_cycle.h"

class MODZEL04 : public ProblemCycle {
 public:
  MODZEL04();

  // A factor list: entries from 1 on are function tokens 1..6, up to the first 0.
  using FactorList = std::array<int, 11>;

 private:
  void InitTables() override;
  bool BuildProblem() override;
  void ShowProblem() override;
  void WriteExplanation() override;
  std::string MapBoxCodes(const std::string& text) override;

  // ---- building (modzel04_build.cpp) ----
  void CopyTokenTable();
  void BuildProductProblem();
  void BuildProductChoices();
  void BuildPythagoreanProblem();
  void DrawSamples();
  void StartChoicesFromBase(int rows);
  void MakeDistractors();
  bool SecondTrueIdentity() const;
  bool SomeChoiceRepeatsASum() const;
  void MakeTexts();
  bool TextsFitTheScreen() const;

  // ---- rewriting (modzel04_rewrite.cpp) ----
  void RewriteStep(FactorList& list, int s);
  static void SortFactors(FactorList& list);
  std::string FactorText(const FactorList& term1, const FactorList& term2, bool showTerm2) const;
  std::string RatioText(const FactorList& list) const;

  // ---- explanation (modzel04_explain.cpp) ----
  void DrawIdentityTriangle();
  void ExplainProductProblem();
  void ExplainPythagoreanProblem();

  // The token table.
  std::array<std::string, 34> mTokenLiterals{};
  std::array<std::string, 11> mTokenName{};
  std::array<std::array<int, 3>, 11> mTokenPart{};
  std::array<std::string, 11> mSideRatio{};

  int mVariant = 0;   // 1 products, 3 Pythagorean
  int mSteps = 0;     // rewriting steps: 2 for type 7, 3 for type 9
  int mIdentity = 0;  // Pythagorean: the identity token 6 + mIdentity

  FactorList mTerm1{}, mTerm2{};  // the question's terms, rewritten and sorted
  // The expression before rewriting: 1, 2 the factors of term 1, 3, 4 those of term 2.
  FactorList mBaseFactors{};
  FactorList mFirstSample{};
  // Column j of the choice matrices: the factor lists of the two terms of choice j (1..5; the
  // explanation uses 9).
  std::array<FactorList, 11> mChoiceTerm1{}, mChoiceTerm2{};
  std::array<std::string, 11> mChoiceExpr{};
  std::string mQuestionExpr;
  std::string mArgText, mJoinText, mRatioSuffix;
  std::string mSideLetter;
};
