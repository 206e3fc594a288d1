/*
 * Builds problem type 20 around a + bi, whose parts a and b are drawn from ±1..±15. Two of a, b,
 * the modulus, the cosine and the sine are given, and either one of the other quantities is asked
 * with numeric choices, or the trigonometric form is asked with five texts. BuildProblem fills A,
 * B, QuantityValues and QuadrantIndex before AskForQuantity or AskForTrigForm reads them. It also
 * sets mCorrectLetter beforehand, and AskForTrigForm reads that letter. The variant also picks the
 * answer-box settings.
 */
#include "problems/vectors/modzel24.h"

#include <cmath>
#include <numbers>

#include "display/routines.h"
#include "engine/module_entries.h"
#include "platform/vb.h"

namespace {

const char kTheta = '\x81';
const char kNormBar = '\xDB';
const char kDegreeMark = '\x8F';  // superscript 0
const char kProductDot = '\xF8';

// Gives first..first + n - 1; e.g. Draw(2, 0) * 2 - 1 is -1 or 1.
int Draw(int n, int first) { return static_cast<int>(vb::Int(vb::Rnd() * static_cast<float>(n))) + first; }

TypeSettings ComplexType() {
  TypeSettings t;
  t.type = "20";
  t.expLayout = 2;
  t.expContentLines = 30;
  t.expHeadingLines = 4;
  t.expWrapWidth = 37;
  return t;
}

AnswerBoxSettings NumberBoxes() {
  AnswerBoxSettings b;
  b.choiceCount = 5;
  b.layout = AnswerBoxArgs(2, 18, 1, 21, 0, 19, 45, 18);
  b.textYOffset = -5;
  return b;
}

AnswerBoxSettings FormBoxes() {
  AnswerBoxSettings b;
  b.choiceCount = 5;
  b.layout = AnswerBoxArgs(1, 15.7, 1, 21, 0, 38, 40, 8, "TNR", 18);
  b.textY = 7;
  b.boxEY = 8;
  b.textYOffset = kOffsetFromLayout;
  b.plainPrinter = true;
  return b;
}

}  // namespace

MODZEL24::MODZEL24() : ProblemCycle("MODZEL24", {ComplexType()}) {}

void DoComplexNumberProblems() { MODZEL24().Run(); }

void MODZEL24::InitTables() {
  QuantityLabels = {"", "a", "b", std::string(1, kNormBar) + "a + bi" + kNormBar,
                    std::string("cos") + kTheta, std::string("sin") + kTheta};
}

bool MODZEL24::BuildProblem() {
  Variant = Draw(2, 1);
  // The sizes run from 1 to 15, so A and B are never 0, which keeps r above 0 and places a + bi
  // inside a quadrant.
  const int sizeA = Draw(15, 1);
  const int sizeB = Draw(15, 1);
  const int signA = Draw(2, 0) * 2 - 1;
  const int signB = Draw(2, 0) * 2 - 1;
  AskedQuantity = Draw(5, 1);
  // "None of the above" is right in one draw of five.
  const bool noneRight = Draw(5, 1) == 5;
  do {
    GivenQuantity1 = Draw(5, 1);
  } while (GivenQuantity1 == AskedQuantity);
  do {
    GivenQuantity2 = Draw(5, 1);
  } while (GivenQuantity2 == AskedQuantity || GivenQuantity2 == GivenQuantity1 ||
           (GivenQuantity1 == 4 && GivenQuantity2 == 5) ||
           (GivenQuantity1 == 5 && GivenQuantity2 == 4));  // never cosine and sine together
  A = signA * sizeA;
  B = signB * sizeB;

  const double r = std::sqrt(static_cast<double>(A) * A + static_cast<double>(B) * B);
  // The indices match the quantity numbers: 3 is r, 4 is a/r (the cosine), 5 is b/r (the sine).
  QuantityValues = {0, static_cast<double>(A), static_cast<double>(B), r, A / r, B / r};
  // Quadrants are counted from 0, counterclockwise from the first; e.g. A = -3, B = 4 gives 1.
  if (A > 0)
    QuadrantIndex = B > 0 ? 0 : 3;
  else
    QuadrantIndex = B > 0 ? 1 : 2;

  if (noneRight) mCorrectLetter = "E";
  if (Variant == 1)
    AskForQuantity();
  else
    AskForTrigForm();
  return true;
}

