#pragma once

// Problem type 22, "Permutations and Combinations": how many ordered lines of r of n numbered
// objects (nPr), how many groups of r of them (nCr), how many ways to pick one object from each of
// two to four groups, or how many distinct arrangements a sequence of letters with repeats has.
// The answer is a whole number; about one problem in seven has "None of the above" right.

#include <array>
#include <string>

#include "problems/cycle/problem_cycle.h"

class MODZEL17 : public ProblemCycle {
 public:
  MODZEL17();

 private:
  void InitTables() override;
  bool BuildProblem() override;
  void ShowProblem() override;
  void WriteExplanation() override;

  void BuildOrderedOrGroups();  // variants 1 and 4
  void BuildPickOneOfEach();    // variant 2
  void BuildLetterSequence();   // variant 3
  void MakeWrongChoices();
  static double Factorial(int m);  // 1 x 2 x ... x m; 1 for m = 0

  void ExplainOrderedOrGroups();
  void ExplainPickOneOfEach();
  void ExplainLetterSequence();

  std::array<std::string, 8> PermutationNouns{};  // 1..7

  int mN = 3, mR = 2;
  int mVariant = 1;
  std::array<std::string, 11> QuestionLines{};  // 1..2 used
  double OtherCount = 0;
  std::string AnswerText;  // the true answer in spaced form, taken before any box-E move

  std::string mPlural;                       // variants 1 and 4
  int mGroups = 0;                           // k of variant 2
  std::array<std::string, 5> mItems{};       // 1..k: "car(s)"
  std::array<int, 5> mItemCounts{};          // 1..k
  std::string mLetters;                      // variant 3: the sequence
  int mLetterCount = 0;                      // L
  std::array<std::string, 5> mLetterOf{};    // 1..4: the four consecutive capitals
  std::array<int, 5> mLetterCounts{};        // 1..4

  // MakeWrongChoices' working values.
  std::array<double, 6> WrongOffsets{};  // 2..5
  double DecimalScale = 1;
  double JitterFlag = 1;
  double RoundingUnit = 0;
  double PositiveSwitch = 0;
  double ProbabilitySwitch = 0;
  double ReciprocalSwitch = 0;
};
