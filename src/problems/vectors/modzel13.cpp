#include "problems/vectors/modzel13.h"

#include <cmath>

#include "display/routines.h"
#include "engine/module_entries.h"
#include "platform/vb.h"

namespace {

// Degrees per radian, with the program's value of pi.
constexpr double F = 180 / 3.14159265;
const char kDegreeMark = '\x8F';  // superscript 0, the degree mark of the compass phrases
const std::string kUnit = " Meters/Second";

int Draw(int n, int first) { return static_cast<int>(vb::Int(vb::Rnd() * static_cast<float>(n))) + first; }

TypeSettings VectorType(const std::string& type, int contentLines) {
  TypeSettings t;
  t.type = type;
  t.expLayout = 2;
  t.expContentLines = contentLines;
  t.expHeadingLines = 4;
  t.expWrapWidth = 37;
  t.boxes.choiceCount = 5;
  t.boxes.layout = AnswerBoxArgs(2, 18, 1, 21, 0, 19, 45, 18, "TNR", 18);
  t.boxes.textY = 8;
  t.boxes.boxEY = 8;
  t.boxes.textYOffset = kOffsetFromLayout;
  t.boxes.plainPrinter = true;
  return t;
}

}  // namespace

double RoundThousandths(double x) { return std::floor(x * 1000 + 0.5) / 1000; }
double RoundThousandths(float x) {
  const float scaled = x * 1000.0f;
  return std::floor(static_cast<double>(scaled) + 0.5) / 1000;
}

MODZEL13::MODZEL13() : ProblemCycle("MODZEL13", {VectorType("18", 40), VectorType("19", 44)}) {
  InitTables();
}

void DoVectorComponentProblems() { MODZEL13().Run(); }

void MODZEL13::InitTables() {
  CompassPhrases = {"",
                    "North of East", "East of North", "West of North", "North of West",
                    "South of West", "West of South", "East of South", "South of East",
                    "East",          "North",         "West",          "South"};
}

bool MODZEL13::BuildProblem() {
  // The refusals below fall mostly on asked directions: a problem that replaces a refused one
  // keeps its story and its asked quantity (and, in type 19, its hidden speed).
  if (!ReplacesRefusedProblem()) {
    AskedSlot = Draw(6, 4);
    Scenario = Draw(3, 1);
  }
  DrawVectors();
  if (!MakeResultant()) return false;
  for (int n = 1; n <= 3; ++n) DirectionPhrases[n] = MakeDirectionPhrase(VectorAngle[n]);

  const int k = Asked();
  mChoiceText.fill("");
  if (SpeedAsked()) {
    mChoiceText[1] = vb::Str(VectorSpeed[k]) + kUnit;
    CandidateValues[1] = VectorSpeed[k];
  } else {
    mChoiceText[1] = DirectionPhrases[k];
    CandidateValues[1] = VectorAngle[k];
  }
  mCorrectAnswer = mChoiceText[1];

  MakeQuestionLines();
  // A hidden speed with two positive values gives two directions that both fit the story.
  if (IsType19() && !SpeedAsked() && SolveAsked(ShownValues(), AskedSlot, -0.01).size() != 1)
    return false;
  DrawDistractors();
  if (vb::Rnd() > 0.8499999f) {
    mCorrectLetter = "E";
    mCorrectText = mChoiceText[1];
    SwapStrings(mChoiceText[1], mChoiceText[5]);
  }
  return AnswerIsDetermined();
}

void MODZEL13::DrawVectors() {
  for (int n = 1; n <= 2; ++n) {
    VectorSpeed[n] = DrawSpeed();
    VectorAngle[n] = DrawAngle();
    VectorX[n] = RoundThousandths(VectorSpeed[n] * std::cos(VectorAngle[n] / F));
    VectorY[n] = RoundThousandths(VectorSpeed[n] * std::sin(VectorAngle[n] / F));
  }
}

// W = U + V from the rounded components. False when W is the zero vector, which has no direction.
bool MODZEL13::MakeResultant() {
  const double x = RoundThousandths(VectorX[1] + VectorX[2]);
  const double y = RoundThousandths(VectorY[1] + VectorY[2]);
  VectorX[3] = x;
  VectorY[3] = y;
  VectorSpeed[3] = RoundThousandths(std::sqrt(x * x + y * y));
  const std::optional<double> angle = ResultantAngle(x, y);
  if (!angle) return false;
  VectorAngle[3] = *angle;
  return true;
}

std::optional<double> MODZEL13::ResultantAngle(double x, double y) {
  if (x == 0) {
    if (y == 0) return std::nullopt;
    return y > 0 ? 90 : 270;
  }
  double angle = RoundThousandths(F * std::atan(y / x));
  if (x < 0) angle = RoundThousandths(angle + 180);
  if (angle < 0) angle += 360;
  return angle;
}

double MODZEL13::DrawSpeed() { return RoundThousandths(vb::Rnd() * 9.0f + 1.0f); }

double MODZEL13::DrawAngle() { return AngleOfDraw(vb::Rnd()); }

double MODZEL13::AngleOfDraw(float u) {
  const double a = RoundThousandths(u * 360.0f);
  return a >= 360 ? 0 : a;
}

std::string MODZEL13::MakeDirectionPhrase(double a) const {
  if (!(a >= 0 && a < 360)) vb::StopProgram("MakeDirectionPhrase: no compass phrase for " + vb::Str(a));
  const double quarter = a / 90;
  if (quarter == std::floor(quarter))
    return " due " + CompassPhrases[9 + static_cast<int>(quarter)];
  const int o = static_cast<int>(std::floor(a / 45));
  double r = RoundThousandths(a - 45 * o);
  if (o % 2 == 1) r = RoundThousandths(45 - r);
  return vb::Str(r) + kDegreeMark + " " + CompassPhrases[o + 1];
}

// Slots 2 to 5, each at least 1 from every slot before it; directions are compared around the
// circle, so that 359.5 and 0.2 count as 0.7 apart.
void MODZEL13::DrawDistractors() {
  const bool speed = SpeedAsked();
  for (int i = 2; i <= 5; ++i) {
    bool tooNear = true;
    while (tooNear) {
      const double v = speed ? DrawSpeed() : DrawAngle();
      tooNear = false;
      for (int j = 1; j < i; ++j)
        if (Apart(v, CandidateValues[j], !speed) < 1) tooNear = true;
      CandidateValues[i] = v;
      mChoiceText[i] = speed ? vb::Str(v) + kUnit : MakeDirectionPhrase(v);
    }
  }
}

double MODZEL13::Apart(double a, double b, bool angles) {
  const double d = std::abs(a - b);
  return angles ? std::min(d, 360 - d) : d;
}

std::string MODZEL13::Letter(int n) { return std::string(1, static_cast<char>(84 + n)); }

std::string MODZEL13::MapBoxCodes(const std::string& text) {
  return vb::Replace(text, std::string(1, kDegreeMark), "\xB0");
}
