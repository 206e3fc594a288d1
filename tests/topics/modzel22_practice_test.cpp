// Types 24 and 27 end to end: the practice menu, the real problem screen and feedback dialog, and
// a scripted user who answers wrongly, tries the problem again, answers rightly, reads the
// explanation and goes back to the practice menu.
#include <gtest/gtest.h>

#include "engine/contract.h"
#include "engine/frmPracticeMenu.h"
#include "engine/frmZel.h"
#include "support/real_practice.h"

using namespace testing_support;

namespace {

class Modzel22Practice : public RealPracticeTest {
 protected:
  void PracticeOnce(int type) {
    OpenPracticeMenu(type);
    ScriptedUser user;
    Answer(user, false);
    user.ClickInModal(kFeedbackTryAgain);
    Answer(user, true);
    user.ClickInModal(kFeedbackExplain);
    Proceed(user);
    user.ClickInModal(kFeedbackPracticeMenu);
    RunSession(user);

    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], shown[1]);  // the same problem again
    EXPECT_EQ(explanations, 1);
    ASSERT_FALSE(explanationTexts.empty());
    EXPECT_EQ(explanationTexts[0].rfind("For a", 0), 0u) << explanationTexts[0];
    EXPECT_EQ(gProblemsAttempted, 1);
    EXPECT_EQ(gProblemsCorrect, 0);
    ASSERT_EQ(gTestAnswerCount, 1);
    EXPECT_EQ(gTestStudentAnswers[1], shown[1]);
    EXPECT_EQ(gTestCorrectAnswers[1], shown[1]);
    EXPECT_EQ(gTestProblemTypes[1], std::to_string(type));
    EXPECT_TRUE(frmPracticeMenu::Get().isVisible());
    EXPECT_FALSE(frmZel::Loaded());
  }
};

}  // namespace

TEST_F(Modzel22Practice, NumericalSeries) { PracticeOnce(24); }

TEST_F(Modzel22Practice, SeriesStories) { PracticeOnce(27); }
