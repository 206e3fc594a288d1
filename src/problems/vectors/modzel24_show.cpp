// The complex number question: the figure with a + bi as a red line in its quadrant, the two
// given quantities and what is asked.

#include "display/lesson_markup.h"
#include "display/lesson_panel.h"
#include "display/problem_screen.h"
#include "display/routines.h"
#include "engine/explanation_window.h"
#include "platform/picturebox.h"
#include "problems/vectors/modzel24.h"

namespace {

constexpr long kWhite = 0xFFFFFF;
constexpr long kBlack = 0;
constexpr long kRed = 0x0000FF;

}  // namespace

void MODZEL24::ShowProblem() {
  DrawComplexFigure();
  Locate(4, 1);
  PrintMarkupWidth("In the graph, x is the real axis, and y is the imaginary axis.  " +
                       std::string("\x81") + " is the direction of the complex number a+bi.  " +
                       "You are given the following:",
                   31);
  NewLines(0.7);
  for (const int given : {GivenQuantity1, GivenQuantity2})
    PrintPlain("  " + QuantityLabels[given] + " = " +
               PlainNumberText(RoundTo2(QuantityValues[given])));
  PrintPlain("");
  if (Variant == 1)
    PrintMarkup("What is " + QuantityLabels[AskedQuantity] + " equal to?");
  else
    PrintMarkupNarrow("What is the trigonometric form of the complex number a+bi?");
}

void MODZEL24::DrawComplexFigure() {
  PlaceProblemGraph(4, 31, 8.5, 6);
  vb::PictureBox& g = *Zel().picGraph;
  g.SetBackColor(kWhite);
  g.ForeColor = kBlack;
  g.Scale(-10, 10, 10, -10);
  g.DrawWidth = 2;
  g.Line(-12, 0, 12, 0);
  g.Line(0, 12, 0, -12);

  // The line to a + bi and where its label goes, by quadrant.
  const double x = A > 0 ? 6 : -6;
  const double y = B > 0 ? 6 : -6;
  const double labelX = A > 0 ? 5 : -7;
  const double labelY = B > 0 ? 8 : -6.5;
  g.ForeColor = kRed;
  g.Line(0, 0, x, y);
  g.ForeColor = kBlack;
  PrintInProblemGraph(labelX, labelY, "a+bi");
  g.setVisible(true);
}
