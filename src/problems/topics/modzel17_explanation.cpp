/*
 * Writes the worked explanation for the variant BuildProblem chose: the general formula drawn as
 * text with a fraction bar, then the problem's own numbers and AnswerText. Each fraction is made
 * by printing a line with a blank gap and then drawing a black bar across that gap. The bar's
 * columns are therefore computed from the same text lengths used to pad the numerator and
 * denominator.
 */
#include "engine/explanation_text.h"
#include "engine/explanation_window.h"
#include "platform/vb.h"
#include "problems/topics/modzel17.h"

namespace {

const std::string kCR = "\r";
const std::string kProductDot = "\xF8";
const std::string kHardBlank = "\xFF";

// Fraction bars are black and 3 pixels thick.
void FractionBar(double row, double colFrom, double colTo) {
  DrawExpBar(row, colFrom, colTo, 0, 3);
}

}  // namespace

void MODZEL17::WriteExplanation() {
  switch (mVariant) {
    case 2: ExplainPickOneOfEach(); break;
    case 3: ExplainLetterSequence(); break;
    default: ExplainOrderedOrGroups(); break;
  }
}

// The formula with its bar, then the same formula with the problem's numbers and the answer.
void MODZEL17::ExplainOrderedOrGroups() {
  const bool ordered = mVariant == 1;
  const std::string word = ordered ? "permutations" : "combinations";
  const std::string symbol = ordered ? "P" : "C";
  // The combinations denominator adds "r!", so its bar reaches column 19 and n! sits one blank
  // further right.
  const int blanksBeforeN = ordered ? 12 : 13;
  const int lastBarColumn = ordered ? 17 : 19;
  const std::string afterFormula = ordered ? "" : "r!";
  const std::string afterProblem = ordered ? "" : vb::CStr(mR) + "!";

  if (ordered)
    PrintExpFormatted("In this problem, differently ordered arrangements of the same group of " +
                      mPlural + " should be counted distinctly.  Thus, we are dealing with " +
                      word + ".  The" + " number of " + word +
                      " of n elements taken r at a time is:");
  else
    PrintExpFormatted("In this problem the order of " + mPlural + " chosen in any group of" +
                      vb::Str(mR) + " is irrelevant.  Thus, we are dealing with " + word +
                      ".  The" + " number of " + word + " of n elements taken r at a time is:");
  PrintExpFormatted(kCR + vb::Space(blanksBeforeN) + "n!");
  // PrintExpText leaves the cursor on the "P(n,r) = " line, so the bar is drawn on that row from
  // column 10.
  PrintExpText(symbol + "(n,r) = ");
  GetExpRowColumn();
  FractionBar(gExpRow, 10, lastBarColumn);
  PrintExpLine("");
  PrintExpFormatted(vb::Space(10) + "(n-r)!" + afterFormula);
  PrintExpLine("");

  const std::string numerator = vb::CStr(mN) + "!";
  // The numerator and denominator are placed around column 20 by subtracting half their lengths.
  PrintExpLine(vb::Space(20 - vb::Len(numerator) / 2) + numerator);
  const std::string denominator =
      "(" + vb::CStr(mN) + "-" + vb::CStr(mR) + ")!" + afterProblem;
  const int denominatorLength = vb::Len(denominator);
  // The blank gap after "= " is two wider than the denominator. For permutations with n = 5 and r
  // = 2, the first "=" is at 14 and "(5-2)!" is 6 long, so the bar spans 16..23 on the line just
  // printed, gExpRow - 1.
  const std::string line = "Here, " + symbol + "(" + vb::CStr(mN) + "," + vb::CStr(mR) + ") = " +
                           vb::Space(denominatorLength + 2) + " =" + AnswerText + ".";
  PrintExpFormatted(line);
  const int e = vb::InStr(line, "=");
  GetExpRowColumn();
  FractionBar(gExpRow - 1, e + 2, e + denominatorLength + 3);
  PrintExpFormatted(vb::Space(20 - denominatorLength / 2) + denominator + kCR);
}

