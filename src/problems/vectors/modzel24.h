#pragma once

// Problem type 20, complex numbers: a + bi with whole a and b drawn at random, shown as a red line
// in a small figure. Two of five quantities (a, b, the modulus, the cosine and the sine of the
// direction angle) are given; the student finds one of the other three (variant 1, numbers) or
// the trigonometric form of a + bi (variant 2, texts).

#include <array>
#include <string>

#include "problems/cycle/problem_cycle.h"

class MODZEL24 : public ProblemCycle {
 public:
  MODZEL24();

 private:
  void InitTables() override;
  bool BuildProblem() override;
  void ShowProblem() override;
  void WriteExplanation() override;
  std::string MapBoxCodes(const std::string& text) override;
  bool AcceptShownBoxes(const BoxTexts& texts, const std::string& correctLetter) override;

  void AskForQuantity();
  void AskForTrigForm();
  void DrawComplexFigure();
  double ReducedAngle(double q) const;
  std::string FormText(double modulus, double angle) const;

  // The range of a value that the shown data leave open.
  struct Range {
    double lo = 0, hi = 0;
    bool Holds(double shown) const;
  };
  // The ranges of the asked quantity (variant 1) or of the modulus and the direction angle
  // (variant 2) over every a + bi in the figure's quadrant whose given quantities show as given.
  // False when the given quantities leave a range without bound.
  bool ShownDataRanges(Range& first, Range& second) const;

  std::array<std::string, 6> QuantityLabels{};  // 1 a, 2 b, 3 |a + bi|, 4 cos theta, 5 sin theta
  int Variant = 1;  // 1 a quantity is asked, 2 the trigonometric form
  int A = 1, B = 1;
  std::array<double, 6> QuantityValues{};
  int AskedQuantity = 1, GivenQuantity1 = 2, GivenQuantity2 = 3;
  int QuadrantIndex = 0;
  double CorrectValue = 0;
  std::array<std::string, 7> FormTexts{};  // 1..5 the candidates, 6 the correct one
  // Modulus and angle behind each of FormTexts 1..5, exchanged along with them.
  std::array<double, 6> FormModulus{}, FormAngle{};
};
