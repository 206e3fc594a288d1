#pragma once

// Problem type 23, "Probability": a number of dimes is flipped, the face of the first one is
// known, and the question asks for the probability of a number of heads and tails among all of
// them, which is the binomial probability of the other dimes. The boxes show probabilities to
// five decimals; about one problem in seven has "None of the above" right.

#include <array>
#include <string>

#include "problems/cycle/problem_cycle.h"

class MODZEL05 : public ProblemCycle {
 public:
  MODZEL05();

  // A probability as the boxes show it: rounded to five decimals as a plain decimal ("0.03125",
  // "0.00006", "1"); a value that those five decimals would show as 0 although it is not keeps
  // three significant digits instead ("0.00000381"). ProbabilityAsExplained is the same digits
  // without the zero before the point.
  static std::string ProbabilityText(double value);
  static std::string ProbabilityAsExplained(double value);

 private:
  bool BuildProblem() override;
  void ShowProblem() override;
  void WriteExplanation() override;
  std::string NumberText(double value) override;
  bool ChoicesStandApart() const;

  int mT = 5;          // the dimes after the first
  int FirstFace = 1;   // 1 head, 2 tail
  std::array<int, 3> FaceCounts{};  // 1 heads, 2 tails among the T dimes after the first
  std::array<std::string, 3> CoinFaces{};
  std::array<std::string, 3> ProbabilityTexts{};
  bool mNoneRight = false;  // box E is right; kept when a refused problem is replaced
};
