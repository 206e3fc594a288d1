// The explanation of a vector application problem: the product of the pair in every box, or the
// lengths of the three vectors, and the conclusion.

#include "display/lesson_markup.h"
#include "display/routines.h"
#include "engine/explanation_text.h"
#include "platform/vb.h"
#include "problems/vectors/modzel12.h"

namespace {

const std::string kProductDot = "\xF8";
const std::string kRootSign = "\x85";
const std::string kSquared = "\x91";
const std::string kLengthBar = "\xA9";

std::string Letter(int i) { return std::string(1, static_cast<char>(64 + i)); }

// "0", "-55.72", "0.07".
std::string ValueText(double v) {
  const std::string s = vb::CStr(RoundTo2(v));
  if (s.rfind(".", 0) == 0) return "0" + s;
  if (s.rfind("-.", 0) == 0) return "-0" + s.substr(1);
  return s;
}

}  // namespace

void MODZEL12::WriteExplanation() {
  if (mVariant == kOrder)
    ExplainOrder();
  else
    ExplainPairs();
}

void MODZEL12::ExplainPairs() {
  const bool parallel = mVariant == kParallel;
  const std::string property = parallel ? "parallel" : "perpendicular";
  const std::string product = parallel ? "cross" : "dot";
  const std::string sign = parallel ? " x " : " " + kProductDot + " ";
  const bool none = mCorrectLetter == "E";
  // With box E right, slot 1 holds pair 5's text: its line uses pair 5's numbers.
  const auto pairShownBy = [none](int slot) { return none && slot == 1 ? 5 : slot; };

  PrintExpFormatted("For two vectors to be " + property + ", their " + product +
                    " product must be equal to 0.");
  for (int i = 1; i <= 4; ++i) {
    const int p = pairShownBy(mOrder[i]);
    PrintExpLine("");
    PrintExpFormatted(Letter(i) + ": " + FirstVectorText(p) + sign + SecondVectorText(p) + " = " +
                      ValueText(mPairValues[p]));
  }
  PrintExpLine("");
  const std::string subject =
      none ? "none of the above" : FirstVectorText(1) + " and " + SecondVectorText(1);
  PrintExpFormatted("From the above it can be seen that");
  PrintExpFormatted(subject + " are " + property + ".");
}

void MODZEL12::ExplainOrder() {
  PrintExpFormatted(ExpandSuperscriptChars("The length of the vector (u,v) is calculated as " +
                                           kRootSign + "(u" + kSquared + "+v" + kSquared + ")."));
  PrintExpFormatted("Using this formula, the lengths are");
  for (int i = 1; i <= 3; ++i) {
    PrintExpLine("");
    PrintExpFormatted(Letter(i) + ":  " + kLengthBar + FirstVectorText(i) + kLengthBar + " = " +
                      ValueText(mPairValues[i]));
  }
  PrintExpLine("");
  PrintExpLine("From the above it is obvious that ");
  // With box E right the correct order waits in slot 5.
  const std::string correct = mCorrectLetter == "E" ? mChoiceText[5] : mChoiceText[1];
  PrintExpLine("the correct order");
  PrintExpFormatted("from " + mOrderFrom + " to " + mOrderTo + " is " + correct + ".");
}
