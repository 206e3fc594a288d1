// The keyboard where a window or a wait opens: the focus lies where a student most likely wants
// it, the ring marks whatever Enter would press (no ring, no press), and Enter does that.

#include <QApplication>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

#include "engine/contract.h"
#include "engine/frmAbout.h"
#include "engine/frmDPIAlert.h"
#include "engine/frmHelp.h"
#include "engine/frmMainMenu.h"
#include "engine/frmPracticeMenu.h"
#include "engine/frmSessionResults.h"
#include "engine/frmTechSupport.h"
#include "engine/frmTestMnu2.h"
#include "engine/frmTestResults.h"
#include "engine/frmZel.h"
#include "engine/package_data.h"
#include "engine/site.h"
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
    if (frmPracticeMenu::Loaded()) frmPracticeMenu::Get().Hide();  // unloading it ends the program
    frmMainMenu::UnloadIfLoaded();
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

// Every window comes up with its focus marked on the first control of its tab order, whatever
// kind of control it is, so that a keyboard user sees where typing, Space and the arrows go.
// Where the window's one way on is a button, Enter presses it from there.
TEST_F(WindowKeys, EachComesUpWithItsFocusMarkedAndEnterTakesItsOneWayOn) {
  // The session results go back to the main menu, which start-up loads behind the splash.
  gSiteMode = 1;
  ScriptedUser splash;
  splash.ClickInModal("Click to Continue");
  splash.Start();
  frmMainMenu::Get().Hide();
  ASSERT_TRUE(splash.Finished());

  const auto closed = [](bool (*loaded)()) { return [loaded] { return !loaded(); }; };
  const struct {
    const char* what;
    std::function<QWidget*()> focus;  // once the window is up
    std::function<bool()> enterDid;   // nullptr: Enter presses nothing here
    std::function<void()> open;       // returns when the window is closed
  } rows[] = {
      {"the test set-up: the first kind of test", [] { return frmTestMnu2::Get().optTest[1]; },
       nullptr, [] { frmTestMnu2::Get().Show(vb::vbModal); }},
      {"the test results: the list", [] { return frmTestResults::Get().List1; },
       [] { return frmTestResults::Get().cmdShowAgain->isVisible(); },  // Proceed, to page 2
       [] { frmTestResults::Get().Show(vb::vbModal); }},
      {"the session results: the list", [] { return frmSessionResults::Get().lstSessionResults; },
       closed(&frmSessionResults::Loaded), [] { frmSessionResults::Get().Show(vb::vbModal); }},
      {"the help: the tabs", [] { return frmHelp::Get().sstabHelp->tabBar(); },
       closed(&frmHelp::Loaded), [] { frmHelp::Get().Show(vb::vbModal); }},
      {"the technical support: OK", [] { return frmTechSupport::Get().cmdOK; },
       closed(&frmTechSupport::Loaded), [] { frmTechSupport::Get().Show(vb::vbModal); }},
      {"the about box: OK", [] { return frmAbout::Get().cmdOK; }, closed(&frmAbout::Loaded),
       [] { frmAbout::Get().Show(vb::vbModal); }},
      {"the screen warning: the first version", [] { return frmDPIAlert::Get().optWinVersion[1]; },
       nullptr, [] { frmDPIAlert::Get().Show(vb::vbModal); }},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    ScriptedUser user;
    user.Then("look, then press Enter", [&r] {
      QWidget* window = ActiveModal();
      if (!window || !window->isActiveWindow()) return false;
      QWidget* focus = QApplication::focusWidget();
      EXPECT_EQ(focus, r.focus()) << (focus ? focus->metaObject()->className() : "no focus");
      EXPECT_TRUE(focus && FocusRingColour(focus)) << "the focus is not marked";
      QTest::keyClick(focus ? focus : window, Qt::Key_Return);
      if (r.enterDid) {
        EXPECT_TRUE(r.enterDid());
      } else {
        EXPECT_EQ(ActiveModal(), window);  // nothing pressed
      }
      // Whatever is still up goes: its Esc button, or unloaded.
      if (auto* form = qobject_cast<vb::Form*>(ActiveModal())) form->Unload();
      return true;
    });
    user.Start();
    r.open();
    EXPECT_TRUE(user.Finished());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// The practice menu stays loaded behind the problem screen and is never shown modally.
TEST_F(WindowKeys, ThePracticeMenuComesUpWithTheFirstTypeMarked) {
  frmPracticeMenu& menu = frmPracticeMenu::Get();
  menu.ClearTicks();
  menu.Show();
  vb::DoEvents();
  ASSERT_TRUE(menu.isActiveWindow());
  EXPECT_EQ(QApplication::focusWidget(), menu.chkProblem[1]);
  EXPECT_NE(FocusRingColour(menu.chkProblem[1]), std::nullopt);
  menu.chkProblem[2]->setFocus(Qt::MouseFocusReason);  // a click: the mark goes with the focus
  vb::DoEvents();
  EXPECT_EQ(FocusRingColour(menu.chkProblem[1]), std::nullopt);
  EXPECT_EQ(FocusRingColour(menu.chkProblem[2]), std::nullopt);
}
