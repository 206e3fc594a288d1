// The explanation of MODZEL04: a labelled right triangle, the rule that any identity yields to
// substituting definitions, and the expressions again as products of side ratios.

#include "display/box_printers.h"
#include "display/lesson_markup.h"
#include "display/problem_screen.h"
#include "engine/explanation_text.h"
#include "engine/explanation_window.h"
#include "platform/fonts.h"
#include "platform/picturebox.h"
#include "platform/vb.h"
#include "problems/elementary/modzel04.h"

namespace {

// The nine-space indent lines up each "=" and "because," line under the expression it continues.
const std::string kEquals = "         = ";
const std::string kBecause = "         because,";

// An empty line after an ended one.
void EmptyLine() { PrintExpLine(""); }

}  // namespace

// The triangle is drawn first. The general rule is then wrapped at 25 columns, and the width is
// widened to 37 for the worked expressions. Only variants 1 and 3 have an explanation; any other
// variant stops the program.
void MODZEL04::WriteExplanation() {
  DrawIdentityTriangle();
  gExpWrapWidth = 25;
  SetExpCursor(2, 1);
  PrintExpFormatted(std::string("In general any trigonometric identity can be solved ") +
                    "by substituting the definition of any trigonometric " +
                    "function for that function.  Thus:");
  EmptyLine();
  // This is set before the dispatch, so both variant writers print at 37 columns.
  gExpWrapWidth = 37;
  if (mVariant == 1)
    ExplainProductProblem();
  else if (mVariant == 3)
    ExplainPythagoreanProblem();
  else
    vb::StopProgram("MODZEL04: no explanation for variant " + vb::CStr(mVariant));
}

// Triangle ABC with the right angle at C and theta at A: a = BC, b = AC, c = AB.
void MODZEL04::DrawIdentityTriangle() {
  PlaceExplanationGraph(1.5, 28, 10, 6.5);
  vb::PictureBox& g = *Zel().picGraphExp;
  // The top-left corner is (-10, 10) and the bottom-right is (10, -2), so y grows upward. The
  // vertices A(-6, 0), B(6, 8) and C(6, 0) and their labels all fit inside.
  g.Scale(-10, 10, 10, -2);
  g.SetBackColor(0x80FFFF);
  g.ForeColor = 0;
  g.SetFont(vb::MakeFont("MS Sans Serif", 10));
  g.DrawWidth = 2;
  g.Line(-6, 0, 6, 8);
  g.Line(6, 8, 6, 0);
  g.Line(6, 0, -6, 0);
  // These two short lines draw the right-angle square at C, 0.7 wide and 0.5 high.
  g.Line(5.3, 0, 5.3, 0.5);
  g.Line(5.3, 0.5, 6, 0.5);
  PrintInExplanationGraph(-7.5, 0.5, "A");
  PrintInExplanationGraph(5.5, 9.5, "B");
  PrintInExplanationGraph(6.5, 0.5, "C");
  // Each side letter sits beside the middle of its side: c by AB, a right of BC and b under AC.
  PrintInExplanationGraph(-2, 5, "c");
  PrintInExplanationGraph(6.5, 4.5, "a");
  PrintInExplanationGraph(0, -0.5, "b");
  // This places the angle mark inside the angle at A, up and to the right of vertex (-6, 0).
  PrintSymbolsAt(&g, "\x81", -3.6, 1.6, 0L, 12.0);
  g.show();
}

