// Pictures of problems of type 21 and of the explanation card for a person to look at; not part
// of the test run:
//   test_vectors --gtest_also_run_disabled_tests --gtest_filter='*Modzel18Screenshot*'
// writes into the screenshot folder type21_<n>_problem.png and _explanation.png, and the whole
// scrolling card as type21_card.png.
#include <QCoreApplication>

#include <gtest/gtest.h>

#include "display/answer_boxes.h"
#include "display/problem_screen.h"
#include "engine/contract.h"
#include "engine/dispatch.h"
#include "engine/frmZel.h"
#include "platform/vb.h"
#include "support/problem_screenshots.h"
#include "support/screenshot_folder.h"

using testing_support::SaveProblemScreenshots;
using testing_support::ScreenshotPath;
using testing_support::ScreenshotFile;

TEST(Modzel18Screenshot, DISABLED_ProblemsAndExplanation) {
  EXPECT_TRUE(SaveProblemScreenshots(21, 5, 4, ScreenshotPath("type21_1")));
  EXPECT_TRUE(SaveProblemScreenshots(21, 5, 5, ScreenshotPath("type21_2")));
  EXPECT_TRUE(SaveProblemScreenshots(21, 5, 0, ScreenshotPath("type21_3")));
}

TEST(Modzel18Screenshot, DISABLED_WholeCard) {
  RegisterProblemScreen();
  frmZel::Get().Show();
  gProblemType = 21;
  gTestProblemCount = 0;
  gReturnToMainMenu = 0;
  gRetryProblem = 0;
  gChoiceCount = 0;
  bool saved = false;
  gAutoResponder = [&](StudentWait wait) -> std::string {
    switch (wait) {
      case StudentWait::Answer: return "A";
      case StudentWait::Feedback: return "3";
      case StudentWait::Proceed:
        saved = Zel().picExpWindowScrolling->Image().save(ScreenshotFile("type21_card.png"));
        return "1";
      default: return "4";
    }
  };
  DispatchProblem();
  gAutoResponder = nullptr;
  frmZel::UnloadIfLoaded();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  gChoiceCount = 0;
  EXPECT_TRUE(saved);
}
