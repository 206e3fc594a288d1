// The worked explanation of a graph problem: the graph framed at the top, then the argument from
// the general form, the values at 0 and one period to each side, the period, the asymptotes, the
// amplitude, a reflection, the displacement and the answer.

#include <cmath>
#include <span>

#include "display/routines.h"
#include "engine/explanation_text.h"
#include "engine/explanation_window.h"
#include "platform/vb.h"
#include "platform/wait.h"
#include "problems/elementary/modzel07.h"

namespace {

const std::string kPi = "\xF9";
const std::string kBar = "\xDB";
const std::string kCr = "\r";
const std::string kPeriodEnd = "." + kCr;
const std::string kAsymptotes = " asymptotes are evidently present." + kCr;
// A phase such as 3 pi/2, computed with a rounded pi, leaves a cosine of about 1E-7 where the
// exact one is 0; the smallest true divisor the problems meet is .5.
constexpr double kZeroDivisor = 1E-6;

}  // namespace

void MODZEL07::WriteExplanation() {
  if (mVariant == 3 && mExpNegated == 0) {
    const double negated = -vb::Val(mDisplacementValueText);
    mDisplacementValueText = SpacedNumberText(negated, negated);
    mExpNegated = 1;
  }
  const int n = CollectExplanationTexts();

  CopyPictureToExplanation(1, 2, 3, 1);
  int count = 0;
  SplitTextIntoLines(std::span<const std::string>(mExpText), count, n);
  SetExpCursor(13, 1);
  gExpWrapWidth = 37;
  for (int i = 1; i <= count; ++i) PrintExpFormatted(vb::LTrim(gExpLines[i]));
}

// mExpText(1..n), the texts that apply to this problem, in their order.
int MODZEL07::CollectExplanationTexts() {
  int n = 0;
  const auto add = [this, &n](const std::string& text) { mExpText[++n] = text; };
  const bool cosOrSin = mFunction == kCos || mFunction == kSin;
  const bool amplitudeFunction = mFunction <= kCsc;
  const bool writesParameters = mVariant != 1;
  const bool writesPeriod = mVariant == 2 || mVariant == 3;
  const std::string v0 = ValueAtZeroText();

  if (writesParameters) {
    add("For the general function " + GeneralForm());
    std::string amplitude = cosOrSin ? "the amplitude = " + kBar + "A" + kBar + "; " : "";
    std::string period;
    if (mVariant != 4) {
      period = "the fundamental period = " + std::string(amplitudeFunction ? "2" : "") + kPi + "/B";
      if (mVariant == 3) period += "; the displacement = -C/B";
    }
    if (period.empty() && !amplitude.empty()) amplitude.resize(amplitude.size() - 2);
    const std::string sentence = amplitude + period + kPeriodEnd;
    add(sentence == kPeriodEnd ? "you can easily recognize its graph." + kCr : sentence);
  }
  add("To determine which function has been plotted, you should pick "
      "points on the graph and see if they are predicted by the function." + kCr);
  add("For example, from the graph we can estimate that Y(" + mPeriodPointTexts[2] + ") is" + v0 +
      ",");
  add("Y(0) is" + v0 + ", and Y(" + mPeriodPointTexts[1] + ") is" + v0 + kPeriodEnd);
  if (writesPeriod) {
    add("Furthermore, it appears that the graph repeats itself every" + mPeriodCoefficientText +
        kPi + ".");
    add("So the fundamental period is" + mPeriodCoefficientText + kPi +
        (cosOrSin ? kPeriodEnd : ", and" + kAsymptotes));
  }
  if (mVariant == 4 && !cosOrSin) add("Furthermore," + kAsymptotes);
  if (mVariant == 1 && !cosOrSin) add("Also," + kAsymptotes);
  if (writesParameters && amplitudeFunction)
    add("From the extreme points on the graph, it is evident that A = " + mExpFields[2] +
        kPeriodEnd);
  if (writesParameters && mExpFields[1] == "-")
    add("Also, the graph looks like a normal " + mExpFields[3] + " graph reflected about the X axis." +
        kCr);
  if (mVariant == 3)
    add("Finally, you can see that the displacement is -(" + mExpFields[6] + mExpFields[4] + ")/" +
        mExpFields[5] + " =" + mDisplacementValueText + kPeriodEnd);
  add("The only answer satisfying these conditions is " + mChoiceText[1] + kPeriodEnd);
  return n;
}

// "Y = A cos{BX + C}," with hard spaces, so that the form never breaks across lines.
std::string MODZEL07::GeneralForm() const {
  std::string g = "Y = A " + mExpFields[3] + (mVariant == 3 ? "{" : "") +
                  (mVariant != 4 ? "B" : "") + "X" + (mVariant == 3 ? " + C}" : "") + ",";
  return vb::Replace(g, " ", "\xFF");
}

// The value at 0, which is also the value one period to either side.
std::string MODZEL07::ValueAtZeroText() const {
  const double cs = std::cos(mPhase), sn = std::sin(mPhase);
  double numerator = 0, divisor = 1;
  switch (mFunction) {
    case kCos: numerator = cs; break;
    case kSin: numerator = sn; break;
    case kSec: numerator = 1, divisor = cs; break;
    case kCsc: numerator = 1, divisor = sn; break;
    case kTan: numerator = sn, divisor = cs; break;
    case kCot: numerator = cs, divisor = sn; break;
    default: vb::StopProgram("MODZEL07: function " + vb::CStr(mFunction));
  }
  if (std::abs(divisor) < kZeroDivisor) return " undefined";
  double value = numerator / divisor * mSign;
  if (mVariant != 1 && mFunction <= kCsc) value *= vb::Val(mExpFields[2]);
  return SpacedNumberText(RoundTo5(value), value);
}
