#pragma once

// Problem type 26, "Number Bases": convert a number written in one base into another, or add two
// numbers written in one base. Bases are named (hexadecimal, octal, binary, decimal) or written
// as "base" and a number up to 21; digits above 9 are letters. Every choice is a number in the
// asked base; about one problem in seven has "None of the above" right. The explanation is the
// stored number-base lesson.

#include <array>
#include <string>

#include "problems/cycle/problem_cycle.h"

class MODZEL08 : public ProblemCycle {
 public:
  MODZEL08();

 private:
  void InitTables() override;
  bool BuildProblem() override;
  void ShowProblem() override;
  void WriteExplanation() override;

  void BuildConversion();
  void BuildAddition();
  void MakeAnswersDistinct();
  void ShowBaseQuestion();

  std::array<std::string, 9> BaseTable{};  // 1..8: number and name of each named base
  std::array<int, 3> BaseValues{};         // 1..2
  std::array<std::string, 3> BaseTexts{};  // 1..2
  bool NamedBases = false;
  int MaxDigits = 5;
  std::string QuestionText;
};
