/*
 * Builds a test form with a bordered, pixel-scaled lesson panel and five hidden graph boxes, and
 * makes its controls the problem screen. It also puts the lesson layout globals back to fixed
 * values. The fixture's SetUp does both, in that order, so every test draws on a freshly loaded
 * form with a cleared panel.
 */
#include "problem_screen_fixture.h"

#include "display/lesson_glyphs.h"
#include "display/lesson_markup.h"
#include "display/lesson_panel.h"
#include "platform/controls.h"
#include "platform/fonts.h"

namespace testing_support {

TestProblemScreen::TestProblemScreen() {
  SetWidth(13380);
  SetHeight(10635);
  auto* panel = new vb::PictureBox(Client());
  panel->SetBorderStyle(1);
  vb::Move(panel, 1500, 60, 10080, 8835);
  panel->SetScaleMode(vb::ScaleMode::Pixels);
  panel->SetBackColor(0xFF0000);
  panel->SetFont(vb::MakeFont("Courier New", 20, true));
  controls.pnlLesson = panel;
  for (int i = 1; i <= 5; ++i) {
    auto* box = new vb::PictureBox(Client());
    vb::Move(box, 1500, 60, 3000, 3000);
    box->hide();
    controls.picGraph2D[i] = box;
  }
}

ProblemScreenControls& UseTestProblemScreen() {
  // Any form still loaded goes first, so both Get() calls below reach the same new one.
  TestProblemScreen::UnloadIfLoaded();
  SetProblemScreenSource([]() -> ProblemScreenControls& { return TestProblemScreen::Get().controls; });
  return TestProblemScreen::Get().controls;
}

void ResetLessonPanelState() {
  gCellWidth = 16;
  gLineHeight = 25;
  gLeftMargin = 16;
  gTopMargin = 5;
  gLineWidth = 40;
  gStayOnLine = 0;
  gSkipErase = 0;
  gCustomWidthOn = 0;
  gIndentOn = 0;
  SetDefaultLessonFont();
  LessonPanel().DrawWidth = 1;
  LessonPanel().Cls();
  // The cursor starts at row 3, column 1, as the fixture promises.
  Locate(3, 1);
}

void ProblemScreenTest::SetUp() {
  screen_ = &UseTestProblemScreen();
  ResetLessonPanelState();
}

}  // namespace testing_support
