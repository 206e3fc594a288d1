// Problem type 23 end to end with a scripted user on the real screens: practice from the practice
// menu (a wrong answer, a different problem answered right, its explanation, back to the menu)
// and one test problem called as the test driver calls it.
#include <gtest/gtest.h>

#include "engine/contract.h"
#include "engine/frmPracticeMenu.h"
#include "engine/frmZel.h"
#include "engine/module_entries.h"
#include "support/topics_session.h"

using namespace testing_support;

namespace {

class Modzel05Session : public TopicsSessionTest {};

}  // namespace

TEST_F(Modzel05Session, PracticeAnswerSeeTheExplanationAndLeave) {
  OpenPracticeMenu(23);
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
  EXPECT_EQ(explanationTexts[0].rfind("Since past events do not influence later events", 0), 0u)
      << explanationTexts[0];
  EXPECT_EQ(explanationTexts.back().rfind("Solving for 'P,' we determine", 0), 0u);
  EXPECT_EQ(gProblemsAttempted, 2);
  EXPECT_EQ(gProblemsCorrect, 1);
  ASSERT_EQ(gTestAnswerCount, 1);
  EXPECT_EQ(gTestStudentAnswers[1], shown[1]);
  EXPECT_EQ(gTestCorrectAnswers[1], shown[1]);
  EXPECT_EQ(gTestProblemTypes[1], "23");
  EXPECT_TRUE(frmPracticeMenu::Get().isVisible());
  EXPECT_FALSE(frmZel::Loaded());
}

TEST_F(Modzel05Session, ATestProblemRecordsOneAnswerWithoutFeedback) {
  const bool feedbackSeen = RunOneTestProblem(23, &DoProbabilityProblems);
  EXPECT_FALSE(feedbackSeen);
  ASSERT_FALSE(panelTexts.empty());
  EXPECT_EQ(panelTexts[0], "TEST PROBLEM NUMBER 1");
  EXPECT_TRUE(explanationTexts.empty());
  ASSERT_EQ(shown.size(), 1u);
  ASSERT_EQ(gTestAnswerCount, 1);
  EXPECT_EQ(gTestStudentAnswers[1], wrongLetter);
  EXPECT_EQ(gTestCorrectAnswers[1], shown[0]);
  EXPECT_EQ(gTestProblemTypes[1], "23");
  EXPECT_EQ(gProblemsAttempted, 0);
}
