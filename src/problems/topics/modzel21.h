#pragma once

// Problem type 25, "Truth Tables": a proposition s = (p c1 q) c0 (q c2 r) whose connectives are
// drawn from AND, OR, IMPLIES and NOT (NOT acts on the statement before it alone). The screen
// shows the proposition, the table of the eight cases with the row s still open and a box that
// explains the symbols; the boxes offer rows of eight truth values. One problem in five has "None
// of the above" right. The explanation is the stored truth-table card.

#include <string>

#include "problems/cycle/problem_cycle.h"

class MODZEL21 : public ProblemCycle {
 public:
  MODZEL21();

  enum Connective { kAnd = 1, kOr = 2, kImplies = 3, kNot = 4 };

 private:
  bool BuildProblem() override;
  void ShowProblem() override;
  void WriteExplanation() override;
  std::string CandidateText(int slot) override;

  static std::string ConnectiveText(int connective);
  static std::string PartText(const std::string& first, int connective, const std::string& second);
  void EvaluateConnective(int connective, int firstColumn, int secondColumn, int result);
  void BuildRows();
  void PrintProposition() const;

  // Positions 1-8 p, 9-16 q, 17-24 r for the cases 1..8 ("1" true, "0" false); the evaluation
  // overwrites 9-32 and leaves s in 9-16.
  std::string TruthColumns;
  int LeftConnective = kAnd;
  int RightConnective = kAnd;
  int MainConnective = kAnd;
  std::string PropositionText;
};
