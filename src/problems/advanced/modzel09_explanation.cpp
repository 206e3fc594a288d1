// The worked explanation of types 11 and 12: the law with the problem's letters, what to solve
// for, the roots of the quadratic when one was needed, and the answer. The law of sines is written
// as fractions whose bars are drawn as lines.

#include <span>

#include "display/lesson_markup.h"
#include "display/routines.h"
#include "engine/explanation_text.h"
#include "engine/explanation_window.h"
#include "platform/vb.h"
#include "problems/advanced/modzel09.h"

namespace {

const std::string kReturn = "\r";
const std::string kB8 = vb::Space(8);
const std::string kB5 = vb::Space(5);
const std::string kSquared = "\x91";  // superscript 2
const std::string kDot = "\xF8";      // product dot
// Six of code 252 mark where a fraction bar goes.
const std::string kBar = vb::StringOf(6, '\xFC');
const std::string kThreeBars = kBar + " = " + kBar + " = " + kBar;
const std::string kTwoBars = kBar + " = " + kBar + ".";

// The number text of a root; a negative one also stands after a blank.
std::string RootText(double root) {
  const std::string text = Modzel09NumberText(RoundTo4(root));
  return root < 0 ? " " + text : text;
}

// Prints a line whose bar marks become blanks, then draws the bars across the middle of its row.
void PrintWithBars(const std::string& entry, std::initializer_list<std::pair<int, int>> bars) {
  GetExpRowColumn();
  const float row = gExpRow;
  PrintExpFormatted(vb::Replace(entry, "\xFC", " "));
  for (const auto& [from, to] : bars) DrawExpBar(row, from, to, 0, 3);
}

}  // namespace

void MODZEL09::WriteExplanation() {
  BuildExplanationLines();
  PrintExplanationLines();
}

void MODZEL09::BuildExplanationLines() {
  const auto N = [this](int i) { return mElementName[i]; };
  const auto L = [this](int i) { return vb::Mid(mElementName[i], 2); };
  const std::string unknown = N(mElementOrder[4]);
  std::array<std::string, 20>& line = mExpLine;
  line = {};

  line[1] = "You can solve this problem with the Law of " +
            std::string(mVariant == 1 ? "Cos" : "S") + "ines:" + kReturn;
  line[2] = kB8 + N(3) + kSquared + " = " + N(1) + kSquared + " + " + N(2) + kSquared + " - 2" +
            N(1) + N(2) + kDot + "cos" + L(4) + kB5 + kReturn;
  line[3] = "Solve for '" + unknown + "' by substituting the given values for";
  line[4] = N(mElementOrder[1]) + ", " + N(mElementOrder[2]) + ", and " + N(mElementOrder[3]) +
            " in the above equation." + kReturn;
  line[5] = "In this case, you must use the quadratic formula." + kReturn;
  const std::string answer = "So, " + unknown + " =" + mAnswerText + "." + kReturn;

  if (mVariant == 1) {
    mExpLineCount = 5;
    if (mQuadratic) {
      for (int i = 1; i <= 2; ++i) mRootText[i] = RootText(mRoot[i]);
      line[6] = "The quadratic formula yields" + mRootText[1] + " and" + mRootText[2] + ".";
      line[7] = "However, only" + mAnswerText + " makes sense.";
      mExpLineCount = mRootRejected == 1 ? 8 : 7;
    }
    line[mExpLineCount] = answer;
  } else {
    line[9] = line[3];
    line[10] = line[4];
    line[11] = answer;
    mExpLineCount = 11;
    line[2] = kB8 + " sinA     sinB     sinC " + kB5 + " ";
    line[3] = kB8 + kBar + " = " + kBar + " = " + kBar + kB5;
    line[4] = kB8 + "  a        b        c   " + kB5 + kReturn;
    line[5] = "Of relevance here is that:" + kReturn;
    line[6] = kB8 + " sin" + L(3) + "     sin" + L(4) + "  ";
    line[7] = kB8 + kBar + " = " + kBar + ".";
    line[8] = "  " + kB8 + N(1) + "        " + N(2) + "   " + kReturn;
  }

  if (mWordProblem == 1) {
    mLetText = "One method is to let " + mGivenText[1] + ", " + mGivenText[2] + ", " +
               mGivenText[3] + ", " + "and " + mGivenText[4] + "." + kReturn;
    const int at = mVariant == 1 ? 3 : 9;
    for (int i = mExpLineCount; i >= at; --i) line[i + 1] = line[i];
    line[at] = mLetText;
    ++mExpLineCount;
  }
}

void MODZEL09::PrintExplanationLines() {
  int count = 0;
  SplitTextIntoLines(std::span<const std::string>(mExpLine), count, mExpLineCount);
  const std::vector<std::string> entries(gExpLines.begin() + 1, gExpLines.begin() + 1 + count);
  SetExpCursor(2, 1);
  gExpWrapWidth = 37;
  for (const std::string& entry : entries) {
    if (entry.find(kThreeBars) != std::string::npos)
      PrintWithBars(entry, {{9, 14}, {18, 23}, {27, 32}});
    else if (entry.find(kTwoBars) != std::string::npos)
      PrintWithBars(entry, {{9, 14}, {18, 23}});
    else
      PrintExpFormatted(ExpandSuperscriptChars(entry));
  }
}
