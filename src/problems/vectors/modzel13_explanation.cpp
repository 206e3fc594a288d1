// The worked explanation of a vector component problem: the given facts, then for type 18 the
// component sums and for type 19 the system of four equations.

#include <array>

#include "engine/explanation_text.h"
#include "platform/vb.h"
#include "problems/vectors/modzel13.h"

namespace {

const std::string kNormBar = "\xDB";
const std::string kRootSign = "\x85";

// The explanation window's degree sign in place of the compass phrases' degree mark.
std::string WithDegreeSign(const std::string& text) { return vb::Replace(text, "\x8F", "\xD8"); }

// The spaced form without its first character: "5.123", ".123".
std::string Bare(double x) { return vb::Mid(vb::Str(x), 2); }

}  // namespace

// Letter(n) is the character 84 + n, so vectors 1, 2 and 3 are named U, V and W.
std::string MODZEL13::AngleFact(int n) const {
  return "The angle of " + Letter(n) + " = " + vb::Str(VectorAngle[n]);
}

std::string MODZEL13::MagnitudeFact(int n) const {
  return "The magnitude of " + Letter(n) + " = " + vb::Str(VectorSpeed[n]);
}

// mChoiceText slots 6 to 8, beyond the five boxes, hold the scenario's names of U, V and W that
// MakeQuestionLines stores, so this must run after BuildProblem has built the question.
void MODZEL13::WriteExplanation() {
  const int k = Asked();
  PrintExpFormatted("Here, Let U = (UX,UY) = the velocity vector of " + mChoiceText[6] +
                    ", let V = (VX,VY) = the " + "velocity vector of " + mChoiceText[7] +
                    ", and let W = (WX,WY) = the velocity vector of " + mChoiceText[8] +
                    ".  Using U + V = W, we can find " + AskedName + ".");
  PrintExpLine("");
  PrintExpFormatted("From the given information, we can tell that:");
  PrintExpLine("");

  // a and b are the two vectors other than the asked one k, in increasing order: k = 1 gives 2 and
  // 3, k = 2 gives 1 and 3, k = 3 gives 1 and 2.
  const int a = k == 1 ? 2 : 1;
  const int b = k == 3 ? 2 : 3;
  std::array<std::string, 5> givenFacts = {"", AngleFact(a), AngleFact(b), MagnitudeFact(a),
                                           MagnitudeFact(b)};
  // In type 19 the hidden vector's magnitude is not given, so its line is replaced by what the
  // question does give about k. The question gives k's angle when its speed is asked and its
  // magnitude when its direction is asked. HiddenVector is never k, so it is a or b.
  if (IsType19()) {
    const std::string partnerFact = SpeedAsked() ? AngleFact(k) : MagnitudeFact(k);
    givenFacts[HiddenVector == a ? 3 : 4] = partnerFact;
  }
  for (int i = 1; i <= 4; ++i) PrintExpFormatted("  (" + vb::CStr(i) + ")  " + givenFacts[i]);

  PrintExpLine("");
  PrintExpFormatted("Since for the general vector T=(TX,TY), " + kNormBar + "T" + kNormBar + "= " +
                    kRootSign +
                    "(TX^2^+TY^2^) and the angle of T = ARCTAN (TY/TX), we can determine:");
  PrintExpLine("");
  if (IsType19())
    ExplainSystem();
  else
    ExplainComponentSums();
}

// Type 18: the two known vectors' rounded components are listed, then k's components, which are
// their sum or difference, with its speed and compass phrase.
void MODZEL13::ExplainComponentSums() {
  const int k = Asked();
  const auto components = [this](int n) {
    return Letter(n) + " = (" + PlainNumberText(VectorX[n]) + "," + PlainNumberText(VectorY[n]) + ")";
  };
  for (int n = 1; n <= 3; ++n)
    if (n != k) PrintExpFormatted(components(n));
  PrintExpLine("");
  PrintExpFormatted("Since UX + VX = WX and UY + VY = WY, we can determine that:");
  PrintExpLine("");
  PrintExpFormatted(components(k) + " has " + "a magnitude of:");
  PrintExpLine("");
  // Mid(..., 2) drops the phrase's leading character, the space before "due" or the one that
  // vb::Str puts before a positive number.
  PrintExpFormatted(WithDegreeSign(Bare(VectorSpeed[k]) + " Meters/Second and a direction of " +
                                   vb::Mid(DirectionPhrases[k], 2) + "."));
}

void MODZEL13::ExplainSystem() {
  const int k = Asked();
  const int h = HiddenVector;
  // k, h and m are 1, 2 and 3 in some order, so m is the one vector with both speed and angle
  // given: k = 1 and h = 3 give m = 2.
  const int m = 6 - k - h;
  std::array<std::string, 7> terms;  // 1-3 the x terms of U, V, W; 4-6 their y terms
  for (int n = 1; n <= 3; ++n) {
    const bool unknown = n == k || n == h;
    // Unknown components are written as names such as "UX", and known ones as numbers, so
    // equations (1) and (2) mix the two.
    terms[n] = unknown ? Letter(n) + "X" : vb::Str(VectorX[n]);
    terms[n + 3] = unknown ? Letter(n) + "Y" : vb::Str(VectorY[n]);
  }

  PrintExpFormatted(Letter(m) + " = (" + PlainNumberText(VectorX[m]) + "," +
                    PlainNumberText(VectorY[m]) + ").");
  PrintExpLine("");
  PrintExpFormatted("Setting up the below system of equations gives a method for finding the other values:");
  PrintExpLine("");
  PrintExpFormatted("  (1) " + terms[1] + " + " + terms[2] + " = " + terms[3]);
  PrintExpFormatted("  (2) " + terms[4] + " + " + terms[5] + " = " + terms[6]);
  // With the hidden vector's speed missing, only its direction ties its components, written as a
  // tangent: h = 3 gives WY/WX.
  PrintExpFormatted("  (3) TAN(" + PlainNumberText(VectorAngle[h]) + ") = " + terms[h + 3] + "/" +
                    terms[h]);
  if (SpeedAsked())
    PrintExpFormatted("  (4) " + std::string("TAN(") + PlainNumberText(VectorAngle[k]) + ") =" +
                      terms[k + 3] + "/" + terms[k]);
  else  // the squares of k's components add up to the square of its speed
    PrintExpFormatted("  (4) " + terms[k] + "^2^ + " + terms[k + 3] + "^2^ = " +
                      PlainNumberText(VectorSpeed[k]) + "^2^");
  PrintExpLine("");
  PrintExpFormatted("Solving this system, we find that");
  PrintExpLine("");
  // The printed solution comes from the stored components of k and h, not from solving the shown
  // equations.
  for (int n = 1; n <= 3; ++n)
    if (n == k || n == h)
      PrintExpFormatted(terms[n] + " = " + PlainNumberText(VectorX[n]) + "   " + terms[n + 3] +
                        " = " + PlainNumberText(VectorY[n]));
  PrintExpLine("");
  // mCorrectAnswer is slot 1 before any exchange for box E, so it is the answer even when E is the
  // correct box.
  PrintExpFormatted(WithDegreeSign("Therefore the answer is " + vb::Mid(mCorrectAnswer, 2) + "."));
}
