// A picture of the problem screen with five filled answer boxes for a person to look at; not part
// of the test run:
//   test_display --gtest_also_run_disabled_tests --gtest_filter='*AnswerBoxScreenshot*'
// writes into the screenshot folder answer_boxes.png.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "display/answer_boxes.h"
#include "display/box_printers.h"
#include "display/lesson_panel.h"
#include "engine/frmZel.h"
#include "engine/zel_routines.h"
#include "platform/wait.h"
#include "support/screenshot_folder.h"

using testing_support::ScreenshotFile;

namespace {

TEST(AnswerBoxScreenshot, DISABLED_FiveFilledBoxes) {
  RegisterProblemScreen();
  frmZel& z = frmZel::Get();
  z.Show();
  ClearProblemScreen();
  PrintProblemHeading(0, 20, 0);
  Locate(3.5, 1);
  NonXavorWordWrap(z.pnlLesson, "Which of the following is equal to the expression shown below?", -1, -1,
                   16, 16, 28, 0, 0, 0xFFFFFF, "Arial", true, 18);

  picAnswerSetParameters(2, 18, 1, 21, 0, 18, 45, 18);
  gChoiceCount = 5;
  ShowAnswerBoxes();
  gAnswerTextYOffset = -4;
  const char* texts[] = {"x^2^ + 3x^-1^", "\x85" "2/2", "2\xF9r\xDB" "30\xD8", "a \x83 b \xBF c"};
  for (int i = 1; i <= 4; ++i) {
    AnswerLocate(i, 12, 55);
    isPrintExponentExpression(i, texts[i - 1], 14);
  }
  AnswerLocate(5, 12, 55);
  SetAnswerBoxFont(5, "Times New Roman", true, 16);
  PrintInAnswerBox(5, "None of the above");
  SetAnswerFont(5);
  vb::DoEvents();

  EXPECT_TRUE(z.grab().save(ScreenshotFile("answer_boxes.png")));
  frmZel::UnloadIfLoaded();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  gChoiceCount = 0;
  gAnswerTextYOffset = 0;
}

}  // namespace
