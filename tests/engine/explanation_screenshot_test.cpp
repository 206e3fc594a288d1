// A picture of a long, scrolled explanation for a person to look at; not part of the test run:
//   test_engine --gtest_also_run_disabled_tests --gtest_filter='*ExplanationScreenshot*'
// writes into the screenshot folder explanation.png.
#include <QScrollBar>

#include <gtest/gtest.h>

#include "engine/explanation_fixture.h"
#include "engine/zel_routines.h"
#include "platform/wait.h"
#include "support/screenshot_folder.h"

using testing_support::ScreenshotFile;

using namespace explanation_testing;

namespace {

// A right triangle in picGraph, as a module leaves its finished figure.
void DrawFigure() {
  PlaceProblemGraph(3, 1, 12, 6);
  vb::PictureBox& g = *Zel().picGraph;
  // x runs from -1 to 13 and y from 11 at the top down to -1, leaving one unit of margin round the
  // 12 by 9 triangle.
  g.Scale(-1, 11, 13, -1);
  g.DrawWidth = 2;
  g.Line(0, 0, 12, 0, 0xFF0000);
  g.Line(12, 0, 12, 9, 0xFF0000);
  g.Line(12, 9, 0, 0, 0xFF0000);
  g.DrawWidth = 1;
  // A small square in the corner at (12, 0) marks the right angle.
  g.Box(11, 0, 12, 1, 0);
  g.SetFont("Courier New", 12, true);
  PrintInProblemGraph(5.5, 0, "12");
  PrintInProblemGraph(12.2, 5, "9");
  // The hypotenuse label is printed at 14 for that call only; the box's font stays at 12.
  PrintInProblemGraph(4, 7.5, "15", 14);
}

TEST_F(ExplanationTest, DISABLED_ExplanationScreenshot) {
  frmZel& z = Z();
  z.Show();
  ClearProblemScreen();
  PrintExplanationHeading(12);
  SetupExplanationWindow(2, 45, 4);
  gExpWrapWidth = 37;

  PrintExpFormatted("In the right triangle below, find sin \x81, cos \x81 and tan \x81 for the angle \x81 "
                    "between the side of length 12 and the hypotenuse.");
  PrintExpLine();
  DrawFigure();
  // Copies picGraph, with a frame, to row 6, column 4 of the content box; the text beside it
  // starts at column 20.
  CopyPictureToExplanation(1, 6, 4, 1);
  SetExpCursor(6, 20);
  gExpWrapWidth = 37;
  PrintExpHangingWidth("The hypotenuse is \\r" "\x85" "(12^2^ + 9^2^)\\z = 15.", 20, 37);
  SetExpCursor(9, 20);
  PrintExpHangingWidth("Both legs are \\bknown\\z, so every ratio follows.", 20, 37);

  SetExpCursor(14, 1);
  PrintExpFormatted("\\gThe three ratios:");
  // Writes name = top over bottom, all starting one column after the name. The name sits half a
  // row down, the numerator on the row, a two-column bar across the middle of the row and the
  // denominator one row below.
  const auto fraction = [](double row, double col, const std::string& name, const std::string& top,
                           const std::string& bottom) {
    SetExpCursor(row + 0.5, col);
    PrintExpText(name);
    SetExpCursor(row, col + name.size() + 1);
    PrintExpText(top);
    DrawExpBar(row + 0.5, col + name.size() + 1, col + name.size() + 2, 0, 2);
    SetExpCursor(row + 1, col + name.size() + 1);
    PrintExpText(bottom);
  };
  fraction(15, 2, "sin \x81 =", "9 ", "15");
  fraction(15, 15, "cos \x81 =", "12", "15");
  fraction(15, 28, "tan \x81 =", "9 ", "12");

  SetExpCursor(18, 1);
  PrintExpFormatted("Check: sin^2^\x81 + cos^2^\x81 = (9/15)^2^ + (12/15)^2^ = 1, and \x81 " "\xDB" " 36.87" "\xD8" ".");
  PrintExpFormatted("\\rNote:\\z tan \x81 \xDD cot \x81 here; 2 \x8D 3 \xBF 1 \x84 5 \x86 2 \xF8 \xF9 \xD9" "A "
                    "\x7F" "ABC \xA9 \xAA \xFD");
  PrintExpLine("A plain line wraps at blanks only: antidisestablishmentarianismically long words break.");
  PrintExpFormattedPart("x^-1^ and 10^p^ and 2^.5^, log");
  PrintExpSmallShifted("10", 14);
  PrintExpFormatted(" 100 = 2");

  // Scrolling 120 pixels shows the scrolled state, and DoEvents lets the window repaint before it
  // is grabbed.
  z.vScrollExpWindow->setValue(120);
  vb::DoEvents();
  EXPECT_TRUE(z.grab().save(ScreenshotFile("explanation.png")));
}

}  // namespace
