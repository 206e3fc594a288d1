#pragma once

// MODZEL06: problem type 16, vector definitions. Two plane vectors U and V with small whole
// components; the student finds a multiple of their sum or difference, the norm of their cross
// product or their dot product, the quadrant of a multiple of their sum or difference, or the
// vector V that gives a stated sum or difference.

#include <array>
#include <string>

#include "problems/cycle/problem_cycle.h"

class MODZEL06 : public ProblemCycle {
 public:
  MODZEL06();

 private:
  enum QuestionKind { kSumOrDifference = 1, kProduct = 2, kQuadrantOrUnknown = 3 };
  enum QuestionForm { kFindXY = 1, kQuadrant = 2 };

  void InitTables() override;
  bool BuildProblem() override;
  void ShowProblem() override;
  void WriteExplanation() override;
  bool IsCorrectAnswerText(const std::string& shown) override;

  void DrawComponents();
  void ScaleComponents();
  void BuildProducts();
  void BuildPairTexts();
  void RemoveBlanks();
  bool SeparateEqualTexts();
  void ChooseQuadrant();

  void PrintFigureSentence();
  void PrintSumQuestion();
  void PrintProductQuestion();
  void PrintQuadrantQuestion();
  void PrintUnknownQuestion();
  void DrawVectorAxes();
  void DrawVectorLines();

  std::string ResultLine() const;
  std::string PairResultLine() const;
  std::string ProductResultLine() const;

  bool IsQuadrantQuestion() const {
    return mQuestionKind == kQuadrantOrUnknown && mQuestionForm == kQuadrant;
  }
  bool IsUnknownQuestion() const {
    return mQuestionKind == kQuadrantOrUnknown && mQuestionForm == kFindXY;
  }
  // The second vector as the operation uses it: V for a sum, -V for a difference.
  int SignedX2() const { return mVectorOperation == 1 ? mX2 : -mX2; }
  int SignedY2() const { return mVectorOperation == 1 ? mY2 : -mY2; }

  std::array<std::string, 4> mScaleWords{};  // 1..3

  int mQuestionKind = kSumOrDifference;
  int mQuestionForm = kFindXY;
  int mVectorOperation = 1;  // 1 sum (or cross product), 2 difference (or dot product)
  int mBoxEDraw = 1;         // 5 makes "None of the above" right
  int mScalar = 1;

  int mX1 = 1, mY1 = 1, mX2 = 1, mY2 = 1;  // as the question uses them (scaled where it is)
  int mFigureX1 = 1, mFigureY1 = 1, mFigureX2 = 1, mFigureY2 = 1;  // never scaled

  std::string mUText, mVText;
  std::string mScaleText, mOpenBracket, mCloseBracket;
  std::string mOperationWord;
  std::string mSavedCorrectText;  // the correct pair or numeral, without blanks
  double mSavedCorrectValue = 0;
};