void MODZEL24::AskForQuantity() {
  mTextAnswers = 0;
  mNumberForm = NumberForm::Plain;
  mBoxRounding = 2;
  mStep = 2.132;
  mBoxes = NumberBoxes();
  auto& c = mChoiceValue;
  const double v = QuantityValues[AskedQuantity];
  const double r = QuantityValues[3];
  CorrectValue = v;
  c[1] = v;
  c[2] = 1 / v;
  c[3] = A < 0 ? A / (r * r) : B / (r * r);
  c[4] = B > 0 ? v + 3.1 : v - 3.1;
  // Each distractor takes the sign of v; for a and b it is made whole by floor + 1 (0.4 gives 1,
  // -0.25 gives 0), and a 0 becomes the slot number i.
  for (int i = 2; i <= 4; ++i) {
    c[i] = v > 0 ? std::abs(c[i]) : -std::abs(c[i]);
    if (AskedQuantity <= 2) c[i] = std::floor(c[i]) + 1;
    if (c[i] == 0) c[i] = i;
  }
}

void MODZEL24::AskForTrigForm() {
  mTextAnswers = 1;
  mBoxes = FormBoxes();
  const double r = QuantityValues[3];
  const double angle1 = ReducedAngle(static_cast<double>(B) / A);
  const double angle2 = ReducedAngle(B / r);
  const double angle3 = ReducedAngle(A / r);
  // Slot 1 holds the modulus with the angle from b/a, which is the correct form; the other slots
  // take their angle from another ratio or swap the modulus and the angle.
  const std::array<std::pair<double, double>, 6> forms = {
      {{0, 0}, {r, angle1}, {r, angle2}, {angle3, r}, {angle1, angle3}, {angle1, r}}};
  for (int i = 1; i <= 5; ++i) {
    FormModulus[i] = RoundTo2(forms[i].first);
    FormAngle[i] = RoundTo2(forms[i].second);
    FormTexts[i] = FormText(forms[i].first, forms[i].second);
  }
  // Slot 6 keeps the correct text from before any exchange.
  FormTexts[6] = FormTexts[1];
  // When "None of the above" is right, the correct form is exchanged into slot 5 together with its
  // modulus and angle, and mCorrectText holds it.
  if (mCorrectLetter == "E") {
    SwapStrings(FormTexts[1], FormTexts[5]);
    std::swap(FormModulus[1], FormModulus[5]);
    std::swap(FormAngle[1], FormAngle[5]);
    mCorrectText = FormTexts[6];
  }
  mChoiceText.fill("");
  for (int i = 1; i <= 5; ++i) mChoiceText[i] = FormTexts[i];
}

// The direction angle of a ratio, put into the quadrant of a + bi. With pi to five places the
// hundredths of an angle came out one too low now and then (142.12 for 142.125016).
double MODZEL24::ReducedAngle(double q) const {
  // Folds the arctangent into [0, 90) and adds 90 per quadrant; e.g. B/A = 4/-3 gives -53.13,
  // which folds to 36.87, and quadrant 1 makes it 126.87.
  const double t = std::atan(q) * 180 / std::numbers::pi;
  return t - 90 * std::floor(t / 90) + 90 * QuadrantIndex;
}

std::string MODZEL24::FormText(double modulus, double angle) const {
  const std::string m = PlainNumberText(RoundTo2(modulus));
  const std::string x = PlainNumberText(RoundTo2(angle));
  return m + kProductDot + "(cos " + x + kDegreeMark + " + i sin " + x + kDegreeMark + ")";
}

// The answer-box font's own degree sign and middle dot.
std::string MODZEL24::MapBoxCodes(const std::string& text) {
  return vb::Replace(vb::Replace(text, std::string(1, kDegreeMark), "\xB0"),
                     std::string(1, kProductDot), "\xB7");
}
