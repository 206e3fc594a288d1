// The program on a real X server, as a window manager sees it: a dialog's WM_TRANSIENT_FOR names
// the window it stands over (nested dialogs too); every window carries its name in WM_NAME as well
// as in _NET_WM_NAME (the splash and a message box without a title included); and while the
// problems of a test are given the problem screen is the only window a student can switch to,
// each problem's screen mapped before the last one goes. The program runs in a process of its own
// (this test program again, running the disabled test below) on an Xvfb server of the test's own.

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QtGui/qguiapplication_platform.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/contract.h"
#include "engine/frmLogo.h"
#include "engine/frmMainMenu.h"
#include "engine/frmPracticeMenu.h"
#include "engine/frmTestMenu.h"
#include "engine/frmTestMnu2.h"
#include "engine/frmTestResults.h"
#include "engine/frmZel.h"
#include "engine/session_list.h"
#include "engine/settings.h"
#include "engine/site.h"
#include "engine/test_mode.h"
#include "platform/wait.h"
#include "support/hang_guard.h"
#include "support/scripted_user.h"
#include "support/test_module_all_types.h"
#include "x_windows.h"
#include "xvfb.h"

using namespace testing_support;

namespace {

unsigned long Id(const QWidget& w) { return static_cast<unsigned long>(w.internalWinId()); }

// Everything the program asked of the X server is done, and the server shows `w` on the screen.
bool OnTheServer(const XWindowsObserver& x, const QWidget* w) {
  if (!w || !w->isVisible() || !w->internalWinId()) return false;
  SyncXDisplay(qApp->nativeInterface<QNativeInterface::QX11Application>()->display());
  return x.Viewable(Id(*w));
}

// The modal dialog in front once the server shows it, else nullptr.
QWidget* ModalOnTheServer(const XWindowsObserver& x) {
  QWidget* modal = ActiveModal();
  return OnTheServer(x, modal) ? modal : nullptr;
}

}  // namespace

