// Problem types 11 and 12 end to end with a scripted user clicking the real controls: a practice
// session (a wrong answer, the same problem again, a different problem, its explanation, back to
// the practice menu) and one test problem.

#include <QApplication>

#include <gtest/gtest.h>

#include <algorithm>

#include "display/text_tap.h"
#include "engine/contract.h"
#include "engine/frmPracticeMenu.h"
#include "engine/frmZel.h"
#include "engine/module_entries.h"
#include "platform/wait.h"
#include "problems/cycle/cycle_observer.h"
#include "support/real_practice.h"
#include "support/scripted_user.h"

using namespace testing_support;

namespace {

// Adds the problem type (11 or 12) as a parameter to the real-practice fixture; the counters read
// below, shown, explanations and explanationTexts, are not declared here and come from
// RealPracticeTest.
class Modzel09Practice : public RealPracticeTest, public ::testing::WithParamInterface<int> {};

}  // namespace

// The answers and clicks are queued first and played in order by RunSession: a wrong answer, a
// retry, a right answer, a different problem answered right, its explanation, then back to the
// practice menu.
TEST_P(Modzel09Practice, RetryANewProblemItsExplanationAndBackToTheMenu) {
  const int type = GetParam();
  OpenPracticeMenu(type);
  ScriptedUser user;
  Answer(user, false);
  user.ClickInModal(kFeedbackTryAgain);
  Answer(user, true);
  user.ClickInModal(kFeedbackDifferent);
  Answer(user, true);
  user.ClickInModal(kFeedbackExplain);
  Proceed(user);
  user.ClickInModal(kFeedbackPracticeMenu);
  RunSession(user);

  // Three showings: the first problem, its retry and the different problem.
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0], shown[1]);  // the retry keeps the boxes
  EXPECT_EQ(explanations, 1);
  ASSERT_FALSE(explanationTexts.empty());
  EXPECT_EQ(explanationTexts[0].rfind("You can solve this problem with the Law of ", 0), 0u)
      << explanationTexts[0];
  const bool answerStated = std::any_of(explanationTexts.begin(), explanationTexts.end(),
                                        [](const std::string& s) { return s.rfind("So, ", 0) == 0; });
  EXPECT_TRUE(answerStated);
  // Two right answers were given, but only the different problem counts as correct, because the
  // retry is counted neither as attempted nor as correct.
  EXPECT_EQ(gProblemsAttempted, 2);  // the retry is not counted
  EXPECT_EQ(gProblemsCorrect, 1);
  ASSERT_EQ(gTestAnswerCount, 1);
  // The log's single entry sits at index 1, and both its answers match the third showing.
  EXPECT_EQ(gTestStudentAnswers[1], shown[2]);
  EXPECT_EQ(gTestCorrectAnswers[1], shown[2]);
  EXPECT_EQ(gTestProblemTypes[1], std::to_string(type));
  EXPECT_TRUE(frmPracticeMenu::Get().isVisible());
  EXPECT_FALSE(frmZel::Loaded());
}

INSTANTIATE_TEST_SUITE_P(Types, Modzel09Practice, ::testing::Values(11, 12),
                         [](const auto& info) { return "type" + std::to_string(info.param); });

namespace {

// Collects the correct letter each time the boxes are filled, through CycleObserver, and every
// text printed on the lesson panel, through gTextTap.
class Modzel09TestProblem : public ::testing::TestWithParam<int>, public CycleObserver {
 protected:
  void SetUp() override {
    RegisterProblemScreen();
    frmZel::Get().Show();
    ClearTestAnswerLog();
    gCycleObserver = this;
    gTextTap = [this](TextSurface surface, int, const std::string& text, SymbolSurface drawnWith) {
      if (surface == TextSurface::LessonPanel) panel.push_back(text);
    };
  }
  // Clears the global hooks so that later tests do not call into a destroyed fixture, resets the
  // test counters and unloads the form; the deferred deletes are flushed so that the next test
  // starts with no form left.
  void TearDown() override {
    gCycleObserver = nullptr;
    gTextTap = nullptr;
    gTestProblemCount = 0;
    gTestProblemNumber = 0;
    frmZel::UnloadIfLoaded();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void BoxesFilled(const std::string& correctLetter) override { correct.push_back(correctLetter); }

  std::vector<std::string> correct;
  std::vector<std::string> panel;
};

}  // namespace

// One problem in test mode, counted as test problem 1 of 1, run directly through
// DoLawOfSinesCosinesProblems.
TEST_P(Modzel09TestProblem, OneAnswerIsRecordedWithoutFeedback) {
  const int type = GetParam();
  gProblemType = type;
  gTestProblemCount = 1;
  gTestProblemNumber = 1;
  gReturnToMainMenu = 0;
  gRetryProblem = 0;
  gProblemsAttempted = 0;
  ScriptedUser user;
  user.Then("click box D", [this] {
    // Box D is clicked only once the boxes are filled, no modal dialog is open and gResponse is
    // still "0".
    if (correct.empty() || QApplication::activeModalWidget() || !(gResponse == "0")) return false;
    PostClick(frmZel::Get().picAnswer[4]);
    return true;
  });
  user.Start();
  DoLawOfSinesCosinesProblems();
  EXPECT_TRUE(user.Finished());

  // One filling of the boxes means no second problem was shown.
  ASSERT_EQ(correct.size(), 1u);
  ASSERT_EQ(gTestAnswerCount, 1);
  EXPECT_EQ(gTestStudentAnswers[1], "D");
  EXPECT_EQ(gTestCorrectAnswers[1], correct[0]);
  EXPECT_EQ(gTestProblemTypes[1], std::to_string(type));
  EXPECT_EQ(gProblemsAttempted, 0);  // no feedback in a test
  EXPECT_EQ(gReturnToMainMenu, 0);
  EXPECT_NE(std::find(panel.begin(), panel.end(), "TEST PROBLEM NUMBER 1"), panel.end());
}

INSTANTIATE_TEST_SUITE_P(Types, Modzel09TestProblem, ::testing::Values(11, 12),
                         [](const auto& info) { return "type" + std::to_string(info.param); });
