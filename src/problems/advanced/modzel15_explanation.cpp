// The worked explanation of problem type 14: the expansion formula of the question's function,
// the substitution that turns it into the question, and the right answer choice (or the word that
// none of them is right).
#include "engine/explanation_text.h"
#include "engine/explanation_window.h"
#include "problems/advanced/modzel15.h"

namespace {

const std::string kCR = "\r";
const std::string kSignRules = "cos(v) = cos(-v) and sin(-v) = -sin(v)";

}  // namespace

std::string MODZEL15::IdentityStatement(const std::string& x, const std::string& y) const {
  if (mFunction == 1)
    return "sin(" + x + " + " + y + ") = sin(" + x + ")cos(" + y + ") + cos(" + x + ")sin(" + y + ")";
  const std::string expansion =
      "cos(" + x + ")cos(" + y + ") - sin(" + x + ")sin(" + y + ")";
  if (mCosineNegated == 0) return "cos(" + x + " + " + y + ") = " + expansion;
  return "-" + std::string("cos(") + x + " + " + y + ") = " + "-" + "[" + expansion + "]";
}

void MODZEL15::WriteExplanation() {
  const std::string word = mFunction == 1 ? "sine" : "cosine";
  // The substitutes for x and y by the argument's final shape.
  const std::string X = mShape >= 3 ? "-A" : "A";
  const std::string Y = mShape == 1 || mShape == 4 ? "-B" : "B";
  const std::string blanks(mQuestionText.size() + 7, ' ');

  mExpText[1] = "To solve this problem, you should know at least one " + word + " expansion" +
                " formula, such as:" + kCR + kCR + IdentityStatement("x", "y") + "." + " " + kCR;
  mExpText[2] = "In this problem, you were asked to expand " + mQuestionText + ".";
  mExpText[3] = "One way to do the problem is to substitute " + X + " for x and " + Y + " for y.";
  mExpText[4] = blanks + kCR + "So, " + mQuestionText + " = " + IdentityStatement(X, Y) + "." + kCR +
                blanks;
  if (mCorrectLetter != "E") {
    mExpText[5] = "If you remember that " + kSignRules + ", " + kCR + "you can see that " +
                  mQuestionText + " is equal to:" + kCR;
    mExpText[6] = mChoiceText[mCorrectIndex] + ".";
  } else {
    mExpText[5] = "If you remember that " + kSignRules + ", " + "you can see that " +
                  "none of the given answers is correct.";
    mExpText[6] = "";
  }

  int count = 0;
  SplitTextIntoLines(mExpText, count, 6);
  SetExpCursor(2, 1);
  gExpWrapWidth = 37;
  for (int i = 1; i <= count; ++i) PrintExpFormatted(gExpLines[i]);
}
