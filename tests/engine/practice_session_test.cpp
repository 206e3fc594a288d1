// Practice sessions end to end: the practice menu, the problem screen with a module built on the
// problem cycle (the tests' own), the feedback dialog, the session list and the records file, all
// driven by a scripted user clicking the real controls.

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "engine/contract.h"
#include "engine/frmCorrect.h"
#include "engine/frmMainMenu.h"
#include "engine/frmPracticeMenu.h"
#include "engine/frmTestMenu.h"
#include "engine/frmZel.h"
#include "engine/session_list.h"
#include "engine/site.h"
#include "platform/clock.h"
#include "platform/wait.h"
#include "problems/cycle/cycle_observer.h"
#include "support/focus_ring.h"
#include "support/logged_in.h"
#include "support/scripted_user.h"
#include "support/test_module.h"

using namespace testing_support;

namespace {

const QString kTryAgain = "Try problem again";
const QString kDifferent = "Try a Different   Problem";
const QString kExplain = "See Explanation of Problem";
const QString kPracticeMenu = "Return to PRACTICE MODE MENU";
const QString kMainMenu = "        Return to          MAIN MENU";

const QDateTime kStart(QDate(2024, 3, 5), QTime(10, 0, 0));

QWidget* FeedbackDialog() { return frmCorrect::Loaded() ? &frmCorrect::Get() : nullptr; }

class PracticeSession : public ::testing::Test, public CycleObserver {
 protected:
  void SetUp() override {
    RegisterProblemScreen();
    gSiteMode = 1;
    ScriptedUser splash;
    splash.ClickInModal("Click to Continue");
    splash.Start();
    frmMainMenu::Get();
    ASSERT_TRUE(splash.Finished());
    frmMainMenu::Get().Hide();

    ASSERT_TRUE(dir_.isValid());
    gDataPath = dir_.path().toStdString() + "/";
    vb::SetClockForTesting(kStart);
    ClearSessionRecords();
    ClearTestAnswerLog();
    InstallTestModule();
    gCycleObserver = this;

    frmPracticeMenu& menu = frmPracticeMenu::Get();
    menu.ClearTicks();
    menu.Show();
    PostClick(menu.chkProblem[kTestModuleType]);
    vb::DoEvents();
    ASSERT_EQ(menu.SelectedType(), kTestModuleType);
  }
  void TearDown() override {
    gCycleObserver = nullptr;
    RemoveTestModule();
    vb::SetClockForTesting(std::nullopt);
    gSiteMode = 1;
    ClearLoggedIn();
    ClearSessionRecords();
    frmPracticeMenu::Get().Hide();
    frmMainMenu::UnloadIfLoaded();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  void BoxesFilled(const std::string& correctLetter) override { shown_.push_back(correctLetter); }

  // Waits for the next answer wait, then clicks the right box or a wrong one.
  void Answer(ScriptedUser& user, bool right) {
    const size_t problem = ++answers_;
    user.Then(right ? "click the right box" : "click a wrong box", [this, problem, right] {
      if (shown_.size() < problem || QApplication::activeModalWidget() || !(gResponse == "0"))
        return false;
      const std::string correct = shown_[problem - 1];
      const char letter = right ? correct[0] : (correct == "A" ? 'B' : 'A');
      if (!right) wrongLetter_ = std::string(1, letter);
      PostClick(frmZel::Get().picAnswer[letter - 'A' + 1]);
      return true;
    });
  }
  void LeaveByTheFileMenu(ScriptedUser& user) {
    const size_t problem = ++answers_;
    user.Then("File, Return to Main Menu", [this, problem] {
      if (shown_.size() < problem || QApplication::activeModalWidget()) return false;
      PostTrigger(frmZel::Get().mnuFileReturn);
      return true;
    });
  }
  static void Proceed(ScriptedUser& user) {
    user.Then("Click to Proceed", [] {
      QPushButton* b = frmZel::Get().cmdProceed;
      if (!b->isVisible() || QApplication::activeModalWidget()) return false;
      PostClick(b);
      return true;
    });
  }
  static void Later(ScriptedUser& user, int seconds) {
    user.Then("time passes", [seconds] {
      vb::SetClockForTesting(kStart.addSecs(seconds));
      return true;
    });
  }

  void RunSession(ScriptedUser& user) {
    user.Start();
    frmPracticeMenu::Get().cmdDoProblem_Click();
    EXPECT_TRUE(user.Finished()) << user.Remaining() << " steps left";
  }

  std::string RecordsFile() const {
    QFile f(dir_.path() + "/RECORDS.DAT");  // the one spelling files are made under
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : "";
  }

  std::vector<std::string> shown_;  // the correct letter of every problem shown
  size_t answers_ = 0;
  std::string wrongLetter_;
  QTemporaryDir dir_;
};

}  // namespace

TEST_F(PracticeSession, RetryNewProblemExplanationAndBothWaysBack) {
  gSiteMode = 2;
  SetLoggedIn({"", "Ann Example", 99, 7});
  frmPracticeMenu& menu = frmPracticeMenu::Get();
  frmMainMenu& main = frmMainMenu::Get();

  // 1: right, the same problem again answered wrong (not counted), a different problem answered
  // wrong, its explanation, back to the practice menu; 125 seconds in all.
  {
    ScriptedUser user;
    Answer(user, true);
    user.ClickInModal(kTryAgain);
    Answer(user, false);
    user.ClickInModal(kDifferent);
    Answer(user, false);
    user.ClickInModal(kExplain);
    Proceed(user);
    Later(user, 125);
    user.ClickInModal(kPracticeMenu);
    RunSession(user);
  }
  ASSERT_EQ(shown_.size(), 3u);
  EXPECT_EQ(shown_[0], shown_[1]);  // the retry shows the same boxes
  EXPECT_EQ(gTestModuleLog.retries, 1);
  EXPECT_EQ(gTestModuleLog.explanations, 1);
  EXPECT_EQ(gProblemsAttempted, 2);
  EXPECT_EQ(gProblemsCorrect, 1);
  const std::string first = "K7" "99" "07" "030524" "99" "02" "002" "001" "003";
  EXPECT_EQ(gSessionRecords, std::vector<std::string>{first});
  EXPECT_EQ(RecordsFile(), first);
  ASSERT_EQ(gTestAnswerCount, 1);
  EXPECT_EQ(gTestStudentAnswers[1], wrongLetter_);
  EXPECT_EQ(gTestCorrectAnswers[1], shown_[2]);
  EXPECT_EQ(gTestProblemTypes[1], "2");
  EXPECT_TRUE(menu.isVisible());
  EXPECT_FALSE(main.isVisible());
  EXPECT_FALSE(frmZel::Loaded());

  // 2: "Return to Main Menu" before any answer: no record, the main menu.
  vb::SetClockForTesting(kStart);
  {
    ScriptedUser user;
    LeaveByTheFileMenu(user);
    RunSession(user);
  }
  EXPECT_EQ(gSessionRecords.size(), 1u);
  EXPECT_EQ(gTestAnswerCount, 1);
  EXPECT_EQ(gReturnToMainMenu, 0);
  EXPECT_TRUE(main.isVisible());
  EXPECT_FALSE(menu.isVisible());

  // 3: from the main menu again, one right answer, then the feedback dialog's main-menu choice.
  PostClick(main.cmdPractice);
  vb::DoEvents();
  ASSERT_TRUE(menu.isVisible());
  EXPECT_EQ(menu.SelectedType(), kTestModuleType);  // the tick stays
  {
    ScriptedUser user;
    Answer(user, true);
    user.ClickInModal(kMainMenu);
    RunSession(user);
  }
  const std::string third = "K7" "99" "07" "030524" "99" "02" "001" "001" "001";
  EXPECT_EQ(gSessionRecords, (std::vector<std::string>{first, third}));
  EXPECT_EQ(RecordsFile(), first + third);
  EXPECT_EQ(gTestAnswerCount, 2);
  EXPECT_EQ(gReturnToMainMenu, 0);
  EXPECT_TRUE(main.isVisible());
  EXPECT_FALSE(menu.isVisible());
  EXPECT_FALSE(frmZel::Loaded());
}

TEST_F(PracticeSession, WithoutAStudentTheRecordStaysInTheSessionList) {
  const struct {
    int mode;
    const char* className;
    const char* studentName;
  } rows[] = {{1, "", ""}, {2, "", ""}, {3, "Room 4", ""}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.mode);
    gSiteMode = r.mode;
    SetLoggedIn({r.className, r.studentName, r.mode == 3 ? 4 : 0, 0});
    ScriptedUser user;
    Answer(user, false);
    user.ClickInModal(kPracticeMenu);
    RunSession(user);
    EXPECT_EQ(gSessionRecords.back(),
              std::string("K7") + (r.mode == 3 ? "04" : "00") +
                  "00" "030524" "99" "02" "001" "000" "001");
    EXPECT_EQ(RecordsFile(), "");
  }
}

