// Problem type 15 end to end with a scripted user on the real screens: a practice session from
// the practice menu (answer, the same problem again, the explanation, back to the menu) and one
// test problem.

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "display/text_tap.h"
#include "engine/contract.h"
#include "engine/frmMainMenu.h"
#include "engine/frmPracticeMenu.h"
#include "engine/frmZel.h"
#include "engine/module_entries.h"
#include "engine/session_list.h"
#include "engine/site.h"
#include "platform/vb.h"
#include "platform/wait.h"
#include "problems/cycle/cycle_observer.h"
#include "problems/cycle/transcript.h"
#include "support/scripted_user.h"

using namespace testing_support;

namespace {

constexpr int kType = 15;

class Modzel16Session : public ::testing::Test, public CycleObserver {
 protected:
  // Each test starts from the same state. The data path points into a fresh temporary directory,
  // so session records land there. Session records, the test answer log and the counters are
  // cleared. The random state is fixed at 1616, so both tests see repeatable problems.
  void SetUp() override {
    RegisterProblemScreen();
    gSiteMode = 1;
    ASSERT_TRUE(dir_.isValid());
    gDataPath = dir_.path().toStdString() + "/";
    ClearSessionRecords();
    ClearTestAnswerLog();
    gProblemsAttempted = gProblemsCorrect = 0;
    vb::SetRndState(1616);
    gCycleObserver = this;
    // Every drawn text is sorted by surface. Explanation text goes to explanation_ and everything
    // else goes to panel_. So panel_ gathers headings, prompt and question lines across all
    // showings, including the re-shown problem.
    gTextTap = [this](TextSurface surface, int, const std::string& text, SymbolSurface drawnWith) {
      (surface == TextSurface::Explanation ? explanation_ : panel_)
          .push_back(TranscriptText(text, drawnWith));
    };
  }
  // This undoes what SetUp and the tests set. The test problem counters are reset here because the
  // test-mode test sets them and they would otherwise carry into the next test.
  void TearDown() override {
    gTextTap = nullptr;
    gCycleObserver = nullptr;
    gTestProblemCount = 0;
    gTestProblemNumber = 0;
    ClearSessionRecords();
    frmZel::UnloadIfLoaded();
    frmPracticeMenu::Get().Hide();  // unloading it would end the program
    frmMainMenu::UnloadIfLoaded();
    // Delivers the pending deferred deletions so the unloaded forms are actually destroyed before
    // the next test starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Called once per showing with that showing's correct letter. A retry of the same problem
  // therefore adds a second entry.
  void BoxesFilled(const std::string& correctLetter) override { shown_.push_back(correctLetter); }

  // Waits for the boxes of the next problem and clicks the right one or a wrong one.
  void Answer(ScriptedUser& user, bool right) {
    // The problem number is fixed when the script is built, not when the step runs. The second
    // Answer call waits for the second showing's letter.
    const size_t problem = ++answers_;
    user.Then(right ? "click the right box" : "click a wrong box", [this, problem, right] {
      // The step is not done yet until this showing's boxes exist, no dialog is open and gResponse
      // still holds "0".
      if (shown_.size() < problem || QApplication::activeModalWidget() || !(gResponse == "0"))
        return false;
      const std::string correct = shown_[problem - 1];
      // A wrong answer clicks B when A is right and A otherwise, so it never matches the correct
      // letter. For example, with C correct it clicks A.
      const char letter = right ? correct[0] : (correct == "A" ? 'B' : 'A');
      clicked_.push_back(std::string(1, letter));
      // Letters map to 1-based box indexes, so A clicks picAnswer[1].
      PostClick(frmZel::Get().picAnswer[letter - 'A' + 1]);
      return true;
    });
  }
  void Proceed(ScriptedUser& user) {
    user.Then("Click to Proceed", [] {
      QPushButton* b = frmZel::Get().cmdProceed;
      if (!b->isVisible() || QApplication::activeModalWidget()) return false;
      PostClick(b);
      return true;
    });
  }

  std::vector<std::string> shown_;    // the correct letter of every showing
  std::vector<std::string> clicked_;  // the letters clicked
  std::vector<std::string> panel_, explanation_;

 private:
  size_t answers_ = 0;
  QTemporaryDir dir_;
};

}  // namespace

TEST_F(Modzel16Session, PracticeAnswerRetryExplanationAndBackToTheMenu) {
  frmPracticeMenu& menu = frmPracticeMenu::Get();
  menu.ClearTicks();
  menu.Show();
  PostClick(menu.chkProblem[kType]);
  vb::DoEvents();
  ASSERT_EQ(menu.SelectedType(), kType);

  ScriptedUser user;
  Answer(user, false);
  user.ClickInModal("Try problem again");
  Answer(user, true);
  user.ClickInModal("See Explanation of Problem");
  Proceed(user);
  user.ClickInModal("Return to PRACTICE MODE MENU");
  user.Start();
  // The scripted steps were queued by Start before this call. The assertion below checks that all
  // of them have run by the time the practice cycle returns.
  menu.cmdDoProblem_Click();
  ASSERT_TRUE(user.Finished()) << user.Remaining() << " steps left";

  // There are two showings: the wrong answer and then the retry.
  ASSERT_EQ(shown_.size(), 2u);
  EXPECT_EQ(shown_[0], shown_[1]);  // the same boxes again
  ASSERT_GE(panel_.size(), 4u);
  EXPECT_EQ(panel_[0], "PROBLEM TYPE 15");
  EXPECT_EQ(panel_[1], "Which answer choice is equivalent to the following expression:");
  // The panel reads heading, prompt, blank line, question, so the question is the fourth entry.
  const std::string question = panel_[3];
  // The retry printed the same question; after the explanation only the heading.
  EXPECT_EQ(std::count(panel_.begin(), panel_.end(), question), 2);
  ASSERT_GE(explanation_.size(), 8u);
  EXPECT_EQ(explanation_[0],
            "To solve this problem you must be familiar with standard trigonometric identities.");
  EXPECT_NE(std::find(explanation_.begin(), explanation_.end(), question), explanation_.end());
  // The explanation's final entry follows the answer line, so the answer sits second to last.
  EXPECT_EQ(explanation_[explanation_.size() - 2].rfind("Thus, the answer is ", 0), 0u);

  EXPECT_EQ(gProblemsAttempted, 1);  // the retry is not counted
  EXPECT_EQ(gProblemsCorrect, 0);
  // The log is 1-based and holds a single entry. It is the answer clicked on the retry, not the
  // first wrong click.
  ASSERT_EQ(gTestAnswerCount, 1);
  EXPECT_EQ(gTestStudentAnswers[1], clicked_[1]);
  EXPECT_EQ(gTestCorrectAnswers[1], shown_[1]);
  EXPECT_EQ(gTestProblemTypes[1], "15");
  ASSERT_EQ(gSessionRecords.size(), 1u);
  EXPECT_EQ(gSessionRecords[0].substr(14, 8), "15001000");
  EXPECT_TRUE(menu.isVisible());
  EXPECT_FALSE(frmZel::Loaded());
}

TEST_F(Modzel16Session, ATestProblemRecordsOneAnswerWithoutFeedback) {
  frmZel::Get().Show();
  // Setting the problem type with test count and number 1 makes the cycle show one test problem.
  // The "TEST PROBLEM NUMBER 1" heading checked below confirms this.
  gProblemType = kType;
  gTestProblemCount = 1;
  gTestProblemNumber = 1;
  bool feedbackSeen = false;

  ScriptedUser user;
  Answer(user, false);
  // This step runs right after the wrong click and succeeds at once. It only records whether a
  // modal dialog is open at that moment.
  user.Then("no feedback dialog", [&feedbackSeen] {
    feedbackSeen = QApplication::activeModalWidget() != nullptr;
    return true;
  });
  user.Start();
  DoComprehensiveIdentityProblems();
  vb::DoEvents();
  EXPECT_TRUE(user.Finished());

  EXPECT_FALSE(feedbackSeen);
  ASSERT_FALSE(panel_.empty());
  EXPECT_EQ(panel_[0], "TEST PROBLEM NUMBER 1");
  EXPECT_TRUE(explanation_.empty());
  ASSERT_EQ(shown_.size(), 1u);
  ASSERT_EQ(gTestAnswerCount, 1);
  EXPECT_EQ(gTestStudentAnswers[1], clicked_[0]);
  // The wrong box was clicked, so the logged answer must differ from the correct one.
  EXPECT_NE(gTestStudentAnswers[1], gTestCorrectAnswers[1]);
  EXPECT_EQ(gTestCorrectAnswers[1], shown_[0]);
  EXPECT_EQ(gTestProblemTypes[1], "15");
  // A test problem leaves the practice attempt counter at zero.
  EXPECT_EQ(gProblemsAttempted, 0);
}
