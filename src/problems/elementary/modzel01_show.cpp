// MODZEL01 on the screen: the question with its triangle, and the explanation.

#include "display/lesson_markup.h"
#include "display/lesson_panel.h"
#include "display/problem_screen.h"
#include "display/routines.h"
#include "engine/explanation_text.h"
#include "engine/explanation_window.h"
#include "platform/picturebox.h"
#include "platform/vb.h"
#include "problems/elementary/modzel01.h"

namespace {

constexpr int kQuestionWidth = 22;  // the question stays left of the figure
const std::string kSquared = "\x91";
const std::string kRootSign = "\x85";

// The figure boxes' own font.
void UseFigureFont(vb::PictureBox& box) { box.SetFont("MS Sans Serif", 9.75, true); }

std::string Digits(double x) { return vb::CStr(x); }

}  // namespace

// The heading and the triangle come first, because DrawRightTriangle calls ProblemHeading. The
// question text follows at row 5, and the figure box is shown only after both are drawn.
void MODZEL01::ShowProblem() {
  DrawRightTriangle();
  PrintQuestion();
  Zel().picGraph->show();
}

// Identity questions name one form of mEquivalentForms and ask for an equal one. Pythagorean
// questions ask for side mFirstSide. Any other kind is treated as a ratio question: it asks for
// side mSecondSide and states one ratio, rounded by RoundTo5.
void MODZEL01::PrintQuestion() {
  Locate(5, 1);
  switch (mQuestionKind) {
    case kIdentity:
      PrintMarkupWidth("The right triangle shown has vertices A,B,C and lengths a,b,c.",
                       kQuestionWidth);
      PrintPlain("");
      PrintMarkupWidth(
          "Which is the equivalent of " + mEquivalentForms[mFunctionRow][mQuestionForm] + "?",
          kQuestionWidth);
      break;
    case kPythagorean:
      PrintMarkupWidth(
          "In the right triangle shown, what is the length of side " + SideLetter(mFirstSide) + "?",
          kQuestionWidth);
      break;
    default:
      PrintMarkupWidth("In the right triangle shown, what is the length of side " +
                           SideLetter(mSecondSide) + "?",
                       kQuestionWidth);
      PrintPlain("");
      PrintMarkupWidth("Use the following information:", kQuestionWidth);
      PrintPlain("");
      // Here the row of mEquivalentForms is mQuestionForm and the column is mAngleForm, the
      // reverse of the identity case. mRatio has only three rows, so mAngleForm must lie in 0..2.
      PrintMarkup(mEquivalentForms[mQuestionForm][mAngleForm] + " = " +
                  PlainNumberText(RoundTo5(mRatio[mAngleForm][mQuestionForm])));
      break;
  }
}

void MODZEL01::DrawRightTriangle() {
  ProblemHeading();
  PlaceProblemGraph(5, 24, 14, 9);
  vb::PictureBox& g = *Zel().picGraph;
  g.SetBackColor(0xFFFFFF);
  g.ForeColor = 0;
  // The scale runs x from -10 at the left to 10, and y from 10 at the top down to -2, so y grows
  // upward. DrawTriangleFigure's coordinates assume this scale.
  g.Scale(-10, 10, 10, -2);
  g.DrawWidth = 2;
  UseFigureFont(g);
  // PrintInProblemGraph is called elsewhere with a fourth argument, so it is not passed directly;
  // a lambda with no captures converts to the three-argument function pointer.
  DrawTriangleFigure(g, [](double x, double y, const std::string& t) { PrintInProblemGraph(x, y, t); });
}

// The vertices are A(-6, 0), B(6, 8) and C(6, 0), so the right angle at C is marked by a corner
// 0.7 wide and 0.5 high. mSideLabel[3] sits near the middle of AB, [1] right of BC and [2] below
// AC, matching a = BC, b = AC and c = AB.
void MODZEL01::DrawTriangleFigure(vb::PictureBox& box,
                                  void (*print)(double, double, const std::string&)) {
  box.Line(-6, 0, 6, 8);
  box.Line(6, 8, 6, 0);
  box.Line(6, 0, -6, 0);
  box.Line(5.3, 0, 5.3, 0.5);
  box.Line(5.3, 0.5, 6, 0.5);
  print(-7.5, 0.5, "A");
  print(5.5, 9.5, "B");
  print(6.5, 0.5, "C");
  print(-2.5, 4.7, mSideLabel[3]);
  print(6.5, 3.5, mSideLabel[1]);
  print(-1, -0.5, mSideLabel[2]);
}

