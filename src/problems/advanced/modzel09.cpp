#include "problems/advanced/modzel09.h"

#include <algorithm>
#include <cmath>

#include "display/lesson_panel.h"
#include "display/routines.h"
#include "engine/module_entries.h"
#include "platform/vb.h"

namespace {

constexpr double kPi = 3.1415927;
constexpr char kAngleSign = '\xD9';   // 217
constexpr char kDegreeSign = '\xD8';  // 216
constexpr char kHardSpace = '\xFF';   // 255
// Distractor numbers closer than this to the right one read as the same answer.
constexpr double kLeastDistance = 0.001;

// The second airport of the stories (an invented one).
const char* const kSecondAirport = "Brackenmoor";

TypeSettings TypeOf(const std::string& type, int expLayout, AnswerBoxArgs layout, int textYOffset) {
  TypeSettings t;
  t.type = type;
  t.expLayout = expLayout;
  t.expContentLines = 25;
  t.expHeadingLines = 4;
  t.expWrapWidth = 37;
  t.boxes.choiceCount = 5;
  t.boxes.layout = layout;
  t.boxes.textY = t.boxes.boxEY = 12;
  t.boxes.textX = t.boxes.boxEX = 55;
  t.boxes.textYOffset = textYOffset;
  return t;
}

// Int(Rnd * n) + k, the product in single precision.
int Draw(int n, int k) {
  return static_cast<int>(vb::Int(vb::Rnd() * static_cast<float>(n))) + k;
}

double Radians(double degrees) { return degrees * kPi / 180; }

std::string WithoutLeadingBlank(const std::string& s) {
  return !s.empty() && s[0] == ' ' ? s.substr(1) : s;
}

}  // namespace

void DoLawOfSinesCosinesProblems() { MODZEL09().Run(); }

std::string Modzel09NumberText(double value) { return vb::Str(value); }

std::array<double, 3> LawOfCosinesRoots(double xs, double x3, double cosB) {
  const double b = 2 * xs * cosB;
  // Zero when the roots coincide; rounding may take it a hair below.
  const double d = std::max(0.0, b * b - 4 * (xs * xs - x3 * x3));
  return {0, (b + std::sqrt(d)) / 2, (b - std::sqrt(d)) / 2};
}

int PairTextX(int textX, int boxWidth, size_t longestText) {
  const bool fits = textX + static_cast<int>(longestText) * gCellWidth <= boxWidth;
  return fits ? textX : textX - gCellWidth;
}

bool SupplementAlsoFits(double angle, double otherAngle) {
  return angle != 90 && (180 - angle) + otherAngle < 180;
}

MODZEL09::MODZEL09()
    : ProblemCycle("MODZEL09",
                   {TypeOf("11", 1, AnswerBoxArgs(2, 18, 1, 21, 0, 18, 45, 18), -4),
                    TypeOf("12", 2, AnswerBoxArgs(2, 19.2, 1, 21, 0, 19, 40, 10), -6)}) {}

void MODZEL09::InitTables() {
  TriangleNameTable = {"",        kSecondAirport, "Orly", "Orly", kSecondAirport, kSecondAirport,
                       "Orly",    kSecondAirport, "c",    "a",    "b"};
}

bool MODZEL09::BuildProblem() {
  mTextAnswers = 1;
  mCorrectIndex = 1;
  mPositiveOnly = 1;
  if (vb::Rnd() > 0.8499999f) mCorrectLetter = "E";
  mWordProblem = mTypeStr == "12" ? 1 : 0;
  mAirport = TriangleNameTable[Draw(7, 1)];
  if (mWordProblem == 0) mIntroText = "You are given the following information:";

  mQuadratic = false;
  mPairAnswer = false;
  mRootRejected = 0;
  mRoot = {};
  BuildTriangle();
  ChooseGivenAndUnknown();
  // An angle found by the law of sines whose supplement fits as well has two answers.
  if (UnknownAngleHasTwoAnswers()) return false;

  mCandidateValue[1] = mElementValue[mElementOrder[4]];
  mQuadratic = mVariant == 1 && (mElementOrder[4] == 1 || mElementOrder[4] == 2);
  if (!(mQuadratic && TwoRootsAnswer())) MakeCandidateTexts();
  if (ADistractorLooksRight()) return false;
  if (mPairAnswer) PlacePairTexts();

  // What the explanation calls the answer, before "None of the above" takes its place.
  mAnswerText = mChoiceText[1];
  if (mCorrectLetter == "E") {
    mCorrectText = mAnswerText;
    mChoiceText[1] = mChoiceText[5];
  }
  return true;
}

// ---- the triangle -------------------------------------------------------------------------------

void MODZEL09::BuildTriangle() {
  std::array<double, 5>& x = mElementValue;
  x[1] = Draw(9, 1);
  x[2] = Draw(9, 1);
  x[4] = Draw(178, 1);
  mCosB = std::cos(Radians(x[4]));
  x[3] = std::pow(x[1] * x[1] + x[2] * x[2] - 2 * x[1] * x[2] * mCosB, 0.5);
  // A refused problem is replaced by one of the same law (see ChooseGivenAndUnknown).
  if (!ReplacesRefusedProblem()) mVariant = Draw(2, 1);
  NameTriangleParts();

  if (mVariant == 1) {
    mElementName[4] = std::string(1, kAngleSign) + mAirportPoint;
    mValueText[4] = Modzel09NumberText(RoundTo4(x[4])) + kDegreeSign;
    return;
  }
  x[3] = Draw(179 - static_cast<int>(x[4]), 1);
  x[2] = x[1] * std::sin(Radians(x[4])) / std::sin(Radians(x[3]));
  mValueText[2] = Modzel09NumberText(RoundTo4(x[2]));
  for (int i = 3; i <= 4; ++i) {
    mElementName[i] = std::string(1, kAngleSign) + vb::UCase(mElementName[i - 2]);
    mValueText[i] = Modzel09NumberText(RoundTo4(x[i])) + kDegreeSign;
  }
}

