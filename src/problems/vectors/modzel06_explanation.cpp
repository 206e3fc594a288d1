// The explanation of a vector definition problem: the operations in general, the two vectors,
// and the asked operation worked out with the problem's numbers.

#include "engine/explanation_text.h"
#include "platform/vb.h"
#include "problems/vectors/modzel06.h"

namespace {

// Single-byte characters of the display's character set; kNormBar stands on both sides of the
// cross product, in the general formula and in the worked line.
const std::string kNormBar = "\xDB";
const std::string kProductDot = "\xF8";

// x1, y1, ... as the explanation writes them: "3", "-5".
std::string ComponentText(int v) { return vb::CStr(v); }

std::string PairText(const std::string& a, const std::string& b) {
  return "(" + a + "," + b + ")";
}

// A negative second operand in square brackets: "3+[-5]".
std::string Operand(int v) { return v < 0 ? "[" + ComponentText(v) + "]" : ComponentText(v); }

}  // namespace

// For an unknown-V question, mVText holds the given c, so the V line shows "(x,y)" instead. The
// lines print in order with the worked result last; only that question adds the solved pair,
// mSavedCorrectText, which is V without blanks.
void MODZEL06::WriteExplanation() {
  const std::string vText = IsUnknownQuestion() ? "(x,y)" : mVText;
  const std::string lines[] = {
      "For vectors U=(x1,y1) and V=(x2,y2), we can define various operations:",
      "",
      "Addition:         U+V = (x1+x2,y1+y2)",
      "",
      "Subtraction:      U-V = (x1-x2,y1-y2)",
      "",
      "Multiplication",
      "by a scalar:      aU = (ax1,ay1)",
      "",
      "Norm of cross",
      "product (X):      U X V = " + kNormBar + "x1y2-y1x2" + kNormBar,
      "",
      "Dot product (" + kProductDot + "):  U " + kProductDot + " V = x1x2+y1y2",
      "",
      "Using this information, one can solve the given problem:",
      "",
      "U=" + mUText,
      "V=" + vText,
      "",
      ResultLine(),
  };
  for (const std::string& line : lines) PrintExpFormatted(line);
  if (IsUnknownQuestion()) {
    PrintExpFormatted("");
    PrintExpFormatted("With the above, x and y can be solved and equal " + mSavedCorrectText +
                      ".");
  }
}

std::string MODZEL06::ResultLine() const {
  return mQuestionKind == kProduct ? ProductResultLine() : PairResultLine();
}

// "2(U + V) = (6+[-10],8+4) = (-4,12)." and the like.
std::string MODZEL06::PairResultLine() const {
  // V's components keep their own sign after the operator, so a negative one is bracketed:
  // U=(6,8), V=(-10,4) as a difference gives "(6-[-10],8-4)". mScaleText and the brackets are
  // empty unless the question was scaled by 2 or 3, and mX1..mY2 already hold the scaled values.
  const std::string op = mVectorOperation == 1 ? "+" : "-";
  std::string x2 = Operand(mX2), y2 = Operand(mY2);
  std::string result = mSavedCorrectText;
  if (IsUnknownQuestion()) {
    x2 = "x";
    y2 = "y";
    result = mVText;  // the given c
  } else if (IsQuadrantQuestion()) {
    // The sum goes through vb::Str, so it has the spaced form; "\r" puts the quadrant sentence on
    // its own line.
    result = PairText(vb::Str(mX1 + SignedX2()), vb::Str(mY1 + SignedY2())) + ".\r" +
             "This graphs into quadrant " + mSavedCorrectText;
  }
  const std::string expression =
      "(" + ComponentText(mX1) + op + x2 + "," + ComponentText(mY1) + op + y2 + ")";
  return mScaleText + mOpenBracket + "U " + op + " V" + mCloseBracket + " = " + expression +
         " = " + result + ".";
}

// Product questions are never scaled, so these are the drawn components. Each is parenthesised so
// negatives read plainly: U=(3,-2), V=(4,5) gives |(3)(5) - (-2)(4)| = 23 or (3)(4) + (-2)(5) = 2.
// mSavedCorrectValue is the true product even when box E is right.
std::string MODZEL06::ProductResultLine() const {
  const std::string x1 = ComponentText(mX1), y1 = ComponentText(mY1);
  const std::string x2 = ComponentText(mX2), y2 = ComponentText(mY2);
  std::string op, expression;
  if (mVectorOperation == 1) {
    op = "x";
    expression = kNormBar + " (" + x1 + ")(" + y2 + ") - (" + y1 + ")(" + x2 + ") " + kNormBar;
  } else {
    op = kProductDot;
    expression = "(" + x1 + ")(" + x2 + ") + (" + y1 + ")(" + y2 + ")";
  }
  return "U " + op + " V = " + expression + " = " + vb::CStr(mSavedCorrectValue) + ".";
}
