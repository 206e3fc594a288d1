// The worked explanation of a comprehensive identity problem: the rewriting undone step by step.

#include "engine/explanation_text.h"
#include "engine/explanation_window.h"
#include "problems/advanced/modzel16.h"

// The pieces are normalized and scaled as the expressions were, once per problem, so that a
// second look at the explanation shows the same lines.
void MODZEL16::PreparePieces() {
  if (mPiecesPrepared != 0) return;
  for (int k = 0; k <= mShownStep - 1; ++k) {
    mStepPatterns[k] = Normalized(mStepPatterns[k]);
    mStepReplacements[k] = Normalized(mStepReplacements[k]);
    if (mScaling.on) {
      mStepPatterns[k] = Scaled(mStepPatterns[k]);
      mStepReplacements[k] = Scaled(mStepReplacements[k]);
    }
  }
  mPiecesPrepared = 1;
}

// Fills mExplanationText from line 1 and gives the last line's number.
int MODZEL16::ComposeExplanation() {
  mExplanationText.fill("");
  mExplanationText[1] =
      "To solve this problem you must be familiar with standard trigonometric identities.";
  if (mStepCount == 1) {
    mExplanationText[2] = "One identity is the following equality:";
    mExplanationText[3] = mExpressions[1] + " = " + mExpressions[0] + ".";
    mExplanationText[4] = "Thus, the answer is " + mExpressions[0] + ".";
    return 4;
  }
  int line = 2;
  mExplanationText[line++] = "You were given the following expression (which we will call X):";
  mExplanationText[line++] = mExpressions[mShownStep];
  for (int k = mShownStep - 1; k >= 0; --k) {
    mExplanationText[line++] =
        "Substitute " + mStepPatterns[k] + " for " + mStepReplacements[k] + ".";
    mExplanationText[line++] =
        (k == 0 ? "Thus, the answer is " : "Now X becomes ") + mExpressions[k] + ".";
  }
  return line - 1;
}

void MODZEL16::WriteExplanation() {
  PreparePieces();
  const int last = ComposeExplanation();
  int lineCount = 0;
  SplitTextIntoLines(mExplanationText, lineCount, last);
  SetExpCursor(2, 1);
  gExpWrapWidth = 37;
  for (int i = 1; i <= lineCount; ++i) {
    PrintExpFormatted(DisplayForm(gExpLines[i]));
    PrintExpLine("");
  }
}
