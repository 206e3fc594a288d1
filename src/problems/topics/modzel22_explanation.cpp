// The worked explanation: the nth-term formula; for a fact problem the sum formula, the three facts
// as a numbered system of equations and the value of X; for a means problem how d or r is found
// and how to step from one given term to the other. It is written once per problem, before the
// question is shown, because the width of its two-row equations decides whether the problem is kept.
#include "engine/explanation_text.h"
#include "engine/explanation_window.h"
#include "platform/vb.h"
#include "problems/topics/modzel22.h"
#include "problems/topics/modzel22_forms.h"

using namespace modzel22;

namespace {

std::string Blanks(int n) { return std::string(static_cast<size_t>(n), ' '); }

// The widest row of a two-row equation, after its first character is dropped.
constexpr int kWidestRow = 36;

}  // namespace

void MODZEL22::BuildSeriesExplanation() {
  if (ExplanationBuilt) return;
  ExplanationBuilt = true;
  StepGiven = false;
  StepLetter = SeriesKind == 1 ? "d" : "r";
  auto& p = ExplanationParagraphs;
  p.fill("");
  p[1] = "For a" + SeriesPhrase + " series (A1,A2,A3...), the following formula" + (MeansProblem ? "" : "s") +
         " hold" + (MeansProblem ? "s" : "") + " true:" + kCR;
  if (SeriesKind == 1)
    p[2] = "An = A1 + (n-1)" + kDot +
           "d, where An is the nth term, A1 is the beginning term, and d is the common difference." + kCR;
  else
    p[2] = Blanks(9) + "(n-1)" + kCR + "An = A1" + kDot +
           "r     , where An is the nth term, A1 is the beginning term, and r is the common ratio.";
  if (MeansProblem) {
    BuildMeansParagraphs();
    return;
  }

  if (SeriesKind == 1)
    p[3] = "     m" + kCR + "Sm = - (A1 + An)" + kCR + "     2" + kCR + kCR +
           "where Sm is the sum of the m terms from A1 to An." + kCR;
  else
    p[3] = Blanks(16) + "m" + kCR + Blanks(7) + "A1 - A1" + kDot + "r " + kCR + "Sm =  " + std::string(13, '-') +
           kCR + Blanks(10) + "1 - r" + kCR + kCR + "where Sm is the sum of the m terms from A1 to An." + kCR;
  p[4] = "From the given information, you can deduce the following:" + kCR;
  for (int i = 1; i <= 3; ++i) p[4 + i] = NumberedEquation(i, FactKinds[i]);

  std::string first = "A1 = " + ParamTexts[1];
  std::string joiner = "and ";
  std::string second = StepLetter + " = " + ParamTexts[2];
  if (StepGiven) {
    first.clear();
    joiner.clear();
    second = "A1 = " + ParamTexts[1];
  }
  p[8] = kCR + "After solving the previous system of equations, you can see that " + first + kCR + joiner + second +
         ".  Thus, X must = " + AskedText + "." + kCR;
  ParagraphCount = 8;
}

