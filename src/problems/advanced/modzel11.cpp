#include "problems/advanced/modzel11.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "display/box_printers.h"
#include "display/lesson_markup.h"
#include "display/lesson_panel.h"
#include "display/problem_screen.h"
#include "display/routines.h"
#include "engine/module_entries.h"
#include "platform/vb.h"

namespace {

const std::string kRoot = "\x85";  // the square-root sign, followed by what is under it
constexpr double kPi = 3.1415927;

// Int(Rnd * k) + 1, in single precision.
int Draw(int k) { return static_cast<int>(vb::Int(vb::Rnd() * static_cast<float>(k))) + 1; }
bool Heads() { return vb::Rnd() > 0.5f; }

TypeSettings Type13() {
  TypeSettings t;
  t.type = "13";
  t.expLayout = 2;
  t.expContentLines = 25;
  t.expHeadingLines = 4;
  t.expWrapWidth = 37;
  t.boxes.choiceCount = 5;
  // 40.4 columns: the texts are drawn in Times New Roman and the longest one needs the room.
  t.boxes.layout = AnswerBoxArgs(1, 14, 1, 21, 0, 40.4, 45, 11, "TNR", 18);
  t.boxes.textYOffset = kOffsetFromLayout;
  return t;
}

}  // namespace

MODZEL11::MODZEL11() : ProblemCycle("MODZEL11", {Type13()}) {}

void DoAngleSumIdentityProblems() { MODZEL11().Run(); }

void MODZEL11::InitTables() {
  // Per angle: the sign of its cosine, of its sine, and of the sine of the negated angle.
  SpecialAngleSigns = {"",                //
                       "",  "",  "-",     // 45
                       "-", "",  "-",     // 135
                       "-", "-",          // 225 (never read)
                       "",  "",  "-",     // 30
                       "",  "",  "-",     // 60
                       "-", "",  "-",     // 120
                       "-", "",  "-",     // 150
                       "-", "-", "",      // 210 (never read)
                       "-", "-"};         // 240 (never read)
}

bool MODZEL11::BuildProblem() {
  int p = 0;
  do {
    p = Draw(4);
    mFunction = Draw(3);
  } while (mFunction == 3);
  mCorrectLetter.clear();
  if (vb::Rnd() > 0.8499999f) mCorrectLetter = "E";
  const int q = Draw(2);
  mArrangement = Draw(2);
  mN = q == 2 ? 3 : 1;
  mM = p == 3 ? 5 : p;
  if (Heads()) mN = -mN;
  if (Heads()) mM = -mM;

  const int a = 45 * mN;
  const int b = 30 * mM;
  const int s = a + b;
  mTextA = vb::CStr(a);
  mTextB = vb::CStr(b);
  mTextS = vb::CStr(s);
  mFunctionName = "cos";
  mOtherFunctionName = "sin";
  mValue = mFunction == 1 ? std::cos(s * kPi / 180) : std::sin(s * kPi / 180);

  const SignGroup signsA = SignsOfA();
  mCosA = "(" + signsA.cosine + kRoot + "2/2" + ")";
  mSinA = "(" + signsA.sine + kRoot + "2/2" + ")";
  std::string cosineSize = kRoot + "3/2";
  std::string sineSize = "1/2";
  if (mM % 2 == 0) SwapStrings(cosineSize, sineSize);
  const SignGroup signsB = SignsOfB();
  mCosB = "(" + signsB.cosine + cosineSize + ")";
  mSinB = "(" + signsB.sine + sineSize + ")";

  BuildCandidates();
  Arrange();
  return true;
}

MODZEL11::SignGroup MODZEL11::SignsOfA() const {
  const int groups = (std::abs(mN) + 1) / 2;
  const int first = 1 + 3 * (groups - 1);
  SignGroup g{SpecialAngleSigns[first], SpecialAngleSigns[first + 1], SpecialAngleSigns[first + 2]};
  if (mN < 0) std::swap(g.sine, g.negatedSine);
  return g;
}

MODZEL11::SignGroup MODZEL11::SignsOfB() const {
  // 90 degrees is not a B, so every third step of 30 reads no group.
  int next = 9;
  int first = 9;
  for (int k = 1; k <= std::abs(mM); ++k) {
    if (k % 3 == 0) continue;
    first = next;
    next += 3;
  }
  SignGroup g{SpecialAngleSigns[first], SpecialAngleSigns[first + 1], SpecialAngleSigns[first + 2]};
  if (mM < 0) std::swap(g.sine, g.negatedSine);
  return g;
}

void MODZEL11::BuildCandidates() {
  const std::string& A = mTextA;
  const std::string& B = mTextB;
  mChoiceText.fill("");
  mChoiceText[1] = mCosA + mCosB + " - " + mSinA + mSinB;
  mChoiceText[2] = "cos(" + A + ")cos(" + B + ") - sin(" + A + ")sin(" + B + ")";
  mChoiceText[3] = mSinA + mCosB + " + " + mCosA + mSinB;
  mChoiceText[4] = "sin(" + A + ")cos(" + B + ") + cos(" + A + ")sin(" + B + ")";
  mChoiceText[5] = mSinA + mSinB + " - " + mCosA + mCosB;
  mChoiceText[6] = "sin(" + B + ")cos(" + B + ") + sin(" + A + ")cos(" + A + ")";
  const int first = mFunction == 1 ? 1 : 3;
  mRightTexts = {mChoiceText[first], mChoiceText[first + 1]};
}

// Puts a right expansion in slot 1 (or, when "None of the above" is right, a wrong one from a
// slot that no box shows) and three wrong ones in slots 2 to 4.
void MODZEL11::Arrange() {
  const int r = mArrangement;
  auto& c = mChoiceText;
  if (mFunction == 1) {
    SwapStrings(c[1], c[r]);
    SwapStrings(c[2], c[7 - r]);
  } else {
    SwapStrings(mFunctionName, mOtherFunctionName);
    SwapStrings(c[1], c[r + 2]);
    SwapStrings(c[5 - r], c[7 - r]);
  }
  if (mCorrectLetter == "E") SwapStrings(c[1], c[r + 4]);
}

void MODZEL11::ShowProblem() {
  Locate(4, 1);
  PrintMarkupNarrow("Which of the answer choices below is equivalent to: ");
  PrintPlain("");
  PrintPlain("   " + mFunctionName + "(" + mTextS + ")");
}

bool MODZEL11::IsCorrectAnswerText(const std::string& shown) {
  const std::string s = vb::Trim(shown);
  return s == mRightTexts[0] || s == mRightTexts[1];
}

// All five texts, "None of the above" too, are drawn in the boxes' Times New Roman with the root
// sign as a drawing; the box scale set here serves only these texts (the next layout is in pixels).
void MODZEL11::FillAnswerBoxes(const BoxTexts& texts) {
  ProblemScreenControls& z = Zel();
  for (int i = 1; i <= 5; ++i) {
    z.picAnswer[i]->Scale(0, 0, 10, -10);
    PrintSymbolsAt(z.picAnswer[i], texts[i], 0.8, -2, 0L);
  }
}
