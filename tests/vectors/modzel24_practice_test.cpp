// Type 20 end to end: the practice menu, the real problem screen and feedback dialog, and a
// scripted user who answers, asks for a different problem, reads its explanation and goes back to
// the practice menu.
#include <gtest/gtest.h>

#include "engine/contract.h"
#include "engine/frmPracticeMenu.h"
#include "engine/frmZel.h"
#include "support/real_practice.h"

using namespace testing_support;

namespace {

class Modzel24Practice : public RealPracticeTest {};

}  // namespace

TEST_F(Modzel24Practice, AnswerSeeTheExplanationAndLeave) {
  OpenPracticeMenu(20);
  ScriptedUser user;
  Answer(user, false);
  user.ClickInModal(kFeedbackDifferent);
  Answer(user, true);
  user.ClickInModal(kFeedbackExplain);
  Proceed(user);
  user.ClickInModal(kFeedbackPracticeMenu);
  RunSession(user);

  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(explanations, 1);
  ASSERT_FALSE(explanationTexts.empty());
  EXPECT_EQ(explanationTexts[0].rfind("When plotting a complex number on a graph", 0), 0u)
      << explanationTexts[0];
  EXPECT_EQ(gProblemsAttempted, 2);
  EXPECT_EQ(gProblemsCorrect, 1);
  ASSERT_EQ(gTestAnswerCount, 1);
  EXPECT_EQ(gTestStudentAnswers[1], shown[1]);
  EXPECT_EQ(gTestCorrectAnswers[1], shown[1]);
  EXPECT_EQ(gTestProblemTypes[1], "20");
  EXPECT_TRUE(frmPracticeMenu::Get().isVisible());
  EXPECT_FALSE(frmZel::Loaded());
}
