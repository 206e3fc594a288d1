// Pictures of a graph problem of each type and of its explanation, for a person to look at; not
// part of the test run:
//   test_elementary --gtest_also_run_disabled_tests --gtest_filter='*GraphScreenshot*'
// writes into the screenshot folder type8_problem.png, type8_explanation.png (and
// _scrolled), and the same for type 10.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QScrollBar>

#include "engine/contract.h"
#include "engine/dispatch.h"
#include "engine/frmZel.h"
#include "platform/vb.h"
#include "platform/wait.h"
#include "support/screenshot_folder.h"

using testing_support::ScreenshotPath;

namespace {

void Shoot(int type, uint32_t seed) {
  RegisterProblemScreen();
  frmZel& z = frmZel::Get();
  z.Show();
  const std::string name = ScreenshotPath("type" + std::to_string(type));
  gAutoResponder = [&](StudentWait wait) -> std::string {
    vb::DoEvents();
    switch (wait) {
      case StudentWait::Answer:
        EXPECT_TRUE(z.grab().save(QString::fromStdString(name + "_problem.png")));
        return "A";
      case StudentWait::Feedback:
        z.lblSelectBest->hide();  // as the feedback dialog leaves it
        return "3";
      case StudentWait::Proceed:
        EXPECT_TRUE(z.grab().save(QString::fromStdString(name + "_explanation.png")));
        z.vScrollExpWindow->setValue(z.vScrollExpWindow->maximum() / 2);
        vb::DoEvents();
        EXPECT_TRUE(z.grab().save(QString::fromStdString(name + "_explanation_scrolled.png")));
        return "1";
      default: return "4";
    }
  };
  gProblemType = type;
  gTestProblemCount = 0;
  gReturnToMainMenu = 0;
  vb::SetRndState(seed);
  DispatchProblem();
  gAutoResponder = nullptr;
  frmZel::UnloadIfLoaded();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(GraphScreenshot, DISABLED_ProblemAndExplanationOfEachType) {
  Shoot(8, 11);
  Shoot(10, 3);
}

}  // namespace
