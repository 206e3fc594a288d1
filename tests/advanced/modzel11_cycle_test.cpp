// Problem type 13 in the cycle: a test problem, the boxes drawn in their own scale, a retry and
// the explanation asked for twice.
#include <gtest/gtest.h>

#include <algorithm>

#include "display/problem_screen.h"
#include "engine/contract.h"
#include "engine/module_entries.h"
#include "support/module_capture.h"

using namespace testing_support;

namespace {

using W = StudentWait;

class Modzel11Cycle : public CapturingCycleTest {};

// Returns a pointer into DrawLog, or nullptr when nothing was drawn as text; it stays valid only
// while that log is unchanged.
const vb::DrawOp* FirstText(const vb::PictureBox& box) {
  for (const vb::DrawOp& op : box.DrawLog())
    if (op.kind == vb::DrawOp::Kind::Text) return &op;
  return nullptr;
}

}  // namespace

// One column of five Times New Roman boxes 40.4 columns wide; every text, box E's too, starts at
// (0.8, -2) of a scale running from (0, 0) at the top left to (10, -10), black, with the root sign
// drawn.
TEST_F(Modzel11Cycle, TheBoxTextsAreDrawnInTheBoxesOwnScale) {
  // A count and number of 1 make this a test problem, and the single reply "A" answers it once, so
  // the boxes are shown once.
  gTestProblemCount = 1;
  gTestProblemNumber = 1;
  replies = {"A"};
  RunModule(13);
  ProblemScreenControls& z = Zel();
  ASSERT_EQ(boxShowings.size(), 1u);
  bool rootDrawn = false;
  for (int i = 1; i <= 5; ++i) {
    SCOPED_TRACE(i);
    const vb::PictureBox& box = *z.picAnswer[i];
    EXPECT_FALSE(box.isHidden());
    EXPECT_EQ(box.width(), 646);
    EXPECT_EQ(box.height(), 45);
    EXPECT_EQ(box.x(), z.picAnswer[1]->x());
    // The boxes stack 56 units apart, so box 5 sits 224 below box 1.
    EXPECT_EQ(box.y() - z.picAnswer[1]->y(), 56 * (i - 1));
    EXPECT_EQ(box.GetScaleMode(), vb::ScaleMode::User);
    EXPECT_DOUBLE_EQ(box.ScaleLeft(), 0);
    EXPECT_DOUBLE_EQ(box.ScaleTop(), 0);
    EXPECT_DOUBLE_EQ(box.ScaleWidth(), 10);
    EXPECT_DOUBLE_EQ(box.ScaleHeight(), -10);
    const vb::DrawOp* text = FirstText(box);
    ASSERT_NE(text, nullptr);
    EXPECT_DOUBLE_EQ(text->x1, 0.8);
    EXPECT_DOUBLE_EQ(text->y1, -2);
    EXPECT_EQ(text->fontName, "Times New Roman");
    EXPECT_EQ(text->fontSize, 18);
    EXPECT_TRUE(text->bold);
    EXPECT_EQ(text->color, 0);
    // Line ops are looked for only in boxes whose text holds the root sign, so rootDrawn must
    // equal whether any shown text holds one.
    if (boxShowings[0][i - 1].find("\u221A") != std::string::npos)
      rootDrawn |= std::any_of(box.DrawLog().begin(), box.DrawLog().end(),
                               [](const vb::DrawOp& op) { return op.kind == vb::DrawOp::Kind::Line; });
  }
  EXPECT_EQ(boxShowings[0][4], "None of the above");
  const bool anyRoot = std::any_of(boxShowings[0].begin(), boxShowings[0].end(), [](const std::string& s) {
    return s.find("\u221A") != std::string::npos;
  });
  EXPECT_EQ(rootDrawn, anyRoot);
}

TEST_F(Modzel11Cycle, ARetryShowsTheSameBoxesAndTheExplanationRepeatsItself) {
  // Each reply answers one wait in turn; the expected waits show two answers with feedback, then
  // the explanation viewed twice.
  replies = {"wrong", "1", "right", "3", "1", "3", "1", "4"};
  RunModule(13);
  EXPECT_EQ(asked, (std::vector<W>{W::Answer, W::Feedback, W::Answer, W::Feedback, W::Proceed,
                                   W::FeedbackAfterExplanation, W::Proceed,
                                   W::FeedbackAfterExplanation}));
  // The retry redraws the same boxes with the same marked letter, and only one scored attempt is
  // counted, with none correct.
  ASSERT_EQ(boxShowings.size(), 2u);
  EXPECT_EQ(boxShowings[0], boxShowings[1]);
  EXPECT_EQ(correctLetters[0], correctLetters[1]);
  EXPECT_EQ(gProblemsAttempted, 1);
  EXPECT_EQ(gProblemsCorrect, 0);
  // Two showings of a 14-line explanation: the first 14 lines must equal the next 14.
  ASSERT_EQ(explanationLines.size(), 28u);
  EXPECT_TRUE(std::equal(explanationLines.begin(), explanationLines.begin() + 14,
                         explanationLines.begin() + 14));
  // The test log holds a single entry for the problem, carrying the retry's marked letter.
  ASSERT_EQ(gTestAnswerCount, 1);
  EXPECT_EQ(gTestCorrectAnswers[1], correctLetters[1]);
  EXPECT_EQ(gTestProblemTypes[1], "13");
}
