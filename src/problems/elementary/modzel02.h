#pragma once

// MODZEL02: signs of functions (type 4), quadrants of angles (type 5) and radian and degree
// measure (type 6). Sign and quadrant answers are texts in four boxes in the order of the
// quadrants; angles are numbers in shuffled boxes with "None of the above".

#include <array>
#include <string>

#include "problems/cycle/problem_cycle.h"

class MODZEL02 : public ProblemCycle {
 public:
  MODZEL02();

 private:
  void InitTables() override;
  bool BuildProblem() override;
  void ShowProblem() override;
  void WriteExplanation() override;
  bool IsCorrectAnswerText(const std::string& shown) override;

  void DrawAll();
  void BuildSigns();
  void WorkOutAngle();
  void BuildDegreeQuadrant();
  void BuildRadianQuadrant();
  void BuildMeasure();
  void UseTextCandidates();
  void UseNumericCandidates();
  std::string QuestionText() const;
  void DrawQuadrantAxes();
  void WriteSignsExplanation();
  void DrawSignTable();
  void WriteQuadrantExplanation();
  void WriteMeasureExplanation();

  // The module's own pi, eight decimals.
  static constexpr double kPi = 3.14159265;
  // A shown value as the questions write it: "X", or rounded to four decimals ("0.5236").
  static std::string ShownNumber(const std::string& text);
  // 1..4, or 0 for an angle on an axis.
  static int QuadrantOfDegrees(double degrees);

  std::array<std::string, 7> mFunctionName{};  // 1..6
  std::array<std::string, 5> mQuadrantName{};  // 1..4
  std::array<std::array<std::string, 5>, 4> mSign{};  // (row 1..3, quadrant 1..4)

  int mFunction1 = 0;
  int mQuadrant = 0;
  int mForm = 0;
  int mAngleDraw = 0;
  int mRadianVariant = 0;
  int mFunction2 = 0;
  int mNoneDraw = 0;
  int mRow1 = 0;
  int mRow2 = 0;
  double mDegrees = 0;
  double mRadians = 0;
  std::string mDegreeText, mRadianText;
  std::string mDegreeShown, mRadianShown, mQuadrantShown;
  std::string mSignsShown;
  bool mDegreeKnown = false;
  int mQuestionWidth = 22;
};
