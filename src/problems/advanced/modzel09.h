#pragma once

// MODZEL09: problem types 11 (law of sines and cosines) and 12 (the same as plane stories).
// Every problem is a triangle with four elements taking part: two sides of 1 to 9, an angle of
// 1 to 178 degrees, and a fourth element that follows by the law of cosines (mVariant 1: sides
// 1, 2, 3 and the angle 4 opposite side 3) or by the law of sines (mVariant 2: sides 1, 2 and the
// angles 3 and 4 opposite them). Three are given, one is asked for; the boxes hold numbers, and a
// side next to the given angle found by the law of cosines may have two answers ("r1 or r2").

#include <array>
#include <cstddef>
#include <string>

#include "problems/advanced/wrong_choices.h"
#include "problems/cycle/problem_cycle.h"

class MODZEL09 : public ProblemCycle, private WrongChoiceState {
 public:
  MODZEL09();

 private:
  void InitTables() override;
  bool BuildProblem() override;
  void ShowProblem() override;
  void WriteExplanation() override;

  // Building (modzel09.cpp).
  void BuildTriangle();
  void NameTriangleParts();
  void ChooseGivenAndUnknown();
  void BuildGivenTexts();
  bool TwoRootsAnswer();
  void MakeCandidateTexts();
  bool UnknownAngleHasTwoAnswers() const;
  bool ADistractorLooksRight() const;
  void PlacePairTexts();

  // The plane story of type 12 (modzel09_story.cpp).
  void BuildPlaneStory();
  void PrintPlaneStory();

  // The question and the figure (modzel09_show.cpp).
  void PrintTriangleQuestion();
  void DrawTriangleFigure();

  // The explanation (modzel09_explanation.cpp).
  void BuildExplanationLines();
  void PrintExplanationLines();

  std::array<std::string, 11> TriangleNameTable{};  // 1..10

  // The four elements, 1..4.
  std::array<double, 5> mElementValue{};
  std::array<std::string, 5> mElementName{};
  std::array<std::string, 5> mValueText{};
  std::array<std::string, 5> mGivenText{};
  std::array<int, 5> mElementOrder{};  // 1..3 given, 4 the unknown
  double mCosB = 0;                    // cosine of the drawn angle

  int mVariant = 1;      // 1 law of cosines, 2 law of sines
  int mWordProblem = 0;  // 1 for type 12

  bool mQuadratic = false;
  std::array<double, 3> mRoot{};  // 1..2
  int mRootRejected = 0;
  bool mPairAnswer = false;               // the answer is both roots
  std::array<double, 6> mFirstList{};     // the candidates of the first root, 1..5

  std::string mAnswerText;

  std::string mIntroText;
  std::array<std::string, 7> mQuestionLine{};  // 1..6
  std::string mAirport;
  std::string mAirportPoint;
  std::array<std::string, 3> mPointName{};  // 1..2, law-of-sines stories

  std::array<std::string, 20> mExpLine{};  // 1..19
  int mExpLineCount = 0;
  std::string mLetText;
  std::array<std::string, 3> mRootText{};  // 1..2
};

// The roots of the law of cosines solved for a side next to the angle: x^2 - 2 xs cosB x +
// (xs^2 - x3^2) = 0, where xs is the other side next to the angle and x3 the side facing it.
// The larger root first; a discriminant below zero only through rounding counts as zero.
std::array<double, 3> LawOfCosinesRoots(double xs, double x3, double cosB);

// An angle found from its sine (whole degrees) has a second answer, its supplement, when the
// supplement also fits beside the other known angle and is not the angle itself.
bool SupplementAlsoFits(double angle, double otherAngle);

// Where the boxes of a two-root problem print their texts: at textX, or one cell further left
// when the longest text (in cells) would run past a box boxWidth pixels wide. The longest texts
// (" 13 or -10.5818", 15 cells) need it in the narrower boxes of type 11; every text begins with a
// blank, which then falls beside the letter disc, and the numbers end inside the box.
int PairTextX(int textX, int boxWidth, size_t longestText);

// The number text of the module: a blank before a number that is not negative, no zero before
// the decimal point, no trailing zeros (" 5", " .0175", "-1.5").
std::string Modzel09NumberText(double value);