void MODZEL09::NameTriangleParts() {
  RandomSample(3, 3);
  for (int i = 1; i <= 3; ++i) {
    mElementName[i] = TriangleNameTable[7 + mSample[i]];
    mValueText[i] = Modzel09NumberText(RoundTo4(mElementValue[i]));
  }
  mAirportPoint = vb::UCase(mElementName[3]);
}

void MODZEL09::ChooseGivenAndUnknown() {
  if (mWordProblem == 0) {
    BuildGivenTexts();
    for (int i = 1; i <= 4; ++i) mQuestionLine[i] = mGivenText[i];
  }
  // Angles found by the law of sines are refused when their supplement fits as well, about half
  // of them: a problem that replaces a refused one (for that or any other reason) asks for the
  // same element by the same law, so that each element stays the unknown in a quarter of the
  // problems.
  const int keptUnknown = mElementOrder[4];
  RandomSample(4, 4);
  for (int i = 1; i <= 4; ++i) mElementOrder[i] = mSample[i];
  if (ReplacesRefusedProblem())
    for (int i = 1; i <= 3; ++i)
      if (mElementOrder[i] == keptUnknown) std::swap(mElementOrder[i], mElementOrder[4]);
  if (mWordProblem == 1) BuildPlaneStory();
}

void MODZEL09::BuildGivenTexts() {
  const std::string equals = std::string(1, kHardSpace) + "=" + kHardSpace;
  for (int i = 1; i <= 4; ++i)
    mGivenText[i] = mElementName[i] + equals + WithoutLeadingBlank(mValueText[i]);
}

// Law of sines, the unknown an angle: the problem is shown only when that angle is its one answer.
bool MODZEL09::UnknownAngleHasTwoAnswers() const {
  if (mVariant != 2) return false;
  const int unknown = mElementOrder[4];
  if (unknown != 3 && unknown != 4) return false;
  return SupplementAlsoFits(mElementValue[unknown], mElementValue[7 - unknown]);
}

// ---- the candidates -----------------------------------------------------------------------------

// The quadratic of the law of cosines for a side next to the angle. True when both roots are
// positive and different: the texts then pair the candidates of the two roots.
bool MODZEL09::TwoRootsAnswer() {
  const int s = 3 - mElementOrder[4];
  const std::array<double, 3> roots = LawOfCosinesRoots(mElementValue[s], mElementValue[3], mCosB);
  double r1 = roots[1];
  double r2 = roots[2];
  const double right = mCandidateValue[1];
  if (std::abs(r1 - right) < 9.999999E-06) r1 = right;
  if (std::abs(r2 - right) < 9.999999E-06) r2 = right;
  mRoot[1] = r1;
  mRoot[2] = r2;

  if (r1 <= 0) {
    mCandidateValue[1] = r2;
    mRootRejected = 1;
  } else if (r2 <= 0) {
    mCandidateValue[1] = r1;
    mRootRejected = 1;
  } else if (r1 == r2) {
    mCandidateValue[1] = r1;
  } else {
    mCandidateValue[1] = r1;
    MakeWrongChoices(*this, mNextAction);
    const std::array<double, 6> first = mCandidateValue;
    mCandidateValue[1] = r2;
    MakeWrongChoices(*this, mNextAction);
    for (int i = 1; i <= 5; ++i)
      mChoiceText[i] = Modzel09NumberText(RoundTo4(first[i])) + " or " +
                       PlainNumberText(RoundTo4(mCandidateValue[i]));
    mFirstList = first;
    mPairAnswer = true;
    return true;
  }
  return false;
}

void MODZEL09::MakeCandidateTexts() {
  const int unknown = mElementOrder[4];
  const bool angle = mVariant == 1 ? unknown == 4 : unknown >= 3;
  const std::string unit = angle ? std::string(1, kDegreeSign) : "";
  MakeWrongChoices(*this, mNextAction);
  for (int i = 1; i <= 5; ++i)
    mChoiceText[i] = Modzel09NumberText(RoundTo4(mCandidateValue[i])) + unit;
}

void MODZEL09::PlacePairTexts() {
  size_t longest = 0;
  for (int i = 1; i <= 5; ++i) longest = std::max(longest, mChoiceText[i].size());
  mBoxes.textX = PairTextX(mBoxes.textX, static_cast<int>(mBoxes.layout.widthCols) * gCellWidth,
                           longest);
}

// A distractor whose shown number (both numbers of a pair) lies within a few display units of the
// right one would be right as well for anyone working from the shown values.
bool MODZEL09::ADistractorLooksRight() const {
  const auto near = [](double a, double b) {
    return std::abs(RoundTo4(a) - RoundTo4(b)) < kLeastDistance;
  };
  for (int i = 2; i <= 5; ++i) {
    const bool close = near(mCandidateValue[i], mCandidateValue[1]);
    if (mPairAnswer ? close && near(mFirstList[i], mFirstList[1]) : close) return true;
  }
  return false;
}