// Fact i of the list, of the given kind, as an equation numbered i. A geometric term puts its
// exponent on a row of its own above the r.
std::string MODZEL22::NumberedEquation(int i, int kind) {
  const std::string n = "(" + PlainForm(i) + ") ";
  const std::string& s = ParamTexts[3];
  const std::string& e = ParamTexts[5];
  const std::string& sum = ParamTexts[6];
  const std::string& t = ParamTexts[2];
  if (kind == 4) {
    StepGiven = true;
    return n + StepLetter + " = " + t;
  }
  if (kind >= 1 && kind <= 3) {
    const std::string& number = GivenTermNumbers[kind];
    const std::string& value = GivenTermValues[kind];
    if (SeriesKind == 1) return n + value + " = A1 + (" + number + " - 1)d";
    return Blanks(12 + vb::Len(value)) + "(" + number + " - 1)" + kCR + n + value + " = A1" + kDot + "r";
  }
  if (kind != 5) vb::StopProgram("MODZEL22: no equation for a fact of kind " + vb::CStr(kind));
  const std::string run = "(" + e + "-" + s + "+1)";
  if (SeriesKind == 1)
    return n + sum + " = " + run + kDot + "(A" + s + " + A" + e + ")/2 = " + run + kDot + "{A1+(" + s + " - 1)" +
           kDot + "d+A1+(" + e + " - 1)" + kDot + "d}/2";
  const int es = vb::Len(e + s);
  const std::string exponents = Blanks(14 + vb::Len(sum + s + s)) + run + Blanks(15) + "(" + s + "-1)" + Blanks(5) +
                                "(" + s + "-1)" + Blanks(2) + run + kCR;
  return exponents + n + sum + " = {A" + s + "-A" + s + kDot + "r" + Blanks(5 + es) + "}/(1-r) = {A1" + kDot + "r" +
         Blanks(4 + vb::Len(s)) + "-A1" + kDot + "r" + Blanks(4 + vb::Len(s)) + kDot + "r" + Blanks(5 + es) +
         "}/(1-r)";
}

void MODZEL22::BuildMeansParagraphs() {
  auto& p = ExplanationParagraphs;
  const long long k = SeriesParams[3];
  const std::string& first = TermTexts[MeanStart];
  const std::string& last = TermTexts[MeanStart + k + 1];
  const std::string count = PlainForm(k + 2);
  const std::string& r = StepLetter;
  p[3] = kCR + "First, you can find " + r + " by using the following equation:" + kCR;
  if (SeriesKind == 1)
    p[4] = last + " = " + first + " + (" + count + " - 1)" + kDot + "d.";
  else
    p[4] = Blanks(4 + vb::Len(last + first)) + " (" + count + "-1)" + kCR + last + " = " + first + kDot + "r" +
           Blanks(5) + ".";
  const std::string tail = std::string(" as many times as necessary to determine all of the ") +
                           (SeriesKind == 1 ? "arithmetic" : "geometric") + " means.";
  const std::string lead = "Once you determine that " + r + " = " + ParamTexts[2] + ", you could ";
  if (SeriesKind == 1)
    p[5] = kCR + lead + "add " + r + " to " + first + " or subtract " + r + " from" + kCR + last + tail;
  else
    p[5] = kCR + lead + "multiply " + first + " by " + r + " or divide " + kCR + last + " by " + r + tail;
  p[6] = kCR + "After you do this, you should see that the answer is:" + kCR + kCR + AskedText + ".";
  ParagraphCount = 6;
}

// Builds the explanation when the problem has none yet and tells whether its two-row equations
// fit the window. The rows lose their first character once per problem: measuring again (a
// problem shown again) keeps the result and does not move the exponents further to the left.
bool MODZEL22::WidthCheck() {
  BuildSeriesExplanation();
  if (EquationsTrimmed) return !EquationTooWide;
  EquationsTrimmed = true;
  EquationTooWide = false;
  for (int j = 1; j <= ParagraphCount; ++j) {
    std::string& paragraph = ExplanationParagraphs[j];
    const bool numbered = vb::InStr(paragraph, "(1)") > 0 || vb::InStr(paragraph, "(2)") > 0 ||
                          vb::InStr(paragraph, "(3)") > 0;
    const int q = vb::InStr(paragraph, kCR);
    if (!numbered || q == 0) continue;
    paragraph = vb::Mid(paragraph, 2);
    const std::string exponentRow = vb::Left(paragraph, q - 1);  // with its carriage return
    const std::string equationRow = vb::Mid(paragraph, q + 1);
    if (vb::Len(exponentRow) > kWidestRow || vb::Len(equationRow) > kWidestRow) EquationTooWide = true;
  }
  return !EquationTooWide;
}

void MODZEL22::WriteExplanation() {
  int count = 0;
  SplitTextIntoLines(ExplanationParagraphs, count, ParagraphCount);
  SetExpCursor(2, 1);
  gExpWrapWidth = 37;
  for (int i = 1; i <= count; ++i) PrintExpFormatted(gExpLines[i]);
}
