// Problem type 17 end to end with a scripted user on the real screens: one test problem in the
// one-column layout of the pair questions. Its practice session is a row of VectorsPractice.

#include <QApplication>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/problem_screen.h"
#include "engine/contract.h"
#include "engine/frmZel.h"
#include "engine/module_entries.h"
#include "platform/vb.h"
#include "problems/cycle/cycle_observer.h"
#include "support/recorded_run.h"
#include "support/scripted_user.h"

using namespace testing_support;

namespace {

constexpr int kSessionType12 = 17;

class Modzel12TestMode : public ::testing::Test, public CycleObserver {
 protected:
  void SetUp() override { RegisterProblemScreen(); }
  // After the seed search, which runs problems of its own.
  void Listen() {
    ClearTestAnswerLog();
    gProblemsAttempted = gProblemsCorrect = 0;
    gCycleObserver = this;
  }
  void TearDown() override {
    gCycleObserver = nullptr;
    gTestProblemCount = 0;
    gTestProblemNumber = 0;
    frmZel::UnloadIfLoaded();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void BoxesFilled(const std::string& correctLetter) override { shown.push_back(correctLetter); }

  std::vector<std::string> shown;
};

}  // namespace

TEST_F(Modzel12TestMode, APairQuestionInOneColumnRecordsOneAnswerWithoutFeedback) {
  const uint32_t seed = FindSeed(kSessionType12, [](const ProblemTranscript& t) {
    return t.panel.size() == 4 && t.panel[3].rfind("Which of the following pairs", 0) == 0;
  });
  ASSERT_NE(seed, 0u);
  Listen();
  frmZel::Get().Show();
  gProblemType = kSessionType12;
  gTestProblemCount = 1;
  gTestProblemNumber = 1;
  vb::SetRndState(seed);

  bool feedbackSeen = false;
  ScriptedUser user;
  user.Then("click the right box", [this] {
    if (shown.empty() || QApplication::activeModalWidget() || !(gResponse == "0")) return false;
    PostClick(frmZel::Get().picAnswer[shown[0][0] - 'A' + 1]);
    return true;
  });
  user.Then("no feedback dialog", [&feedbackSeen] {
    feedbackSeen = QApplication::activeModalWidget() != nullptr;
    return true;
  });
  user.Start();
  DoVectorApplicationProblems();
  vb::DoEvents();
  EXPECT_TRUE(user.Finished());

  EXPECT_FALSE(feedbackSeen);
  ASSERT_EQ(gTestAnswerCount, 1);
  EXPECT_EQ(gTestStudentAnswers[1], shown[0]);
  EXPECT_EQ(gTestCorrectAnswers[1], shown[0]);
  EXPECT_EQ(gTestProblemTypes[1], "17");
  EXPECT_EQ(gProblemsAttempted, 0);

  // Five boxes of one width, one under the other.
  const auto& boxes = Zel().picAnswer;
  for (int i = 2; i <= 5; ++i) {
    EXPECT_EQ(boxes[i]->x(), boxes[1]->x());
    EXPECT_EQ(boxes[i]->width(), boxes[1]->width());
    EXPECT_GT(boxes[i]->y(), boxes[i - 1]->y());
  }
  EXPECT_EQ(boxes[1]->width(), 38 * 16);
}
