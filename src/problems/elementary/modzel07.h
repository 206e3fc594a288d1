#pragma once

// MODZEL07: trigonometric graph problems (types 8 and 10). The student sees the graph of
// Y = A f(BX + C) and picks the equation that draws it among four. Type 8 asks Y = fX (variant 1)
// or Y = A fX (variant 4), type 10 Y = A fBX (variant 2) or Y = A f{BX + C} (variant 3).
//
// Candidate rows 1..8 of one function: row 1 is the right equation, the others change the
// amplitude to its reciprocal, B to its reciprocal and the sign of A (see FillCandidateRows).
// Choice 2 is a row of the same function, choices 3 and 4 rows of its partner (cos-sin, sec-csc,
// tan-cot). Duplicates are repaired by building the choices again (Redraw), which also happens
// when a wrong choice, written differently, draws the very graph shown.

#include <array>
#include <string>

#include "problems/cycle/problem_cycle.h"
#include "problems/elementary/function_graph.h"

class MODZEL07 : public ProblemCycle {
 public:
  MODZEL07();

 private:
  void InitTables() override;
  bool BuildProblem() override;
  void ShowProblem() override;
  void WriteExplanation() override;
  bool Redraw() override;

  // ---- drawing a new problem (modzel07.cpp) ----
  // Int(n * r) + k with r one single-precision draw.
  static int Draw(int n, int k);
  // The number text of shown (" 2.61799", "-8"), with a further blank in front when value is
  // negative, so that it reads "is -8" after "is".
  static std::string SpacedNumberText(double shown, double value);
  void DrawVariant();
  void FillRandomDigits();
  void FormatParameters();
  void BuildDisplacementTexts();
  void DrawPeriodAndInversion();
  void DrawPhase();
  // The choices may be shown: no wrong one draws the graph, the amplitude the explanation quotes
  // is there, no choice is too long. False: draw a new problem.
  bool ChoicesFit();
  FunctionGraphInputs GraphInputs() const;

  // ---- the choices (modzel07_choices.cpp) ----
  void BuildChoices();
  void FillCandidateRows();
  void BuildEquations();
  void BuildEquation(int k);
  GraphEquation RowEquation(int k) const;
  GraphEquation DrawnEquation() const;
  bool AWrongChoiceDrawsTheGraph() const;

  // ---- the explanation (modzel07_explanation.cpp) ----
  int CollectExplanationTexts();
  std::string ValueAtZeroText() const;
  std::string GeneralForm() const;

  // 1..6: cos, sin, sec, csc, tan, cot.
  std::array<std::string, 7> GraphFunctionNames{};

  int mSign = 1;
  int mVariant = 1;
  int mFunction = 1;
  std::array<int, 5> mFunctionSample{};
  std::array<double, 5> mParameters{};  // 1 a, 2 B, 3 p, 4 q
  double mHalfFactor = 0.5;
  // mParameterTexts(k, 1..5): amplitude, B, p, q, displacement, for the candidate rows 1..8.
  std::array<std::array<std::string, 6>, 9> mParameterTexts{};
  std::string mDrawnBText;
  std::array<std::string, 9> mSignTexts{};
  std::array<int, 9> mDisplacementSigns{};
  std::array<std::string, 9> mDisplacementSignTexts{};
  double mPhase = 0;
  std::array<std::string, 9> mEquations{};

  // The function the rows are being built for (mFunction, then its partner), and its brackets.
  int mRowFunction = 1;
  std::string mOpenBracket, mCloseBracket;
  std::string mRightEquation;                    // choice 1 as first built for the problem
  std::array<GraphEquation, 5> mChoiceEquations{};  // what each choice draws

  std::string mPeriodText;
  std::array<std::string, 3> mPeriodPointTexts{};
  std::string mPeriodCoefficientText;
  std::string mDisplacementValueText;
  // The right equation's parts as the explanation quotes them: 1 sign, 2 amplitude, 3 function
  // name, 4 displacement, 5 B, 6 displacement sign. Filled by the first equation built for each
  // problem (variant 1 builds none and quotes none).
  std::array<std::string, 7> mExpFields{};
  int mExpFieldsSet = 0;

  std::array<std::string, 20> mExpText{};
  int mExpNegated = 0;
};