void MODZEL17::ExplainPickOneOfEach() {
  PrintExpFormatted("By the fundamental principle of counting, the number of ways of getting a " +
                    std::string("series of results is equal to the number of ways of getting "
                                "each individual ") +
                    "result multiplied together.");
  PrintExpLine("");

  std::string ways;
  for (int i = 1; i <= mGroups; ++i) {
    // Left drops the "(s)" of each item. The Mid below then cuts Str's leading space and the last
    // comma, giving "2 way(s) to pick a car, and 3 way(s) to pick a book".
    ways += vb::Str(mItemCounts[i]) + " way(s) to pick a " +
            vb::Left(mItems[i], vb::Len(mItems[i]) - 3) + ",";
    if (i == mGroups - 1) ways += " and";
  }
  ways = vb::Mid(ways, 2, vb::Len(ways) - 2);
  PrintExpFormatted("Here, there are " + ways + ".");
  PrintExpLine("");

  std::string product;
  for (int i = 1; i <= mGroups; ++i) {
    // The counts are joined by kProductDot with no spaces.
    if (i > 1) product += kProductDot;
    product += vb::CStr(mItemCounts[i]);
  }
  PrintExpFormatted("So the answer is " + product + " =" + AnswerText + ".");
}

void MODZEL17::ExplainLetterSequence() {
  PrintExpFormatted("The number of unique permutations of n things, n1 of which are " +
                    std::string("alike of one kind, n2 of which are alike of another kind, ") +
                    "etc., is equal to:");
  PrintExpLine("");
  PrintExpLine("      n!");
  PrintExpLine("");
  // Row 8 is fixed, since the paragraph above is the same text for every problem.
  FractionBar(8, 3, 13);
  PrintExpLine("   n1!n2!...");
  PrintExpLine("");
  PrintExpLine("");

  PrintExpFormatted("You were given the following sequence of letters:  " + mLetters + ".");
  PrintExpLine("");

  int distinct = 0;
  for (int i = 1; i <= 4; ++i)
    if (mLetterCounts[i] != 0) ++distinct;
  std::string list;
  std::string denominator;
  int listed = 0;
  for (int i = 1; i <= 4; ++i) {
    if (mLetterCounts[i] == 0) continue;
    ++listed;
    list += vb::Str(mLetterCounts[i]) + " " + mLetterOf[i] + "('s),";
    // " and" goes before the last letter present. With only one distinct letter, listed never
    // equals 0, so no " and" appears.
    if (listed == distinct - 1) list += " and";
    denominator += vb::CStr(mLetterCounts[i]) + "!";
  }
  list.pop_back();
  PrintExpFormatted("You can see that there are" + list + ".");
  PrintExpLine("");
  PrintExpFormatted("Thus, the following expression is the number of unique permutations for the "
                    "letters given:");
  PrintExpLine("");

  const std::string numerator = vb::CStr(mLetterCount) + "!";
  const int denominatorLength = vb::Len(denominator);
  // Centers n! over the denominator string: "5!" over "3!1!1!" gets 13 blanks.
  PrintExpFormatted(vb::Space(11 + (denominatorLength - vb::Len(numerator)) / 2) + numerator);
  const std::string barLine =
      vb::Space(10) + vb::StringOf(denominatorLength + 2, kHardBlank) + " =" + AnswerText;
  PrintExpFormatted(barLine);
  // The hard blanks hold the bar's place. s is 11, so the bar spans 11..s + denominatorLength + 1,
  // one column past each end of the denominator printed below from column 12.
  const int s = vb::InStr(barLine, kHardBlank);
  GetExpRowColumn();
  FractionBar(gExpRow - 1, s, s + denominatorLength + 1);
  PrintExpFormatted(vb::Space(10) + " " + denominator + " ");
}