// Run by the test below, in a process of its own on the X server it started.
TEST(DesktopWindowsOnX, DISABLED_TheProgramOnTheDisplayGiven) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run by the test below only";
  XWindowsObserver x;
  ASSERT_TRUE(x.Connected());
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  gProgramFolderForTesting = dir.path().toStdString() + "/";
  gSiteMode = 1;
  gDpiChecked = true;
  RegisterProblemScreen();
  InstallTestModuleForAllTypes();

  ScriptedUser user;
  // The splash has no title: both names are the program's.
  user.Then("the splash's names", [&x] {
    QWidget* splash = ModalOnTheServer(x);
    if (!splash || !frmLogo::Loaded() || splash != &frmLogo::Get()) return false;
    EXPECT_EQ(x.NetName(Id(*splash)), "Lumareth");
    EXPECT_EQ(x.OldName(Id(*splash)), "Lumareth");
    EXPECT_EQ(x.TransientFor(Id(*splash)), 0u) << "nothing is under the splash";
    return true;
  });
  user.ClickInModal("Click to Continue");
  user.Then("Help, About", [&x] {
    if (ActiveModal() || !OnTheServer(x, &frmMainMenu::Get())) return false;
    PostTrigger(frmMainMenu::Get().mnuHelpAbout);
    return true;
  });
  user.Then("About stands over the main menu", [&x] {
    QWidget* about = ModalOnTheServer(x);
    if (!about) return false;
    EXPECT_EQ(x.TransientFor(Id(*about)), Id(frmMainMenu::Get()));
    EXPECT_EQ(x.OldName(Id(*about)), "About Zorvane Lumareth");
    PostClick(FindButton(about, "OK"));
    return true;
  });

  // A message box without a title, over the practice menu.
  user.Then("Practice Mode", [&x] {
    if (ActiveModal() || !OnTheServer(x, &frmMainMenu::Get())) return false;
    PostClick(frmMainMenu::Get().cmdPractice);
    return true;
  });
  user.Then("Do Problem with none ticked", [&x] {
    if (!frmPracticeMenu::Loaded() || !OnTheServer(x, &frmPracticeMenu::Get())) return false;
    PostClick(frmPracticeMenu::Get().cmdDoProblem);
    return true;
  });
  user.Then("the message's names and owner", [&x] {
    auto* box = qobject_cast<QMessageBox*>(ModalOnTheServer(x));
    if (!box) return false;
    EXPECT_EQ(box->windowTitle(), "");
    EXPECT_EQ(x.NetName(Id(*box)), "Lumareth");
    EXPECT_EQ(x.OldName(Id(*box)), "Lumareth");
    EXPECT_EQ(x.TransientFor(Id(*box)), Id(frmPracticeMenu::Get()));
    PostClick(FindButton(box, "OK"));
    return true;
  });
  user.Then("back to the main menu", [] {
    if (ActiveModal()) return false;
    PostClick(frmPracticeMenu::Get().cmdMainMenu);
    return true;
  });
  user.Then("Test Mode", [&x] {
    if (ActiveModal() || !OnTheServer(x, &frmMainMenu::Get())) return false;
    PostClick(frmMainMenu::Get().cmdTest);
    return true;
  });

  // The test: its set-up over the backdrop, a message over the set-up, two problems, the results.
  unsigned long backdrop = 0;
  user.Then("the set-up stands over the backdrop", [&x, &backdrop] {
    QWidget* setUp = ModalOnTheServer(x);
    if (!setUp || !frmTestMnu2::Loaded() || setUp != &frmTestMnu2::Get()) return false;
    backdrop = Id(frmTestMenu::Get());
    EXPECT_EQ(x.TransientFor(Id(*setUp)), backdrop);
    PostClick(FindButton(setUp, "Start Test"));
    return true;
  });
  user.Then("its message stands over the set-up", [&x] {
    auto* box = qobject_cast<QMessageBox*>(ModalOnTheServer(x));
    if (!box) return false;
    EXPECT_EQ(x.TransientFor(Id(*box)), Id(frmTestMnu2::Get()));
    PostClick(FindButton(box, "OK"));
    return true;
  });
  user.Then("two problems", [&x] {
    QWidget* setUp = ModalOnTheServer(x);
    if (!setUp || !frmTestMnu2::Loaded() || setUp != &frmTestMnu2::Get()) return false;
    frmTestMnu2::Get().txtNumProbs[1]->setText("2");
    PostClick(FindButton(setUp, "Start Test"));
    return true;
  });
  std::vector<unsigned long> screens;
  for (int problem = 1; problem <= 2; ++problem) {
    user.Then("the windows to switch to during problem " + std::to_string(problem),
              [&x, &screens, problem] {
                if (ActiveModal() || !(gResponse == "0") || !frmZel::Loaded() ||
                    gTestProblemNumber != problem)
                  return false;
                frmZel& z = frmZel::Get();
                if (!z.picAnswer[1]->isVisible() || !OnTheServer(x, &z)) return false;
                screens.push_back(Id(z));
                EXPECT_EQ(x.SwitchableWindows(), std::vector<unsigned long>{Id(z)})
                    << "problem " << problem << ": the problem screen alone";
                PostClick(z.picAnswer[1]);
                return true;
              });
  }
  user.Then("the results stand over the backdrop", [&x, &backdrop] {
    QWidget* results = ModalOnTheServer(x);
    if (!results || !frmTestResults::Loaded() || results != &frmTestResults::Get()) return false;
    EXPECT_EQ(x.TransientFor(Id(*results)), backdrop);
    return true;
  });
  user.ClickInModal("Proceed");
  user.ClickInModal("Return to Main Menu");
  QEventLoop loop;
  user.Then("back at the main menu", [&loop] {
    if (ActiveModal() || frmTestMenu::Loaded() || !frmMainMenu::Get().isVisible()) return false;
    loop.quit();
    return true;
  });

  user.Start();
  frmMainMenu::Get().Show();
  loop.exec();
  EXPECT_TRUE(user.Finished()) << user.Remaining() << " steps left";

  // In the server's order: from the first problem screen mapped to the last one, one is always
  // mapped (the next is mapped before the last one goes).
  ASSERT_EQ(screens.size(), 2u);
  const std::set<unsigned long> screenSet(screens.begin(), screens.end());
  int mapped = 0;
  bool started = false, lastMapped = false;
  for (const XWindowsObserver::Change& c : x.TakeChanges()) {
    if (!screenSet.count(c.window)) continue;
    mapped += c.mapped ? 1 : -1;
    if (c.mapped) started = true;
    if (c.mapped && c.window == screens.back()) lastMapped = true;
    if (started && !lastMapped) {
      EXPECT_GT(mapped, 0) << "a moment between two problems without a problem screen";
    }
  }
  EXPECT_TRUE(lastMapped);

  RemoveTestModuleForAllTypes();
  if (frmPracticeMenu::Loaded()) frmPracticeMenu::Get().Hide();
  frmMainMenu::UnloadIfLoaded();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  gProgramFolderForTesting.clear();
  ClearSessionRecords();
  ClearTestAnswerLog();
}

TEST(DesktopWindows, OnAnXServerDialogsStandOverTheirWindowsAndATestOffersOneWindow) {
  if (!Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
  Xvfb server("1280x1024");
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  QProcess program;
  program.setProcessEnvironment(server.Environment());
  program.setProcessChannelMode(QProcess::MergedChannels);
  program.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=DesktopWindowsOnX.DISABLED_TheProgramOnTheDisplayGiven",
                 "--gtest_also_run_disabled_tests"});
  ASSERT_TRUE(program.waitForFinished(testing_support::kHangGuardMs))
      << "the program did not finish";
  const std::string output = program.readAll().toStdString();
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << output;
  EXPECT_EQ(program.exitCode(), 0) << output;
  EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}
