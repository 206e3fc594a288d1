#pragma once

// Problem type 13, "Identities: Angle Addition, Subtraction": which answer choice equals the
// cosine or sine of A + B, where A is an odd multiple of 45 degrees and B a multiple of 30 that is
// not one of 90. The choices are the sum formulas written with the exact values of the special
// angles or with the angles themselves; about one problem in seven has "None of the above" right.

#include <array>
#include <string>

#include "problems/cycle/problem_cycle.h"

class MODZEL11 : public ProblemCycle {
 public:
  MODZEL11();

 private:
  void InitTables() override;
  bool BuildProblem() override;
  void ShowProblem() override;
  void WriteExplanation() override;
  bool IsCorrectAnswerText(const std::string& shown) override;
  void FillAnswerBoxes(const BoxTexts& texts) override;

  // The signs of the last group of three that the walk reads: cosine, sine, sine of the negated
  // angle (entries of SpecialAngleSigns).
  struct SignGroup {
    std::string cosine, sine, negatedSine;
  };
  SignGroup SignsOfA() const;
  SignGroup SignsOfB() const;
  void BuildCandidates();
  void Arrange();
  std::string ExpansionFormulaLines(int k) const;

  // Entries 1..25; entry 0 stays empty. "" is a positive sign, "-" a negative one.
  std::array<std::string, 26> SpecialAngleSigns{};

  int mN = 1;            // A = 45 n
  int mM = 1;            // B = 30 m
  int mFunction = 1;     // 1 cosine, 2 sine
  int mArrangement = 1;  // r: 1 or 2
  std::string mTextA, mTextB, mTextS;
  std::string mFunctionName = "cos";
  std::string mOtherFunctionName = "sin";
  std::string mCosA, mSinA, mCosB, mSinB;  // "(" sign value ")"
  double mValue = 0;                       // the asked function of S
  // The two texts that state the asked function of S (exact values, and with the angles).
  std::array<std::string, 2> mRightTexts{};

  std::array<std::string, 20> mExpParagraphs{};  // 1..6
};
