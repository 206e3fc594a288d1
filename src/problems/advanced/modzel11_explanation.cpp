// The worked explanation of problem type 13: the sum formula, the angles, the formula with the
// angles and with their exact values, and the value of the asked function of the sum.
#include "display/routines.h"
#include "engine/explanation_text.h"
#include "engine/explanation_window.h"
#include "platform/wait.h"
#include "problems/advanced/modzel11.h"

namespace {

// The carriage return that starts a new line inside a paragraph before the paragraphs are wrapped.
const std::string kCR = "\r";
// The degree mark as the explanation writes it; the type 12 story printer replaces this same code
// with the font's own degree sign.
const std::string kDegree = "\xD8";

}  // namespace

// Returns one line of the sum formula: 0 in letters, 2 with the angles' numbers, 3 with the exact
// values from BuildProblem; any other k stops the program. For a sine problem Arrange has swapped
// the two function names, so f is sin and o is cos, and case 2 reads sin(A)cos(B) + cos(A)sin(B).
std::string MODZEL11::ExpansionFormulaLines(int k) const {
  const std::string& f = mFunctionName;
  const std::string& o = mOtherFunctionName;
  const std::string& A = mTextA;
  const std::string& B = mTextB;
  const bool cosine = mFunction == 1;
  switch (k) {
    case 0:
      return cosine ? "cosAcosB - sinAsinB" : "sinAcosB + cosAsinB";
    case 2:
      if (cosine) return f + "(" + A + ")" + f + "(" + B + ")" + " - " + o + "(" + A + ")" + o + "(" + B + ")";
      return f + "(" + A + ")" + o + "(" + B + ")" + " + " + o + "(" + A + ")" + f + "(" + B + ")";
    case 3:
      return cosine ? mCosA + mCosB + " - " + mSinA + mSinB : mSinA + mCosB + " + " + mCosA + mSinB;
    default:
      vb::StopProgram("MODZEL11: no formula line " + vb::CStr(k));
  }
}

void MODZEL11::WriteExplanation() {
  const std::string plus = mM > 0 ? "+" : "";  // a negative B brings its own minus sign
  mExpParagraphs.fill("");
  mExpParagraphs[1] = "You should be able to easily determine sines, cosines, and tangents of "
                      "angles that are multiples of 30" + kDegree + " and 45" + kDegree + "." +
                      kCR + kCR + "To do this problem, you can use the following expansion:" + kCR;
  mExpParagraphs[2] = mFunctionName + "(A+B) = " + ExpansionFormulaLines(0);
  mExpParagraphs[3] =
      kCR + "One way to solve the problem is to let A = " + mTextA + " and let B = " + mTextB;
  // With A = 45 and B = -60 this reads cos(45-60); with B = 60 it reads cos(45+60).
  mExpParagraphs[4] = kCR + "Then, " + mFunctionName + "(" + mTextA + plus + mTextB + ")" + " = " +
                      ExpansionFormulaLines(2);
  mExpParagraphs[5] = kCR + "  " + "= " + ExpansionFormulaLines(3);
  mExpParagraphs[6] = kCR + "So, " + mFunctionName + "(" + mTextS + ")" + "=" + " " +
                      NumToStr(RoundTo5(mValue)) + "." + kCR;

  int count = 0;
  // Wraps paragraphs 1 to 6 into gExpLines from entry 1 and sets count to the number of lines
  // made.
  SplitTextIntoLines(mExpParagraphs, count, 6);
  SetExpCursor(2, 1);
  gExpWrapWidth = 37;
  for (int i = 1; i <= count; ++i) PrintExpFormatted(gExpLines[i]);
}
