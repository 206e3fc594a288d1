// MODZEL06 on the problem panel: the question of each kind and the figure of U and V.

#include "display/lesson_markup.h"
#include "display/lesson_panel.h"
#include "display/problem_screen.h"
#include "engine/explanation_window.h"
#include "platform/picturebox.h"
#include "problems/vectors/modzel06.h"

namespace {

constexpr int kQuestionWidth = 24;  // the question stays left of the figure
// Colours are in the platform's blue-green-red order, so 0x0000FF is red.
constexpr long kWhite = 0xFFFFFF;
constexpr long kBlack = 0;
constexpr long kRed = 0x0000FF;

void PrintQuestionLine(const std::string& text) { PrintMarkupWidth(text, kQuestionWidth); }

}  // namespace

void MODZEL06::ShowProblem() {
  switch (mQuestionKind) {
    case kSumOrDifference: PrintSumQuestion(); break;
    case kProduct: PrintProductQuestion(); break;
    default:
      if (mQuestionForm == kQuadrant)
        PrintQuadrantQuestion();
      else
        PrintUnknownQuestion();
      break;
  }
}

void MODZEL06::PrintFigureSentence() {
  Locate(4, 1);
  PrintQuestionLine("In the figure, U=" + mUText + " and V=" + mVText + ".");
}

void MODZEL06::PrintSumQuestion() {
  DrawVectorAxes();
  PrintFigureSentence();
  PrintPlain("");
  // Only sum questions keep their scale word: scalar 1 gives "What is " then "the sum…", and 2
  // gives "t"+"wice" = "twice".
  PrintQuestionLine("What is " + std::string(mScalar == 1 ? "" : "t") + mScaleWords[mScalar]);
  PrintQuestionLine("the " + mOperationWord + " of the two vectors?");
  DrawVectorLines();
}

void MODZEL06::PrintProductQuestion() {
  PrintFigureSentence();
  PrintPlain("");
  if (mVectorOperation == 1) {
    PrintQuestionLine("What is the norm of the");
    PrintQuestionLine("cross product of the two vectors?");
  } else {
    PrintQuestionLine("What is the dot product");
    PrintQuestionLine("of the two vectors?");
  }
  DrawVectorAxes();
  DrawVectorLines();
}

void MODZEL06::PrintQuadrantQuestion() {
  // The " t" is appended only on the first showing; without the IsRetry guard, each retry would
  // add another. "T" + "wice t" + "he" reads "Twice the"; scalar 1 gives "The".
  if (mScalar != 1 && !IsRetry()) mScaleWords[mScalar] += " t";
  DrawVectorAxes();
  // The numerals are placed at graph coordinates, one in each quadrant; this question draws no
  // vector lines.
  PrintInProblemGraph(6.5, 6.5, "I", 12);
  PrintInProblemGraph(-7, 6.5, "II", 12);
  PrintInProblemGraph(-7.5, -6, "III", 12);
  PrintInProblemGraph(6, -6, "IV", 12);
  Locate(4, 1);
  PrintQuestionLine("T" + mScaleWords[mScalar] + "he " + mOperationWord + " of the " +
                    "following vectors is in which quadrant?");
  PrintPlain("");
  PrintPlain("a=" + mUText);
  PrintPlain("");
  PrintPlain("b=" + mVText);
}

// No figure here; mVText holds c, not V.
void MODZEL06::PrintUnknownQuestion() {
  Locate(4, 1);
  PrintQuestionLine("The " + mOperationWord + " of U=" + mUText + " and V=(x,y) is c=" + mVText +
                    ".");
  PrintPlain("");
  PrintPlain("Find x and y.");
}

void MODZEL06::DrawVectorAxes() {
  // Scale puts +13 at the top, so y grows upward. The axes reach ±12, which covers the unscaled
  // components of at most 11. ForeColor is left red for DrawVectorLines.
  PlaceProblemGraph(5, 26, 12.5, 8.5);
  vb::PictureBox& g = *Zel().picGraph;
  g.SetBackColor(kWhite);
  g.ForeColor = kBlack;
  g.Scale(-13, 13, 13, -13);
  g.DrawWidth = 2;
  g.Line(-12, 0, 12, 0);
  g.Line(0, 12, 0, -12);
  PrintInProblemGraph(11, -0.2, "x", 10);
  PrintInProblemGraph(0.4, 12.4, "y", 10);
  g.ForeColor = kRed;
  g.show();
}

// The unscaled vectors from the origin, without arrow heads or names.
void MODZEL06::DrawVectorLines() {
  vb::PictureBox& g = *Zel().picGraph;
  g.DrawWidth = 2;
  g.ForeColor = kRed;
  // The mFigure* values are used because scaled components could reach 33 and leave the axes.
  g.Line(0, 0, mFigureX1, mFigureY1);
  g.Line(0, 0, mFigureX2, mFigureY2);
}
