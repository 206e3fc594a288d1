/*
 * Drives practice sessions and single test problems on the real menu and problem screens. SetUp
 * clicks through the splash screen, points data at a temporary directory, fixes the clock and
 * seed, and installs a text tap that sorts printer output by surface. The CycleObserver callbacks
 * then split that output into showings, explanation text and panel text after Proceed. Answer and
 * Proceed queue ScriptedUser steps that wait until the screen is ready before clicking.
 * RetryANoneOfTheAboveProblem and SaveProblemScreens instead answer waits through gAutoResponder,
 * with no clicking.
 */
#include "support/modzel01_02_practice.h"

#include <QApplication>
#include <QDateTime>
#include <QScrollBar>

#include "display/answer_boxes.h"
#include "display/text_tap.h"
#include "engine/contract.h"
#include "engine/dispatch.h"
#include "engine/explanation_window.h"
#include "engine/frmMainMenu.h"
#include "engine/frmPracticeMenu.h"
#include "engine/frmZel.h"
#include "engine/session_list.h"
#include "engine/site.h"
#include "platform/clock.h"
#include "platform/vb.h"
#include "platform/wait.h"
#include "problems/cycle/transcript.h"

namespace testing_support {

void AnglePracticeTest::SetUp() {
  RegisterProblemScreen();
  gSiteMode = 1;
  ScriptedUser splash;
  // The click is scripted and started before frmMainMenu::Get, so the modal that appears while the
  // main menu loads gets dismissed. Finished then confirms that it was.
  splash.ClickInModal("Click to Continue");
  splash.Start();
  frmMainMenu::Get();
  ASSERT_TRUE(splash.Finished());
  frmMainMenu::Get().Hide();

  ASSERT_TRUE(dir_.isValid());
  // Session files go under the temporary directory, which QTemporaryDir removes when the fixture
  // is destroyed.
  gDataPath = dir_.path().toStdString() + "/";
  // A fixed date and time keep session records repeatable; TearDown restores the real clock.
  vb::SetClockForTesting(QDateTime(QDate(2024, 3, 5), QTime(10, 0, 0)));
  ClearSessionRecords();
  ClearTestAnswerLog();
  gTestProblemCount = 0;
  gReturnToMainMenu = 0;
  vb::SetRndState(4321);
  boxes_.assign(5, "");
  gCycleObserver = this;
  gTextTap = [this](TextSurface surface, int index, const std::string& text,
                    SymbolSurface drawnWith) {
    const std::string shown = TranscriptText(text, drawnWith);
    switch (surface) {
      case TextSurface::AnswerBox:
        if (index >= 1 && index <= 5) boxes_[index - 1] += shown;
        break;
      case TextSurface::Explanation:
        // Explanation output is kept only between ExplanationStarted and ExplanationEnded.
        if (inExplanation_) explanation.push_back(shown);
        break;
      case TextSurface::FigureBox:
        // The explanation's graph comes through the figure box under its own index. Other
        // figure-box text falls through and is treated as panel text.
        if (index == kExplanationGraphTapIndex) {
          if (inExplanation_) explanation.push_back(shown);
          break;
        }
        [[fallthrough]];
      case TextSurface::LessonPanel:
        (proceeded_ ? panelAfterProceed : panel_).push_back(shown);
        break;
    }
  };
}

void AnglePracticeTest::TearDown() {
  gTextTap = nullptr;
  gCycleObserver = nullptr;
  gTestProblemCount = 0;
  gTestProblemNumber = 0;
  gReturnToMainMenu = 0;
  vb::SetClockForTesting(std::nullopt);
  ClearSessionRecords();
  frmZel::UnloadIfLoaded();
  frmPracticeMenu::Get().Hide();
  frmMainMenu::UnloadIfLoaded();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void AnglePracticeTest::StartAfresh() {
  showings.clear();
  explanation.clear();
  panelAfterProceed.clear();
  explanationWasUp = explanationFigureUp = false;
  wrongLetter.clear();
  panel_.clear();
  boxes_.assign(5, "");
  inExplanation_ = proceeded_ = false;
  answers_ = 0;
  ClearTestAnswerLog();
  ClearSessionRecords();
}

void AnglePracticeTest::PanelCleared() { panel_.clear(); }

void AnglePracticeTest::BoxesFilled(const std::string& correctLetter) {
  // Only the first gChoiceCount boxes are kept, so a three-choice problem records A to C. figureUp
  // captures whether picGraph was visible at that moment.
  Showing s{correctLetter, std::vector<std::string>(boxes_.begin(), boxes_.begin() + gChoiceCount),
            panel_, !frmZel::Get().picGraph->isHidden()};
  showings.push_back(std::move(s));
  boxes_.assign(5, "");
  panel_.clear();
}

void AnglePracticeTest::ExplanationStarted() {
  inExplanation_ = true;
  explanation.clear();
}

void AnglePracticeTest::ExplanationEnded() {
  inExplanation_ = false;
  proceeded_ = true;
  panelAfterProceed.clear();
}

void AnglePracticeTest::Answer(ScriptedUser& user, bool right) {
  // Steps are numbered when they are scripted: the n-th Answer call waits for the n-th showing, so
  // it can be queued before its problem exists.
  const size_t showing = ++answers_;
  user.Then(right ? "click the right box" : "click a wrong box", [this, showing, right] {
    // Returning false leaves the step for a later try. This happens while its showing has not
    // arrived, while a dialog is modal, or while gResponse is not "0".
    if (showings.size() < showing || QApplication::activeModalWidget() || !(gResponse == "0"))
      return false;
    const std::string correct = showings[showing - 1].correct;
    // The wrong choice is A unless A is correct, in which case it is B.
    const char letter = right ? correct[0] : (correct == "A" ? 'B' : 'A');
    if (!right) wrongLetter = std::string(1, letter);
    // picAnswer is indexed from 1: A is 1 and E is 5.
    PostClick(frmZel::Get().picAnswer[letter - 'A' + 1]);
    return true;
  });
}

void AnglePracticeTest::Proceed(ScriptedUser& user) {
  user.Then("Click to Proceed", [this] {
    frmZel& z = frmZel::Get();
    if (!z.cmdProceed->isVisible() || QApplication::activeModalWidget()) return false;
    // Recorded just before the click, so the test sees the window as it stood when Proceed was
    // offered.
    explanationWasUp = z.picExpWindowMain->isVisible() && z.picExpWindowScrolling->isVisible();
    explanationFigureUp = !z.picGraphExp->isHidden();
    PostClick(z.cmdProceed);
    return true;
  });
}

void AnglePracticeTest::RunPractice(int problemType, ScriptedUser& user) {
  frmPracticeMenu& menu = frmPracticeMenu::Get();
  menu.ClearTicks();
  menu.Show();
  // The tick is a posted click, so DoEvents must run before SelectedType reflects it.
  PostClick(menu.chkProblem[problemType]);
  vb::DoEvents();
  ASSERT_EQ(menu.SelectedType(), problemType);
  user.Start();
  // The user starts before this call, which only returns when the session ends, so the steps run
  // inside it.
  menu.cmdDoProblem_Click();
  EXPECT_TRUE(user.Finished()) << user.Remaining() << " steps left";
}

void AnglePracticeTest::RunTestProblem(int problemType, void (*entry)(), ScriptedUser& user) {
  gTestProblemCount = 1;
  gTestProblemNumber = 1;
  gProblemType = problemType;
  gTestInProgress = -1;
  frmZel::Get().Show();
  gRetryProblem = 0;
  gProblemsAttempted = 0;
  gProblemsCorrect = 0;
  user.Start();
  entry();
  frmZel::UnloadIfLoaded();
  // The test flags are cleared after the entry returns, so later code does not see a test in
  // progress.
  gTestInProgress = 0;
  gTestProblemCount = 0;
  EXPECT_TRUE(user.Finished()) << user.Remaining() << " steps left";
}

bool AnglePracticeTest::RetryANoneOfTheAboveProblem(int problemType) {
  // Problems are answered A until one has E correct. That one is answered A (wrong), feedback "1"
  // retries it, the retry answers E, and feedback "4" ends the session. After 500 problems with no
  // such showing, "4" also ends it.
  enum class Stage { Looking, AnsweredWrong, Retried } stage = Stage::Looking;
  int problems = 0;
  gAutoResponder = [&](StudentWait wait) -> std::string {
    const std::string correct = showings.empty() ? "" : showings.back().correct;
    switch (wait) {
      case StudentWait::Answer:
        if (stage == Stage::AnsweredWrong) {
          stage = Stage::Retried;
          return "E";
        }
        if (correct == "E") stage = Stage::AnsweredWrong;
        return "A";
      case StudentWait::Feedback:
        if (stage == Stage::AnsweredWrong) return "1";
        if (stage == Stage::Retried || ++problems > 500) return "4";
        return "2";
      default:
        return "4";
    }
  };
  gProblemType = problemType;
  frmZel::Get();
  gRetryProblem = 0;
  gProblemsAttempted = 0;
  gProblemsCorrect = 0;
  DispatchProblem();
  // The responder captures locals by reference, so it is removed before they go out of scope.
  gAutoResponder = nullptr;
  frmZel::UnloadIfLoaded();
  return stage == Stage::Retried;
}

void SaveProblemScreens(int problemType, uint32_t seed, const std::string& path) {
  RegisterProblemScreen();
  frmZel& z = frmZel::Get();
  z.Show();
  gProblemType = problemType;
  gTestProblemCount = 0;
  gReturnToMainMenu = 0;
  vb::SetRndState(seed);
  gAutoResponder = [&](StudentWait wait) -> std::string {
    switch (wait) {
      case StudentWait::Answer:
        vb::DoEvents();
        // DoEvents first, so the screen is painted before it is grabbed.
        EXPECT_TRUE(z.grab().save(QString::fromStdString(path + "_problem.png")));
        return "A";
      case StudentWait::Feedback:
        z.lblSelectBest->hide();  // as the feedback dialog leaves it
        return "3";
      case StudentWait::Proceed:
        // As the real wait shows it.
        z.lblPracticeResults->hide();
        z.cmdProceed->show();
        vb::DoEvents();
        EXPECT_TRUE(z.grab().save(QString::fromStdString(path + "_explanation.png")));
        // The extra screenshot is taken only when the explanation can actually scroll.
        if (z.vScrollExpWindow->isVisible() && z.vScrollExpWindow->maximum() > 0) {
          z.vScrollExpWindow->setValue(z.vScrollExpWindow->maximum());
          vb::DoEvents();
          EXPECT_TRUE(z.grab().save(QString::fromStdString(path + "_explanation_end.png")));
        }
        z.cmdProceed->hide();
        return "1";
      default: return "4";
    }
  };
  DispatchProblem();
  gAutoResponder = nullptr;
  frmZel::UnloadIfLoaded();
}

}  // namespace testing_support
