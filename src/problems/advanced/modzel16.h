#pragma once

// MODZEL16: problem type 15, comprehensive identities. A simple expression (cosA) is rewritten
// with one or two identities of the table into a longer one; the student picks the choice
// equivalent to it. The distractors are the simple forms of other groups, and the explanation
// undoes the rewriting step by step.

#include <array>
#include <string>

#include "problems/advanced/identity_table.h"
#include "problems/cycle/problem_cycle.h"

class MODZEL16 : public ProblemCycle {
 public:
  MODZEL16();

  // An expression or candidate as the screen shows it: one half as the font's sign, squares as
  // "^2^" pairs.
  static std::string DisplayForm(const std::string& expression);

 private:
  struct Scaling {
    bool on = false;
    char letter = 'A';
    std::string coefficientText;
    double factor = 1;
  };

  void InitTables() override;
  bool BuildProblem() override;
  void ShowProblem() override;
  void WriteExplanation() override;
  std::string MapBoxCodes(const std::string& text) override { return DisplayForm(text); }

  void RewriteStep(int r);
  bool ReplaceInPrevious(int r, const std::string& pattern, const std::string& replacement);
  void DrawCandidates();
  void NormalizeCandidates();
  void ScaleEverything();
  bool OtherSignShown() const;
  void PreparePieces();
  int ComposeExplanation();

  std::string SimpleForm(int group) const { return mIdentityTable[SimpleFormEntry(group)]; }
  std::string Normalized(const std::string& text) const {
    return NormalizePowers(text, mIdentityTable, mProductGroupUsed);
  }
  std::string Scaled(const std::string& text) const {
    return ScaleAngleLetter(text, mScaling.letter, mScaling.coefficientText, mScaling.factor);
  }

  IdentityTable mIdentityTable;
  std::string mArgument = "A";
  int mProductGroupUsed = 0;
  int mFirstGroup = 0;
  int mStepCount = 1;
  int mShownStep = 1;
  std::array<std::string, 11> mExpressions;
  std::array<std::string, 11> mStepPatterns;
  std::array<std::string, 11> mStepReplacements;
  Scaling mScaling;
  int mPiecesPrepared = 0;
  std::array<std::string, 20> mExplanationText;
};
