#pragma once

// MODZEL01: right-triangle trigonometry (type 2) and elementary identities I (type 3). Every
// problem shows the right triangle ABC, right angle at C, beside the question. Type 3 asks which
// expression equals one of the six functions of angle A (text answers); type 2 asks for a side
// from the other two (Pythagorean question) or from one side and a ratio (ratio question).

#include <array>
#include <string>

#include "problems/cycle/problem_cycle.h"

namespace vb {
class PictureBox;
}

class MODZEL01 : public ProblemCycle {
 public:
  MODZEL01();

 private:
  enum QuestionKind { kIdentity = 1, kPythagorean = 2, kRatio = 3 };

  void InitTables() override;
  bool BuildProblem() override;
  void ShowProblem() override;
  void WriteExplanation() override;
  bool IsCorrectAnswerText(const std::string& shown) override;

  void DrawIdentityCandidates();
  void DrawTriangleSides();
  void SetPythagoreanCandidates();
  void SetRatioCandidates();
  void PrintQuestion();
  void DrawRightTriangle();
  // The triangle's lines and labels in a figure box whose scale is set; print writes a label.
  void DrawTriangleFigure(vb::PictureBox& box, void (*print)(double, double, const std::string&));
  void WriteKindExplanation();

  static std::string SideLetter(int side);

  // mEquivalentForms(row, form): six equal expressions of each function of angle A.
  std::array<std::array<std::string, 7>, 7> mEquivalentForms{};
  std::array<std::array<int, 3>, 15> mLegPairs{};  // (1..14, 1..2)

  int mFunctionRow = 0;
  int mQuestionForm = 0;
  int mExcludedForm = 0;
  int mAnswerForm = 0;
  std::array<double, 4> mSide{};             // 1 a (BC), 2 b (AC), 3 c (AB)
  std::array<std::string, 4> mSideLabel{};   // a letter or the length, beside each side
  std::array<std::array<double, 7>, 3> mRatio{};
  int mFirstSide = 0;
  int mSecondSide = 0;
  int mAngleForm = 0;
  int mQuestionKind = 0;
};