TEST_F(PracticeSession, ALoggedInNetworkStudentGetsTheRecordInTheSharedFile) {
  gSiteMode = 3;
  SetLoggedIn({"Room 4", "Bo", 4, 12});
  ScriptedUser user;
  Answer(user, true);
  user.ClickInModal(kDifferent);
  Answer(user, true);
  user.ClickInModal(kPracticeMenu);
  RunSession(user);
  EXPECT_EQ(RecordsFile(), "K70412030524990200200200" "1");
}

// A student who double-clicks: the second click lands on whatever the first one brought up (the
// feedback dialog over the answer box, the main menu's "Test Mode" where "Return to MAIN MENU" was,
// a practice box where "Practice Mode" was) and does nothing there.
TEST_F(PracticeSession, TheSecondClickOfADoubleClickDoesNothingWhereItLands) {
  frmPracticeMenu& menu = frmPracticeMenu::Get();
  frmMainMenu& main = frmMainMenu::Get();
  bool feedbackGoneEarly = false;
  {
    ScriptedUser user;
    Answer(user, true);
    user.Then("the second click lands on Return to PRACTICE MODE MENU", [] {
      if (!FeedbackDialog() || QApplication::activeModalWidget() != FeedbackDialog()) return false;
      PostSecondClickOfDoubleClick(FindButton(FeedbackDialog(), kPracticeMenu));
      return true;
    });
    user.Then("the result is still shown; Return to MAIN MENU, by a double click", [&] {
      QCoreApplication::sendPostedEvents();  // the second click is handled by now
      feedbackGoneEarly = !frmCorrect::Loaded();
      if (feedbackGoneEarly) return true;
      PostClick(FindButton(FeedbackDialog(), kMainMenu));
      return true;
    });
    RunSession(user);
  }
  EXPECT_FALSE(feedbackGoneEarly);
  ASSERT_TRUE(main.isVisible());
  PostSecondClickOfDoubleClick(main.cmdTest);
  vb::DoEvents();
  EXPECT_FALSE(frmTestMenu::Loaded());
  if (frmTestMenu::Loaded()) {  // a test would start with nobody to take it
    frmTestMenu::Get().Timer1->stop();
    frmTestMenu::Get().Unload();
  }

  PostClick(main.cmdPractice);
  PostSecondClickOfDoubleClick(menu.chkProblem[9]);
  vb::DoEvents();
  ASSERT_TRUE(menu.isVisible());
  EXPECT_EQ(menu.SelectedType(), kTestModuleType);
  EXPECT_EQ(menu.chkProblem[9]->Value(), 0);
  PostClick(menu.chkProblem[9]);  // a click of its own ticks the box
  vb::DoEvents();
  EXPECT_EQ(menu.SelectedType(), 9);
}

