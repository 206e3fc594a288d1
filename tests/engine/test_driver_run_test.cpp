// Tests end to end: the main menu's test button, the backdrop and its timer, the set-up dialog,
// one problem after another on the problem screen (the tests' own module in place of every type),
// the results and the analysis, the session record, and the ways out, all driven by a scripted
// user clicking the real controls.

#include <QApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/contract.h"
#include "engine/dispatch.h"
#include "engine/frmMainMenu.h"
#include "engine/frmSessionResults.h"
#include "engine/frmTestMenu.h"
#include "engine/frmTestMnu2.h"
#include "engine/frmTestResults.h"
#include "engine/frmZel.h"
#include "engine/session_list.h"
#include "engine/site.h"
#include "engine/test_mode.h"
#include "platform/clock.h"
#include "platform/cp1252.h"
#include "platform/vb.h"
#include "platform/wait.h"
#include "problems/cycle/cycle_observer.h"
#include "support/focus_ring.h"
#include "support/logged_in.h"
#include "support/scripted_user.h"
#include "support/test_module.h"
#include "support/test_module_all_types.h"

using namespace testing_support;

namespace {

const QDateTime kTestStart(QDate(2024, 3, 5), QTime(10, 0, 0));

struct ResultsSeen {
  std::vector<std::string> lines;
  std::vector<std::string> summary;
  std::vector<std::string> analysis;
};

class TestDriver : public ::testing::Test, public CycleObserver {
 protected:
  void SetUp() override {
    RegisterProblemScreen();
    gSiteMode = 1;
    ScriptedUser splash;
    splash.ClickInModal("Click to Continue");
    splash.Start();
    frmMainMenu::Get().Show();
    ASSERT_TRUE(splash.Finished());

    ASSERT_TRUE(dir_.isValid());
    gDataPath = dir_.path().toStdString() + "/";
    gSiteMode = 2;
    SetLoggedIn({"", "Ann Example", 0, 7});
    vb::SetClockForTesting(kTestStart);
    vb::SetRndState(4711);
    ClearSessionRecords();
    AppendTestAnswer("A", "B", "9");  // left over from practice: a test starts a fresh log
    InstallTestModuleForAllTypes();
    gCycleObserver = this;
  }
  void TearDown() override {
    gCycleObserver = nullptr;
    RemoveTestModuleForAllTypes();
    vb::SetClockForTesting(std::nullopt);
    gSiteMode = 1;
    ClearLoggedIn();
    ClearSessionRecords();
    ClearTestAnswerLog();
    frmMainMenu::UnloadIfLoaded();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  void BoxesFilled(const std::string& correctLetter) override { shown_.push_back(correctLetter); }

  // The set-up: the kind of test and the numbers typed, then "Start Test".
  static void SetUpTheTest(ScriptedUser& user, int kind, std::vector<std::string> typed) {
    user.Then("fill in the set-up", [kind, typed] {
      if (!frmTestMnu2::Loaded() || ActiveModal() != &frmTestMnu2::Get()) return false;
      frmTestMnu2& d = frmTestMnu2::Get();
      d.optTest[kind]->SetValue(true);
      for (size_t i = 0; i < typed.size(); ++i)
        d.txtNumProbs[(kind == 1 ? 1 : 2) + i]->setText(QString::fromStdString(typed[i]));
      return true;
    });
    user.ClickInModal("Start Test");
  }
  void ExpectMessage(ScriptedUser& user, const std::string& text) {
    user.Then("read the message, OK", [this, text] {
      auto* box = qobject_cast<QMessageBox*>(ActiveModal());
      if (!box) return false;
      messages_.push_back(box->text().toStdString());
      EXPECT_EQ(box->text().toStdString(), text);
      EXPECT_EQ(box->windowTitle(), "Lumareth Test");
      PostClick(FindButton(box, "OK"));
      return true;
    });
  }

  // Waits for test problem n on the problem screen, then answers it right or wrong.
  void Answer(ScriptedUser& user, bool right) {
    const size_t problem = ++answers_;
    user.Then("answer test problem " + std::to_string(problem), [this, problem, right] {
      if (shown_.size() < problem || ActiveModal() || !(gResponse == "0") || !frmZel::Loaded())
        return false;
      frmZel& z = frmZel::Get();
      EXPECT_TRUE(PanelShows("TEST PROBLEM NUMBER " + std::to_string(problem)));
      EXPECT_FALSE(z.lblPracticeResults->isVisible());
      EXPECT_EQ(gTestInProgress, -1);
      servedBy_.emplace_back(gProblemType, gTestModuleLog.shows > showsSoFar_);
      showsSoFar_ = gTestModuleLog.shows;
      const std::string correct = shown_[problem - 1];
      const char letter = right ? correct[0] : (correct == "A" ? 'B' : 'A');
      PostClick(z.picAnswer[letter - 'A' + 1]);
      return true;
    });
  }
  void LeaveByTheFileMenu(ScriptedUser& user) {
    const size_t problem = ++answers_;
    user.Then("File, Return to Main Menu", [this, problem] {
      if (shown_.size() < problem || ActiveModal() || !frmZel::Loaded()) return false;
      PostTrigger(frmZel::Get().mnuFileReturn);
      return true;
    });
  }
  // Page 1 read, "Proceed", page 2 read, then the button asked for.
  void ReadTheResults(ScriptedUser& user, const QString& leaveBy) {
    user.Then("read page 1", [this] {
      if (!frmTestResults::Loaded() || ActiveModal() != &frmTestResults::Get()) return false;
      frmTestResults& r = frmTestResults::Get();
      if (!r.cmdProceed->isVisible() || r.List1->count() == 0) return false;
      ResultsSeen seen;
      for (int i = 0; i < r.List1->count(); ++i)
        seen.lines.push_back(QStringToCp1252(r.List1->item(i)->text()));
      for (const vb::DrawOp& op : r.picSummary->DrawLog()) seen.summary.push_back(op.text);
      results_.push_back(seen);
      return true;
    });
    user.ClickInModal("Proceed");
    user.Then("read page 2", [this] {
      frmTestResults& r = frmTestResults::Get();
      if (!r.cmdShowAgain->isVisible()) return false;
      for (const vb::DrawOp& op : r.picSkillResults->DrawLog())
        results_.back().analysis.push_back(op.text);
      return true;
    });
    if (leaveBy == "close box")
      user.Then("close the results window", [] {
        frmTestResults::Get().close();
        return true;
      });
    else
      user.ClickInModal(leaveBy);
  }
  static void Later(ScriptedUser& user, int seconds) {
    user.Then("time passes", [seconds] {
      vb::SetClockForTesting(kTestStart.addSecs(seconds));
      return true;
    });
  }

  // The main menu's test button; the backdrop's own timer starts the test.
  static void RunFromTheMainMenu(ScriptedUser& user) {
    frmMainMenu& main = frmMainMenu::Get();
    ASSERT_TRUE(main.cmdTest->isEnabled());
    PostClick(main.cmdTest);
    vb::DoEvents();
    ASSERT_TRUE(frmTestMenu::Loaded());
    EXPECT_TRUE(frmTestMenu::Get().isVisible());
    EXPECT_FALSE(main.isVisible());
    QEventLoop loop;
    QObject::connect(&frmTestMenu::Get(), &QObject::destroyed, &loop, &QEventLoop::quit);
    user.Start();
    loop.exec();
    EXPECT_TRUE(user.Finished()) << user.Remaining() << " steps left";
  }
  // The same without waiting for the timer's tick.
  static void RunAtOnce(ScriptedUser& user) {
    frmMainMenu::Get().cmdTest_Click();
    user.Start();
    frmTestMenu::Get().Timer1_Timer();
    EXPECT_TRUE(user.Finished()) << user.Remaining() << " steps left";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  static bool PanelShows(const std::string& text) {
    for (const vb::DrawOp& op : frmZel::Get().pnlLesson->DrawLog())
      if (op.text.find(text) != std::string::npos) return true;
    return false;
  }
  std::string RecordsFile() const {
    QFile f(dir_.path() + "/RECORDS.DAT");  // the one spelling files are made under
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : "";
  }
  static std::vector<int> LoggedTypes() {
    std::vector<int> types;
    for (int k = 1; k <= gTestAnswerCount; ++k)
      types.push_back(std::stoi(gTestProblemTypes[static_cast<size_t>(k)]));
    return types;
  }
  void ExpectBackAtTheMainMenu() {
    EXPECT_TRUE(frmMainMenu::Get().isVisible());
    EXPECT_FALSE(frmTestMenu::Loaded());
    EXPECT_FALSE(frmZel::Loaded());
    EXPECT_FALSE(frmTestResults::Loaded());
    EXPECT_EQ(gTestProblemCount, 0);
    EXPECT_EQ(gTestInProgress, 0);
    EXPECT_EQ(gReturnToMainMenu, 0);
  }

  std::vector<std::string> shown_;  // the correct letter of every problem shown
  // The type of every problem answered, and whether the tests' own module drew it.
  std::vector<std::pair<int, bool>> servedBy_;
  int showsSoFar_ = 0;
  size_t answers_ = 0;
  std::vector<ResultsSeen> results_;
  std::vector<std::string> messages_;
  QTemporaryDir dir_;
};

}  // namespace

TEST_F(TestDriver, AllAreasRunsToTheResultsTwiceAndStoresOneRecord) {
  ScriptedUser user;
  SetUpTheTest(user, 1, {"3"});
  Answer(user, true);
  user.Then("closing the backdrop during the test does nothing", [] {
    frmTestMenu::Get().close();
    EXPECT_TRUE(frmTestMenu::Loaded());
    return true;
  });
  Answer(user, false);
  Answer(user, true);
  Later(user, 125);
  ReadTheResults(user, "Show Test Results Again");
  ReadTheResults(user, "Return to Main Menu");
  RunFromTheMainMenu(user);

  ASSERT_EQ(shown_.size(), 3u);
  ASSERT_EQ(gTestAnswerCount, 3);  // the practice entry is gone
  const std::vector<int> types = LoggedTypes();
  EXPECT_EQ(std::set<int>(types.begin(), types.end()).size(), 3u);
  for (int t : types) EXPECT_TRUE(t >= 1 && t <= 27) << t;
  for (int k = 1; k <= 3; ++k)
    EXPECT_EQ(gTestCorrectAnswers[static_cast<size_t>(k)], shown_[static_cast<size_t>(k - 1)]);

  ASSERT_EQ(results_.size(), 2u);
  EXPECT_EQ(results_[0].lines, results_[1].lines);
  ASSERT_EQ(results_[0].lines.size(), 3u);
  EXPECT_EQ(results_[0].lines[0].substr(53), "    yes");
  EXPECT_EQ(results_[0].lines[1].substr(53), "     no");
  EXPECT_EQ(results_[0].summary, (std::vector<std::string>{" Number of problems:   3",
                                                           " Number correct:       2",
                                                           " Percent correct:     67"}));
  EXPECT_EQ(results_[1].analysis.size(), 6u * 4);
  EXPECT_EQ(gTestAttempted, 3);
  EXPECT_EQ(gTestCorrect, 2);

  const std::string record = "K7" "00" "07" "030524" "98" "00" "003" "002" "003";
  EXPECT_EQ(gSessionRecords, std::vector<std::string>{record});
  EXPECT_EQ(RecordsFile(), record);
  ExpectBackAtTheMainMenu();
}

TEST_F(TestDriver, ByAreasRefusesInvalidNumbersThenGivesEachAreasProblemsInOrder) {
  ScriptedUser user;
  SetUpTheTest(user, 2, {"9", "", "", ""});
  ExpectMessage(user,
                "An invalid number of problems was entered for one or more problem set areas");
  SetUpTheTest(user, 2, {"0", "0", "0", "0"});
  ExpectMessage(user, "The number of problems in the test must be between 1 and 27");
  SetUpTheTest(user, 2, {"2", "1", "0", "2"});
  for (int k = 0; k < 5; ++k) Answer(user, k != 1);
  ReadTheResults(user, "close box");
  RunAtOnce(user);

  EXPECT_EQ(messages_.size(), 2u);
  const std::vector<int> types = LoggedTypes();
  ASSERT_EQ(types.size(), 5u);
  const auto within = [](int t, int first, int last) { return t >= first && t <= last; };
  EXPECT_NE(types[0], types[1]);
  EXPECT_TRUE(within(types[0], 1, 8) && within(types[1], 1, 8));
  EXPECT_TRUE(within(types[2], 9, 15));
  EXPECT_NE(types[3], types[4]);
  EXPECT_TRUE(within(types[3], 22, 27) && within(types[4], 22, 27));

  ASSERT_EQ(results_.size(), 1u);  // the close box ended the results like "Return to Main Menu"
  EXPECT_EQ(results_[0].summary.back(), " Percent correct:     80");
  EXPECT_EQ(gSessionRecords,
            std::vector<std::string>{"K7" "00" "07" "030524" "98" "00" "005" "004" "001"});
  ExpectBackAtTheMainMenu();
}

TEST_F(TestDriver, ReturnToMainMenuDuringATestAbandonsItWithoutResultsOrRecord) {
  ScriptedUser user;
  SetUpTheTest(user, 1, {"3"});
  Answer(user, true);
  LeaveByTheFileMenu(user);
  RunAtOnce(user);

  EXPECT_EQ(shown_.size(), 2u);
  EXPECT_EQ(gTestAnswerCount, 1);  // the answered problem stays in the log
  EXPECT_TRUE(results_.empty());
  EXPECT_TRUE(gSessionRecords.empty());
  EXPECT_EQ(RecordsFile(), "");
  ExpectBackAtTheMainMenu();
}

TEST_F(TestDriver, LeavingTheSetUpReturnsToTheMainMenuWithoutATest) {
  for (const char* way : {"button", "close box"}) {
    SCOPED_TRACE(way);
    ScriptedUser user;
    if (std::string(way) == "button")
      user.ClickInModal("Return to Main Menu");
    else
      user.Then("close the set-up", [] {
        if (!frmTestMnu2::Loaded() || ActiveModal() != &frmTestMnu2::Get()) return false;
        frmTestMnu2::Get().close();
        return true;
      });
    RunAtOnce(user);
    EXPECT_TRUE(shown_.empty());
    EXPECT_TRUE(gSessionRecords.empty());
    ExpectBackAtTheMainMenu();
  }
}

TEST_F(TestDriver, SeeSessionRecordsListsTheTestOverTheMainMenu) {
  {
    ScriptedUser user;
    SetUpTheTest(user, 1, {"1"});
    Answer(user, false);
    ReadTheResults(user, "Return to Main Menu");
    RunAtOnce(user);
  }
  frmMainMenu& main = frmMainMenu::Get();
  ASSERT_TRUE(main.mnuRecordsSessionSee->isEnabled());
  std::vector<std::string> lines;
  std::string caption;
  ScriptedUser user;
  user.Then("read the session records", [&lines, &caption] {
    if (!frmSessionResults::Loaded() || ActiveModal() != &frmSessionResults::Get()) return false;
    frmSessionResults& s = frmSessionResults::Get();
    if (s.lstSessionResults->count() == 0) return false;
    caption = s.windowTitle().toStdString();
    for (int i = 0; i < s.lstSessionResults->count(); ++i)
      lines.push_back(QStringToCp1252(s.lstSessionResults->item(i)->text()));
    EXPECT_TRUE(frmMainMenu::Get().isVisible());
    return true;
  });
  user.ClickInModal("Return to Main Menu");
  user.Start();
  main.mnuRecordsSessionSee->trigger();
  EXPECT_TRUE(user.Finished());
  EXPECT_EQ(caption, "Lumareth");
  EXPECT_EQ(lines, std::vector<std::string>{"Test  Various problem types         1     0     0"});
  EXPECT_FALSE(frmSessionResults::Loaded());
  EXPECT_TRUE(main.isVisible());
}

// Back at the main menu after a test, what Enter would press is marked: the button that started
// the test, and Enter starts another.
TEST_F(TestDriver, BackAtTheMainMenuEnterPressesTheMarkedButton) {
  {
    ScriptedUser user;
    SetUpTheTest(user, 1, {"1"});
    Answer(user, true);
    ReadTheResults(user, "Return to Main Menu");
    // A posted click is no real one: give the button the focus the mouse would, in the active
    // main menu.
    frmMainMenu& main = frmMainMenu::Get();
    main.activateWindow();
    vb::DoEvents();
    ASSERT_TRUE(main.isActiveWindow());
    main.cmdTest->setFocus(Qt::MouseFocusReason);
    RunFromTheMainMenu(user);
  }
  ExpectBackAtTheMainMenu();
  frmMainMenu& main = frmMainMenu::Get();
  QEventLoop loop;
  ScriptedUser user;
  user.Then("press Enter on the main menu", [&main] {
    if (!main.isActiveWindow()) return false;
    QWidget* focus = QApplication::focusWidget();
    EXPECT_EQ(focus, main.cmdTest);
    EXPECT_TRUE(focus && FocusRingColour(focus)) << "Enter would press an unmarked control";
    PostKey(focus ? focus : &main, Qt::Key_Return, "\r");
    return true;
  });
  user.ClickInModal("Return to Main Menu");  // the set-up of the next test
  user.Then("back at the main menu", [&loop] {
    if (frmTestMenu::Loaded() || !frmMainMenu::Get().isVisible()) return false;
    loop.quit();
    return true;
  });
  user.patienceMs = 4000;
  user.Start();
  loop.exec();
  EXPECT_TRUE(user.Finished());
  ExpectBackAtTheMainMenu();
}

// The real modules of types 2 to 6 in a test of the first area (the tests' own module serves the
// area's other types).
TEST_F(TestDriver, TheRealModulesOfTypesTwoToSixRunAsTestProblems) {
  for (int t = 2; t <= 6; ++t) SetEntryOfTypeForTesting(t, nullptr);
  for (int t = 2; t <= 6; ++t)
    if (!EntryOfType(t)) GTEST_SKIP() << "the module of type " << t << " is not in the program yet";

  ScriptedUser user;
  SetUpTheTest(user, 2, {"8", "0", "0", "0"});
  for (int k = 0; k < 8; ++k) Answer(user, k % 3 != 2);
  ReadTheResults(user, "Return to Main Menu");
  RunAtOnce(user);

  const std::vector<int> types = LoggedTypes();
  EXPECT_EQ(std::set<int>(types.begin(), types.end()), (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  ASSERT_EQ(servedBy_.size(), 8u);
  for (size_t k = 0; k < 8; ++k) {
    EXPECT_EQ(servedBy_[k].first, types[k]);
    EXPECT_EQ(servedBy_[k].second, types[k] < 2 || types[k] > 6) << "type " << types[k];
    EXPECT_EQ(gTestCorrectAnswers[k + 1], shown_[k]);
  }
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0].summary[1], " Number correct:       6");
  EXPECT_EQ(gSessionRecords,
            std::vector<std::string>{"K7" "00" "07" "030524" "98" "00" "008" "006" "001"});
  ExpectBackAtTheMainMenu();
}

namespace {

// The program's windows as they are shown and hidden, in order (a window manager lists the
// visible ones as windows a student can switch to).
class WindowLog : public QObject {
 public:
  WindowLog() { qApp->installEventFilter(this); }
  ~WindowLog() override { qApp->removeEventFilter(this); }

