// The keyboard where a window or a wait opens: the focus lies where a student most likely wants
// it, the ring marks whatever Enter would press (no ring, no press), and Enter does that.

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

#include "engine/contract.h"
#include "engine/frmTestMnu2.h"
#include "engine/frmTestResults.h"
#include "engine/frmZel.h"
#include "engine/package_data.h"
#include "engine/student_waits.h"
#include "engine/test_mode.h"
#include "platform/wait.h"
#include "support/focus_ring.h"
#include "support/scripted_user.h"

using namespace testing_support;

namespace {

class WindowKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterProblemScreen();
    InitPackageData();
    ClearTestAnswerLog();
    AppendTestAnswer("B", "B", "5");
    gTestProblemCount = 1;
  }
  void TearDown() override {
    frmZel::UnloadIfLoaded();
    frmTestResults::UnloadIfLoaded();
    frmTestMnu2::UnloadIfLoaded();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ClearTestAnswerLog();
    gTestProblemCount = 0;
    gTestLength = 0;
    gReturnToMainMenu = 0;
    gResponse = "0";
  }
};

// The window in front, when it is this one and active.
template <class F>
F* Active() {
  if (!F::Loaded() || ActiveModal() != &F::Get() || !F::Get().isActiveWindow()) return nullptr;
  return &F::Get();
}

}  // namespace

TEST_F(WindowKeys, EachOpensWithTheRingOnWhatEnterPresses) {
  const struct {
    const char* what;
    std::function<void(ScriptedUser&)> before;  // what the student does first
    std::function<QWidget*()> up;               // the window, once it waits for the student
    std::function<QWidget*()> focus;
    std::function<QPushButton*()> enterPresses;  // nullptr: nothing
    std::function<bool()> enterDid;              // right after Enter
    std::function<QPushButton*()> wayOut;        // where Enter leaves the window up
    std::function<void()> open;                  // returns when the window or the wait is over
  } rows[] = {
      {"between two pages of an explanation", [](ScriptedUser&) {},
       []() -> QWidget* {
         frmZel& z = frmZel::Get();
         const bool up = z.cmdExpNavigate[1]->isVisible() && !ActiveModal() && z.isActiveWindow();
         return up ? &z : nullptr;
       },
       [] { return frmZel::Get().cmdExpNavigate[1]; },  // "See More"
       [] { return frmZel::Get().cmdExpNavigate[1]; },
       [] { return gResponse.str() == "E1"; },
       [] { return frmZel::Get().cmdExpNavigate[2]; },
       [] {
         // The screen has long been up when a page ends.
         frmZel::Get().Show();
         vb::DoEvents();
         EXPECT_TRUE(frmZel::Get().isActiveWindow());
         AwaitPageChoice();
       }},
      {"the analysis page of the test results",
       [](ScriptedUser& user) { user.ClickInModal("Proceed"); },
       []() -> QWidget* {
         frmTestResults* r = Active<frmTestResults>();
         return r && r->cmdShowAgain->isVisible() ? r : nullptr;
       },
       [] { return frmTestResults::Get().cmdMainMenu; },
       [] { return frmTestResults::Get().cmdMainMenu; },
       [] { return !frmTestResults::Loaded() && gShowResultsAgain == 0; },
       [] { return frmTestResults::Get().cmdMainMenu; },
       [] {
         gShowResultsAgain = 1;
         frmTestResults::Get().Show(vb::vbModal);
       }},
      {"the test set-up", [](ScriptedUser&) {}, [] { return Active<frmTestMnu2>(); },
       [] { return frmTestMnu2::Get().optTest[1]; },
       []() -> QPushButton* { return nullptr; },
       [] { return Active<frmTestMnu2>() && gTestLength == 0 && gReturnToMainMenu == 0; },
       [] { return frmTestMnu2::Get().cmdMenu; },
       [] { frmTestMnu2::Get().Show(vb::vbModal); }},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    ScriptedUser user;
    r.before(user);
    user.Then("look, then press Enter", [&r] {
      QWidget* window = r.up();
      if (!window) return false;
      QWidget* focus = QApplication::focusWidget();
      EXPECT_EQ(focus, r.focus());
      QPushButton* enter = r.enterPresses();
      for (QPushButton* b : window->findChildren<QPushButton*>()) {
        if (b->isVisible()) {
          EXPECT_EQ(FocusRingColour(b).has_value(), b == enter) << b->text().toStdString();
        }
      }
      QPushButton* wayOut = r.wayOut();
      QTest::keyClick(focus ? focus : window, Qt::Key_Return);
      const bool did = r.enterDid();
      EXPECT_TRUE(did);
      if (!enter || !did) PostClick(wayOut);
      return true;
    });
    user.Start();
    r.open();
    EXPECT_TRUE(user.Finished());
  }
}
