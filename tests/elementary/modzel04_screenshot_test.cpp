// Pictures of identity problems and their explanations for a person to look at; not part of the
// test run:
//   test_elementary --gtest_also_run_disabled_tests --gtest_filter='*IdentityScreenshots*'
// writes into the screenshot folder type7_product_problem.png and ..._explanation.png, the same
// for a Pythagorean problem of type 7 and a product problem of type 9.

#include <QApplication>
#include <QPushButton>

#include <gtest/gtest.h>

#include <string>

#include "engine/contract.h"
#include "engine/frmZel.h"
#include "engine/module_entries.h"
#include "platform/vb.h"
#include "problems/cycle/cycle_observer.h"
#include "support/screenshot_folder.h"
#include "support/scripted_user.h"

using namespace testing_support;

namespace {

class BoxWatcher : public CycleObserver {
 public:
  void BoxesFilled(const std::string&) override { filled = true; }
  bool filled = false;
};

// The first problem of the seed, pictured when its boxes are filled and again at the end of its
// explanation; a scripted user clicks as a student would.
void Picture(int type, uint32_t seed, const std::string& name) {
  RegisterProblemScreen();
  frmZel& z = frmZel::Get();
  z.Show();
  gProblemType = type;
  gTestProblemCount = 0;
  gReturnToMainMenu = 0;
  BoxWatcher watcher;
  gCycleObserver = &watcher;
  vb::SetRndState(seed);
  ScriptedUser user;
  user.Then("picture the problem, answer A", [&] {
    if (!watcher.filled || QApplication::activeModalWidget() || !(gResponse == "0")) return false;
    EXPECT_TRUE(z.grab().save(QString::fromStdString(name + "_problem.png")));
    PostClick(z.picAnswer[1]);
    return true;
  });
  user.ClickInModal("See Explanation of Problem");
  user.Then("picture the explanation, proceed", [&] {
    if (!z.cmdProceed->isVisible() || QApplication::activeModalWidget()) return false;
    EXPECT_TRUE(z.grab().save(QString::fromStdString(name + "_explanation.png")));
    PostClick(z.cmdProceed);
    return true;
  });
  user.ClickInModal("Return to PRACTICE MODE MENU");
  user.Start();
  DoIdentityProblems();
  EXPECT_TRUE(user.Finished());
  gCycleObserver = nullptr;
  frmZel::UnloadIfLoaded();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(IdentityScreenshots, DISABLED_ProblemsAndExplanations) {
  Picture(7, 4242, ScreenshotPath("type7_product"));
  Picture(7, 1, ScreenshotPath("type7_pythagorean"));
  Picture(9, 100, ScreenshotPath("type9_product"));
}

}  // namespace