void MODZEL01::WriteExplanation() {
  // The labels the question figure used, letters or lengths, are overwritten with letters so the
  // explanation names the sides; nothing here restores them.
  mSideLabel = {"", "a", "b", "c"};
  PlaceExplanationGraph(1.5, 26, 11, 8);
  vb::PictureBox& g = *Zel().picGraphExp;
  // The same scale as the question figure, so the shared figure code fits. Font size 6 is set
  // after UseFigureFont, which would otherwise reset it.
  g.Scale(-10, 10, 10, -2);
  g.SetBackColor(0x80FFFF);
  g.ForeColor = 0;
  g.DrawWidth = 2;
  UseFigureFont(g);
  g.SetFontSize(6);
  DrawTriangleFigure(g, PrintInExplanationGraph);
  g.show();

  SetExpCursor(2, 1);
  // Width 25 wraps the opening paragraph. The table rows are about 31 characters each, so they
  // need the wider 37 to stay on one line.
  gExpWrapWidth = 25;
  PrintExpFormatted("In right triangle trigonometry, the ratio of any two sides of a "
                    "triangle with a certain degree measure on one angle is a "
                    "constant.  In the triangle shown, for angle A they are:");
  PrintExpLine();

  gExpWrapWidth = 37;
  PrintExpFormatted("\\r   NAME       RATIO    ABBREVIATION\\z");
  PrintExpFormatted("  sine         a/c        sin A");
  PrintExpFormatted("  cosine       b/c        cos A");
  PrintExpFormatted("  tangent      a/b        tan A");
  PrintExpFormatted("  cosecant     c/a        csc A");
  PrintExpFormatted("  secant       c/b        sec A");
  PrintExpFormatted("  cotangent    b/a        cot A");
  PrintExpLine();
  WriteKindExplanation();
}

void MODZEL01::WriteKindExplanation() {
  const auto paragraph = [](const std::string& text) {
    PrintExpFormatted(ExpandSuperscriptChars(text));
  };
  switch (mQuestionKind) {
    case kIdentity: {
      // The equal form is picked from mQuestionForm alone: forms 1 and 3 point to form 5, and
      // every other form points to form 6.
      const int form = (mQuestionForm == 1 || mQuestionForm == 3) ? 5 : 6;
      paragraph("The above table can also be applied to angle B. "
                "The answer to the problem can be found by inspection: " +
                mEquivalentForms[mFunctionRow][mQuestionForm] + " is equal to " +
                mEquivalentForms[mFunctionRow][form] + ".");
      break;
    }
    case kPythagorean: {
      // x is the asked side. With a = 3, b = 4, c = 5 and side c asked, the lines read "9 + 16 =
      // 25" and "c = kRootSign25 = 5.". vb::Str puts a leading space before a positive number,
      // which is why " =" has no trailing space.
      const double a = mSide[1], b = mSide[2], c = mSide[3], x = mSide[mFirstSide];
      paragraph("By applying the Pythagorean Theorem to the triangle, the third side can be "
                "discovered:");
      PrintExpLine();
      paragraph("a" + kSquared + " + b" + kSquared + " = c" + kSquared);
      paragraph(Digits(a * a) + " + " + Digits(b * b) + " = " + Digits(c * c));
      paragraph(SideLetter(mFirstSide) + " = " + kRootSign + Digits(x * x) + " =" + vb::Str(x) +
                ".");
      break;
    }
    default:
      paragraph("The Pythagorean Theorem, along with the given trigonometric ratios, can be used "
                "to create a system of two equations with two unknowns, resulting in an answer "
                "of  " +
                SideLetter(mSecondSide) + " = " + Digits(mChoiceValue[9]) + ".");
      break;
  }
}
