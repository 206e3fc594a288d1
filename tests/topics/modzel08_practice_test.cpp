// Problem type 26 end to end: the practice menu, the real problem screen and feedback dialog,
// and a scripted user who answers wrongly, asks for a different problem, answers it rightly,
// reads its explanation (the stored picture under the red note) and goes back to the practice menu.
#include <gtest/gtest.h>

#include "assets/picture_holders.h"
#include "engine/contract.h"
#include "engine/frmPracticeMenu.h"
#include "engine/frmZel.h"
#include "support/real_practice.h"

using namespace testing_support;

namespace {

class Modzel08Practice : public RealPracticeTest {
 protected:
  // Before "Click to Proceed": notes whether the explanation window shows the stored pictures.
  void LookAtTheExplanation(ScriptedUser& user) {
    user.Then("look at the explanation", [this] {
      frmZel& z = frmZel::Get();
      if (!z.cmdProceed->isVisible() || QApplication::activeModalWidget()) return false;
      const frmExpImages& pictures = frmExpImages::Get();
      sawPictures = z.picExpWindowScrolling->isVisible() && z.picExpWindowHeading->isVisible() &&
                    z.picExpWindowScrolling->Picture() == pictures.picExp[38]->Picture() &&
                    z.picExpWindowHeading->Picture() == pictures.picHdg[4]->Picture();
      return true;
    });
  }
  bool sawPictures = false;
};

}  // namespace

TEST_F(Modzel08Practice, AnswerSeeTheExplanationAndLeave) {
  OpenPracticeMenu(26);
  ScriptedUser user;
  Answer(user, false);
  user.ClickInModal(kFeedbackDifferent);
  Answer(user, true);
  user.ClickInModal(kFeedbackExplain);
  LookAtTheExplanation(user);
  Proceed(user);
  user.ClickInModal(kFeedbackPracticeMenu);
  RunSession(user);

  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(explanations, 1);
  EXPECT_TRUE(sawPictures);
  EXPECT_TRUE(explanationTexts.empty());
  EXPECT_EQ(gProblemsAttempted, 2);
  EXPECT_EQ(gProblemsCorrect, 1);
  ASSERT_EQ(gTestAnswerCount, 1);
  EXPECT_EQ(gTestStudentAnswers[1], shown[1]);
  EXPECT_EQ(gTestCorrectAnswers[1], shown[1]);
  EXPECT_EQ(gTestProblemTypes[1], "26");
  EXPECT_TRUE(frmPracticeMenu::Get().isVisible());
  EXPECT_FALSE(frmZel::Loaded());
}
