// Problem type 26 in the cycle: a test problem, a retry with the same question and boxes, and
// the lesson picture shown again when the explanation is asked for twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "assets/picture_holders.h"
#include "display/problem_screen.h"
#include "engine/contract.h"
#include "engine/module_entries.h"
#include "platform/picturebox.h"
#include "support/module_capture.h"

using namespace testing_support;

namespace {

using W = StudentWait;

class Modzel08Cycle : public CapturingCycleTest {};

}  // namespace

TEST_F(Modzel08Cycle, ARetryRepeatsTheQuestionAndTheExplanationShowsTheLessonEachTime) {
  replies = {"wrong", "1", "right", "3", "1", "3", "1", "4"};
  RunModule(26);
  EXPECT_EQ(asked, (std::vector<W>{W::Answer, W::Feedback, W::Answer, W::Feedback, W::Proceed,
                                   W::FeedbackAfterExplanation, W::Proceed,
                                   W::FeedbackAfterExplanation}));
  ASSERT_EQ(boxShowings.size(), 2u);
  EXPECT_EQ(boxShowings[0], boxShowings[1]);
  EXPECT_EQ(correctLetters[0], correctLetters[1]);
  // Heading, question (two or three lines) and the same again for the retry.
  const auto second = std::find(panelTexts.begin() + 1, panelTexts.end(), panelTexts[0]);
  ASSERT_NE(second, panelTexts.end());
  EXPECT_TRUE(std::equal(panelTexts.begin(), second, second));
  EXPECT_EQ(gProblemsAttempted, 1);
  EXPECT_EQ(gProblemsCorrect, 0);

  EXPECT_TRUE(explanationLines.empty());
  ProblemScreenControls& z = Zel();
  frmExpImages& pictures = frmExpImages::Get();
  EXPECT_EQ(z.picExpWindowHeading->Picture(), pictures.picHdg[4]->Picture());
  EXPECT_EQ(z.picExpWindowScrolling->Picture(), pictures.picExp[38]->Picture());
  EXPECT_EQ(z.picExpWindowScrolling->height(), 75 * 25);  // the 1793-pixel lesson scrolls whole

  ASSERT_EQ(gTestAnswerCount, 1);
  EXPECT_EQ(gTestCorrectAnswers[1], correctLetters[1]);
  EXPECT_EQ(gTestProblemTypes[1], "26");
}
