#include "problems/topics/modzel05.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "display/lesson_markup.h"
#include "display/lesson_panel.h"
#include "display/routines.h"
#include "engine/module_entries.h"
#include "platform/vb.h"

namespace {

// Int(Rnd * (hi - lo + 1)) + lo, in single precision.
int DrawFrom(int lo, int hi) {
  return static_cast<int>(vb::Int(vb::Rnd() * static_cast<float>(hi - lo + 1))) + lo;
}

double Factorial(int m) {
  double f = 1;
  for (int i = 2; i <= m; ++i) f *= i;
  return f;
}

// Fixed-point text with `decimals` places, without trailing zeros or a bare point; always with a
// decimal point, whatever the desktop's locale.
std::string FixedText(double value, int decimals) {
  char buffer[400];  // room for any double in fixed notation
  const std::to_chars_result r =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  std::string s(buffer, r.ec == std::errc() ? r.ptr : buffer);
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  return s == "-0" ? "0" : s;
}

TypeSettings Type23() {
  TypeSettings t;
  t.type = "23";
  t.expLayout = 2;
  t.expContentLines = 35;
  t.expHeadingLines = 4;
  t.expWrapWidth = 37;
  t.boxes.choiceCount = 5;
  t.boxes.layout = AnswerBoxArgs(2, 18, 1, 21, 0, 18, 45, 18);
  t.boxes.textYOffset = -5;
  return t;
}

}  // namespace

MODZEL05::MODZEL05() : ProblemCycle("MODZEL05", {Type23()}) {
  mTextAnswers = 0;
  mNumberForm = NumberForm::Plain;
  CoinFaces = {"", "head", "tail"};
}

void DoProbabilityProblems() { MODZEL05().Run(); }

// Five decimals show the chance of no head among 18 or more dimes as 0, which reads as
// impossible; such values keep three significant digits.
std::string MODZEL05::ProbabilityText(double value) {
  const double rounded = RoundTo5(value);
  if (rounded != 0 || value == 0) return FixedText(rounded, 5);
  const int decimals = 2 - static_cast<int>(std::floor(std::log10(std::abs(value))));
  return FixedText(value, decimals);
}

std::string MODZEL05::ProbabilityAsExplained(double value) {
  const std::string s = ProbabilityText(value);
  if (s.rfind("0.", 0) == 0) return s.substr(1);
  return s;
}

std::string MODZEL05::NumberText(double value) { return ProbabilityText(value); }

bool MODZEL05::BuildProblem() {
  mCorrectLetter.clear();
  const float step = vb::Rnd();
  // A refused problem (boxes too close) is replaced by one with the same box E: refusals fall
  // more often on problems whose E is right.
  const bool none = vb::Rnd() > 0.8499999f;
  if (!ReplacesRefusedProblem()) mNoneRight = none;
  if (mNoneRight) mCorrectLetter = "E";
  mCorrectIndex = 1;

  mT = DrawFrom(5, 20);
  FirstFace = DrawFrom(1, 2);
  const int h = static_cast<int>(vb::Int(static_cast<float>(mT) * vb::Rnd()));
  FaceCounts[1] = h;
  FaceCounts[2] = mT - h;

  const int heads = FirstFace == 1 ? h + 1 : h;
  const int tails = FirstFace == 2 ? mT - h + 1 : mT - h;
  ProbabilityTexts[1] =
      "Suppose you flip" + vb::Str(mT + 1) + " dimes.  What is the probability of getting";
  ProbabilityTexts[2] = vb::Str(heads) + " " + CoinFaces[1] + "(s) and" + vb::Str(tails) + " " +
                        CoinFaces[2] + "(s)" + " if the first one is a " + CoinFaces[FirstFace] +
                        "?";

  const double p = Factorial(mT) / (Factorial(h) * Factorial(mT - h)) * std::pow(0.5, mT);
  mChoiceValue[1] = p;
  mChoiceValue[2] = 1 - p;
  mChoiceValue[3] = vb::Rnd();
  mChoiceValue[4] = vb::Rnd();
  // The step by which "None of the above" moves p is that share of the room between p and 1, so
  // the moved value stays a probability.
  mStep = step * (1 - p);
  return ChoicesStandApart();
}

// The values the boxes will show (slot 1 moved when "None of the above" is right) lie more than
// the cycle's 1E-4 apart from each other and from p. So the cycle's guard moves none of them, and
// no two boxes, nor a box and p, read alike to five decimals.
bool MODZEL05::ChoicesStandApart() const {
  constexpr double kApart = 1E-4;
  const double p = mChoiceValue[1];
  std::array<double, 5> shown = {0, p, mChoiceValue[2], mChoiceValue[3], mChoiceValue[4]};
  if (mCorrectLetter == "E") shown[1] += mStep;
  for (int a = 1; a <= 4; ++a) {
    if ((a > 1 || mCorrectLetter == "E") && std::abs(shown[a] - p) <= kApart) return false;
    for (int b = a + 1; b <= 4; ++b)
      if (std::abs(shown[a] - shown[b]) <= kApart) return false;
  }
  return true;
}

void MODZEL05::ShowProblem() {
  Locate(4, 1);
  PrintMarkupNarrow(ProbabilityTexts[1] + " " + ProbabilityTexts[2]);
}