  struct Change {
    const QObject* window;
    std::string name;
    bool shown;
  };
  std::vector<Change> changes;

  // The classes of the visible windows, sorted.
  static std::vector<std::string> Visible() {
    std::vector<std::string> names;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog))
        names.push_back(w->metaObject()->className());
    std::sort(names.begin(), names.end());
    return names;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() != QEvent::Show && e->type() != QEvent::Hide) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (w && w->isWindow() && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog))
      changes.push_back({w, w->metaObject()->className(), e->type() == QEvent::Show});
    return false;
  }
};

}  // namespace

// While the problems are given, the problem screen is the program's only window: the backdrop of
// the same size and place stays hidden behind it, and each problem's screen takes the place of the
// last one, so that no moment between two problems leaves the empty backdrop (or nothing) up.
TEST_F(TestDriver, WhileTheProblemsAreGivenTheProblemScreenIsTheOnlyWindow) {
  WindowLog log;
  ScriptedUser user;
  SetUpTheTest(user, 1, {"3"});
  for (size_t problem = 1; problem <= 3; ++problem) {
    user.Then("look at the windows during problem " + std::to_string(problem), [this, problem] {
      if (shown_.size() < problem || ActiveModal() || !(gResponse == "0")) return false;
      EXPECT_EQ(WindowLog::Visible(), std::vector<std::string>{"frmZel"}) << "problem " << problem;
      return true;
    });
    Answer(user, true);
  }
  ReadTheResults(user, "Return to Main Menu");
  RunAtOnce(user);

  // From the first problem screen shown to the last one hidden, one is always up.
  std::set<const QObject*> visible;
  int screens = 0, shownScreens = 0;
  bool started = false;
  for (const WindowLog::Change& c : log.changes) {
    if (c.shown)
      visible.insert(c.window);
    else
      visible.erase(c.window);
    if (c.name == "frmZel") {
      screens += c.shown ? 1 : -1;
      if (c.shown) ++shownScreens;
      started = true;
    }
    if (started && shownScreens < 3) {
      EXPECT_GT(screens, 0) << "after " << c.name << (c.shown ? " shown" : " hidden")
                            << ", no problem screen is up";
    }
  }
  EXPECT_EQ(shownScreens, 3);
  EXPECT_EQ(screens, 0);
  ExpectBackAtTheMainMenu();
}