// The question, the expression it was made from (as drawn, unsorted), and both in side ratios.
void MODZEL04::ExplainProductProblem() {
  // The question is rebuilt with term 2 always shown.
  mQuestionExpr = FactorText(mTerm1, mTerm2, true);
  PrintExpFormatted(ExpandSuperscriptChars(mQuestionExpr));
  EmptyLine();

  // Slot 9 of the choice arrays holds the unrewritten expression. Term 1 gets base factors 1 and
  // 2, and term 2 gets 3 and 4.
  for (int k = 1; k <= 2; ++k) {
    mChoiceTerm1[9][k] = mBaseFactors[k];
    mChoiceTerm2[9][k] = mBaseFactors[k + 2];
  }
  PrintExpText(kEquals);
  // Term 2 is written only when base factor 3 is nonzero, that is, when the unrewritten expression
  // has a second term.
  mChoiceExpr[9] = FactorText(mChoiceTerm1[9], mChoiceTerm2[9], mBaseFactors[3] != 0);
  PrintExpFormatted(ExpandSuperscriptChars(mChoiceExpr[9]));
  EmptyLine();
  PrintExpLine(kBecause);
  EmptyLine();

  mQuestionExpr = RatioText(mTerm1) + mJoinText + RatioText(mTerm2);
  PrintExpFormatted(ExpandSuperscriptChars(mQuestionExpr));
  EmptyLine();

  // Index 0 is unused because lists are 1-based. The trailing 0 stops RatioText, so each list
  // gives exactly two ratios.
  const FactorList first{0, mBaseFactors[1], mBaseFactors[2], 0};
  const FactorList second{0, mBaseFactors[3], mBaseFactors[4], 0};
  mQuestionExpr = kEquals + RatioText(first) + mJoinText + RatioText(second);
  PrintExpFormatted(ExpandSuperscriptChars(mQuestionExpr));
}

// The correct choice, "= 1", its side ratios, and the identity traced back to a^2 + b^2 = c^2.
void MODZEL04::ExplainPythagoreanProblem() {
  const int c = mCorrectIndex;
  mChoiceExpr[c] = FactorText(mChoiceTerm1[c], mChoiceTerm2[c], true);
  PrintExpFormatted(ExpandSuperscriptChars(mChoiceExpr[c]));
  EmptyLine();
  PrintExpLine("         = 1");
  EmptyLine();
  PrintExpLine(kBecause);
  EmptyLine();

  // The space before mJoinText is later removed by RemoveSpaces, along with every other space.
  mQuestionExpr = RatioText(mChoiceTerm1[c]) + " " + mJoinText + RatioText(mChoiceTerm2[c]);
  PrintExpFormatted(RemoveSpaces(ExpandSuperscriptChars(mQuestionExpr)));
  EmptyLine();

  // These are the first factors of the two terms, used as indexes into the side ratio table.
  const std::string ratio1 = mSideRatio[mBaseFactors[1]];
  const std::string ratio3 = mSideRatio[mBaseFactors[3]];
  mQuestionExpr = ratio1 + "\x91" + " " + mJoinText + ratio3 + "\x91" + " = 1";
  // Removing spaces also strips the padding around "=", so it is put back: "...=1" becomes "... =
  // 1".
  PrintExpFormatted(kEquals +
                    vb::Replace(RemoveSpaces(ExpandSuperscriptChars(mQuestionExpr)), "=", " = "));

  // The side letter is character code 100 minus mIdentity; for example, mIdentity 1 gives code 99,
  // the letter c.
  mSideLetter = vb::Chr(100 - mIdentity);
  EmptyLine();
  mQuestionExpr = "Because " + mSideLetter + "\x91" + " [ " + ratio1 + "\x91" + " " + mJoinText +
                  ratio3 + "\x91" + " ] = 1 " + "\xF8" + " " + mSideLetter + "\x91" +
                  " implies a" + "\x91" + "+b" + "\x91" + "=c" + "\x91" + ",";
  std::string line = RemoveSpaces(ExpandSuperscriptChars(mQuestionExpr));
  line = vb::Replace(line, "=", " = ");
  // After RemoveSpaces the word runs into the next text, so its trailing space is restored. The
  // built word "implies" is only a marker, and it is printed as " simplifies to ".
  line = vb::Replace(line, "Because", "Because ");
  line = vb::Replace(line, "implies", " simplifies to ");
  PrintExpFormatted(line);
  EmptyLine();
  PrintExpFormatted(ExpandSuperscriptChars(std::string("and a") + "\x91" + "+b" + "\x91" + "=c" +
                                           "\x91" + " by the Pythagorean theorem."));
}
