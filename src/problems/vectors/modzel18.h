#pragma once

// MODZEL18: problem type 21, properties of exponents and logarithms. A simple expression (a
// letter, a logarithm, the logarithm of a quotient or a product, a power, the number 1) is
// rewritten once or twice by forms equal to it, and the student picks the simple expression the
// result equals, or "None of the above". Expressions are held in the level mark-up of
// modzel18_layout.h and shown laid out in up to three rows.

#include <array>
#include <string>

#include "problems/cycle/problem_cycle.h"

class MODZEL18 : public ProblemCycle {
 public:
  MODZEL18();

 private:
  void InitTables() override;
  bool BuildProblem() override;
  void ShowProblem() override;
  void WriteExplanation() override;
  void FillAnswerBoxes(const BoxTexts& texts) override;

  // ---- building (modzel18_build.cpp) ----
  void RunPass(int k);
  int ThinFamilySix();
  void ChooseForm(int family, int pass, std::string& pattern, std::string& form);
  // False when the pattern does not occur in the previous step.
  bool Substitute(int family, int pass, const std::string& pattern, const std::string& form);
  void StripOuterBrackets();
  void BuildCandidates();
  void LayOutSteps();
  std::string ReplaceStartLetter(std::string text) const;

  // ---- showing ----
  void PrintQuestionRows();
  void PrintBoxRows(int box, const std::string& laidOut);

  std::array<std::string, 24> ExpressionTemplates{};  // 1..23
  std::string mStartLetter = "X";
  int mPassCount = 1;
  std::array<std::string, 11> ExpressionSteps{};  // 0 the start (the correct answer), k after pass k
  int mQuestionStep = 1;
  std::array<std::string, 11> mStepMarkup{};  // the mark-up of the steps that were laid out
  int mCorrectSlot = 1;  // 1..5 after the exchange; 5 is "None of the above"
};