// The same double clicks as the window system delivers them, where the press itself would give the
// focus to what it lands on: the focus stays where the new window put it, so Enter does there what
// it does after a single click.
TEST_F(PracticeSession, TheSecondClickOfADoubleClickLeavesTheFocusWhereTheWindowPutIt) {
  frmMainMenu& main = frmMainMenu::Get();
  const auto focusText = [] {
    auto* b = qobject_cast<QPushButton*>(QApplication::focusWidget());
    return b ? b->text().simplified().toStdString() : std::string("(not a button)");
  };
  std::string dialogFocus;
  bool ringed = false;
  {
    ScriptedUser user;
    user.Then("click a box", [this] {
      if (shown_.empty() || QApplication::activeModalWidget() || !(gResponse == "0")) return false;
      PostWindowClick(frmZel::Get().picAnswer[2]);
      return true;
    });
    user.Then("its second click lands on Return to MAIN MENU", [] {
      if (!FeedbackDialog() || QApplication::activeModalWidget() != FeedbackDialog() ||
          !FeedbackDialog()->isActiveWindow())
        return false;
      PostWindowClick(FindButton(FeedbackDialog(), kMainMenu), kDoubleClickGapMs);
      return true;
    });
    user.Then("look; then Return to MAIN MENU, by a double click", [&] {
      QCoreApplication::sendPostedEvents();  // the second click is handled by now
      dialogFocus = focusText();
      ringed = QApplication::focusWidget() && FocusRingColour(QApplication::focusWidget());
      PostWindowClick(FindButton(FeedbackDialog(), kMainMenu));
      return true;
    });
    RunSession(user);
  }
  EXPECT_EQ(dialogFocus, kTryAgain.toStdString());
  EXPECT_TRUE(ringed);
  ASSERT_TRUE(main.isVisible());
  vb::DoEvents();  // the window system activates it
  ASSERT_TRUE(main.isActiveWindow());
  const std::string menuFocus = focusText();
  PostWindowClick(main.cmdTest, kDoubleClickGapMs);
  vb::DoEvents();
  EXPECT_FALSE(frmTestMenu::Loaded());
  if (frmTestMenu::Loaded()) {  // a test would start with nobody to take it
    frmTestMenu::Get().Timer1->stop();
    frmTestMenu::Get().Unload();
  }
  EXPECT_EQ(menuFocus, "Practice Mode");
  EXPECT_EQ(focusText(), menuFocus);
}
