#include "problems/elementary/modzel04.h"

#include "display/lesson_markup.h"
#include "display/lesson_panel.h"
#include "engine/module_entries.h"
#include "platform/vb.h"

namespace {

// The longest question or choice the panel and the one-column boxes can show on one line.
constexpr int kLongestText = 37;

TypeSettings IdentityType(const std::string& type, int expLayout) {
  return {.type = type,
          .expLayout = expLayout,
          .expContentLines = 30,
          .expHeadingLines = 4,
          .expWrapWidth = 25,
          .boxes = {.choiceCount = 5,
                    .layout = {1, 14, 1, 21, 0, 40.4, 45, 11},
                    .textY = 7,
                    .textX = 55,
                    .boxEY = 8,
                    .boxEX = 55,
                    .textYOffset = kOffsetFromLayout,
                    .plainPrinter = false,
                    .superscriptSize = 14}};
}

}  // namespace

MODZEL04::MODZEL04() : ProblemCycle("MODZEL04", {IdentityType("7", 2), IdentityType("9", 1)}) {
  mHeadingAfterExplanation = true;
}

void DoIdentityProblems() { MODZEL04().Run(); }

// Tokens 1-6 are the functions in alphabetical order, each with the two neighbours on the ring
// cos, cot, csc, sec, tan, sin whose product it is; 7-9 are the Pythagorean identities (operator,
// first and second function). Then the side ratios of the functions in the labelled triangle.
void MODZEL04::InitTables() {
  static const char* const kLiterals[34] = {
      "",
      "cos", "2", "5",  "cot", "1", "3",  "csc", "2", "4",
      "sec", "3", "6",  "sin", "1", "6",  "tan", "4", "5",
      "+",   "5", "1",  "-",   "4", "6",  "-",   "3", "2",
      "(b/c)", "(b/a)", "(c/a)", "(c/b)", "(a/c)", "(a/b)"};
  for (int i = 0; i <= 33; ++i) mTokenLiterals[i] = kLiterals[i];
}

void MODZEL04::CopyTokenTable() {
  for (int t = 1; t <= 9; ++t) {
    mTokenName[t] = mTokenLiterals[3 * t - 2];
    mTokenPart[t][1] = static_cast<int>(vb::Val(mTokenLiterals[3 * t - 1]));
    mTokenPart[t][2] = static_cast<int>(vb::Val(mTokenLiterals[3 * t]));
  }
  for (int i = 1; i <= 6; ++i) mSideRatio[i] = mTokenLiterals[27 + i];
}

// All draws of a new problem; false when a text would not fit, and the cycle draws afresh.
bool MODZEL04::BuildProblem() {
  for (int t = 1; t <= 9; ++t) {
    mTerm1[t] = 0;
    mTerm2[t] = 0;
  }
  CopyTokenTable();
  mSteps = mTypeStr == "7" ? 2 : 3;
  mVariant = vb::Rnd() < 0.7f ? 1 : 3;
  if (mVariant == 1) {
    BuildProductProblem();
    BuildProductChoices();
  } else {
    BuildPythagoreanProblem();
  }
  MakeTexts();
  // Boxes A-D show choices 1-4 in order; choice 5 is shown by none, so its letter is E.
  mFixedOrder = true;
  mCorrectLetter = "NONE";
  mBoxes.textX = vb::Trim(mQuestionExpr) == "1" ? 45 : 55;
  return TextsFitTheScreen();
}

bool MODZEL04::TextsFitTheScreen() const {
  if (vb::Len(vb::Trim(mQuestionExpr)) > kLongestText) return false;
  for (int i = 1; i <= 4; ++i)
    if (vb::Len(mChoiceExpr[i]) > kLongestText) return false;
  return true;
}

// The texts of the question and of the choices from the kept lists; a retry rebuilds them the same.
void MODZEL04::MakeTexts() {
  if (mVariant == 1) {
    mQuestionExpr = FactorText(mTerm1, mTerm2, true);
    for (int j = 1; j <= 4; ++j)
      mChoiceExpr[j] = FactorText(mChoiceTerm1[j], mChoiceTerm2[j], mBaseFactors[3] != 0);
  } else {
    mQuestionExpr = vb::Space(17) + "1";
    for (int j = 1; j <= 4; ++j)
      mChoiceExpr[j] = FactorText(mChoiceTerm1[j], mChoiceTerm2[j], true);
  }
  for (int j = 1; j <= 4; ++j) {
    mChoiceExpr[j] = vb::Trim(mChoiceExpr[j]);
    mChoiceText[j] = mChoiceExpr[j];
  }
  // The correct text when no box shows it, for the cycle's check that no box does.
  mChoiceText[5].clear();
  if (mCorrectIndex == 5) {
    FactorList term1 = mChoiceTerm1[5];
    FactorList term2 = mChoiceTerm2[5];
    SortFactors(term1);
    SortFactors(term2);
    mChoiceText[5] = vb::Trim(FactorText(term1, term2, mVariant == 3 || mBaseFactors[3] != 0));
  }
}

void MODZEL04::ShowProblem() {
  if (IsRetry()) MakeTexts();
  Locate(4, 1);
  PrintMarkupWidth("Which of the answer choices is equal to:", 35);
  PrintPlain("");
  PrintMarkupNarrow(ExpandSuperscriptChars(mQuestionExpr));
}

std::string MODZEL04::MapBoxCodes(const std::string& text) { return ExpandSuperscriptChars(text); }
