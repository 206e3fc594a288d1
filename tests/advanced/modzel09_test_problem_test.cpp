// Problem types 11 and 12: one test problem on the real problem screen, answered by a scripted user
// clicking the real controls. Their practice sessions are rows of AdvancedPractice.

#include <QApplication>

#include <gtest/gtest.h>

#include <algorithm>

#include "display/text_tap.h"
#include "engine/contract.h"
#include "engine/frmZel.h"
#include "engine/module_entries.h"
#include "platform/wait.h"
#include "problems/cycle/cycle_observer.h"
#include "support/scripted_user.h"

using namespace testing_support;

namespace {

// The problem cycle calls BoxesFilled with the marked letter each time it fills the boxes, and the
// text tap keeps every string drawn on the lesson panel.
class Modzel09TestProblem : public ::testing::TestWithParam<int>, public CycleObserver {
 protected:
  void SetUp() override {
    RegisterProblemScreen();
    frmZel::Get().Show();
    ClearTestAnswerLog();
    // These globals outlive the fixture, so TearDown clears them together with the test-problem
    // counters, keeping them out of later tests.
    gCycleObserver = this;
    gTextTap = [this](TextSurface surface, int, const std::string& text, SymbolSurface drawnWith) {
      if (surface == TextSurface::LessonPanel) panel.push_back(text);
    };
  }
  void TearDown() override {
    gCycleObserver = nullptr;
    gTextTap = nullptr;
    gTestProblemCount = 0;
    gTestProblemNumber = 0;
    frmZel::UnloadIfLoaded();
    // Destroys the unloaded form's widgets before the next test begins.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void BoxesFilled(const std::string& correctLetter) override { correct.push_back(correctLetter); }

  std::vector<std::string> correct;
  std::vector<std::string> panel;
};

}  // namespace

TEST_P(Modzel09TestProblem, OneAnswerIsRecordedWithoutFeedback) {
  const int type = GetParam();
  gProblemType = type;
  gTestProblemCount = 1;
  gTestProblemNumber = 1;
  gReturnToMainMenu = 0;
  gRetryProblem = 0;
  gProblemsAttempted = 0;
  ScriptedUser user;
  // Returning false leaves the step pending until the boxes are filled, no modal dialog is open
  // and gResponse is "0"; clicking picAnswer[4] is then logged as "D".
  user.Then("click box D", [this] {
    if (correct.empty() || QApplication::activeModalWidget() || !(gResponse == "0")) return false;
    PostClick(frmZel::Get().picAnswer[4]);
    return true;
  });
  user.Start();
  DoLawOfSinesCosinesProblems();
  EXPECT_TRUE(user.Finished());

  ASSERT_EQ(correct.size(), 1u);
  ASSERT_EQ(gTestAnswerCount, 1);
  EXPECT_EQ(gTestStudentAnswers[1], "D");
  EXPECT_EQ(gTestCorrectAnswers[1], correct[0]);
  EXPECT_EQ(gTestProblemTypes[1], std::to_string(type));
  // A test problem records the answer without showing feedback, so no attempt is counted.
  EXPECT_EQ(gProblemsAttempted, 0);  // no feedback in a test
  EXPECT_EQ(gReturnToMainMenu, 0);
  EXPECT_NE(std::find(panel.begin(), panel.end(), "TEST PROBLEM NUMBER 1"), panel.end());
}

// Names the instances type11 and type12.
INSTANTIATE_TEST_SUITE_P(Types, Modzel09TestProblem, ::testing::Values(11, 12),
                         [](const auto& info) { return "type" + std::to_string(info.param); });
