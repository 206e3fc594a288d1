// The question of type 11 and the triangle figure of both types.

#include "display/lesson_markup.h"
#include "display/lesson_panel.h"
#include "display/problem_screen.h"
#include "engine/explanation_window.h"
#include "platform/picturebox.h"
#include "problems/advanced/modzel09.h"

void MODZEL09::ShowProblem() {
  PrintTriangleQuestion();
  DrawTriangleFigure();
}

void MODZEL09::PrintTriangleQuestion() {
  Locate(4.5, 1);
  if (mWordProblem == 1) {
    PrintPlaneStory();
    return;
  }
  PrintMarkupWidth(mIntroText, 27);
  for (int i = 1; i <= 3; ++i) {
    PrintPlain("");
    PrintMarkup("  " + mQuestionLine[mElementOrder[i]]);
  }
  PrintPlain("");
  PrintMarkup("What is " + mElementName[mElementOrder[4]] + "?");
}

// The same labelled triangle in every problem: B left, C on top, A right, each side named by the
// small letter of the vertex opposite. It does not follow the problem's own letters.
void MODZEL09::DrawTriangleFigure() {
  PlaceProblemGraph(5, 29, 10, 6);
  vb::PictureBox& g = *Zel().picGraph;
  g.SetBackColor(16777215);
  g.ForeColor = 0;
  g.Scale(-10, 10, 10, -2);
  g.DrawWidth = 2;
  g.Line(-8, 0, 0, 8);
  g.LineTo(8, 0);
  g.LineTo(-8, 0);
  g.ForeColor = 255;
  PrintInProblemGraph(8.1, -0.2, "A");
  PrintInProblemGraph(-9, -0.2, "B");
  PrintInProblemGraph(-0.8, 9.6, "C");
  PrintInProblemGraph(-6, 4.8, "a");
  PrintInProblemGraph(4.7, 4.8, "b");
  PrintInProblemGraph(-0.5, -0.2, "c");
  g.setVisible(true);
}
