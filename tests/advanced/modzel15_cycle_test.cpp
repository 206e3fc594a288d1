// Problem type 14 in the cycle: a test problem, where the box texts go, a retry and the
// explanation asked for twice.
#include <gtest/gtest.h>

#include <algorithm>

#include "display/problem_screen.h"
#include "engine/contract.h"
#include "engine/module_entries.h"
#include "support/module_capture.h"

using namespace testing_support;

namespace {

using W = StudentWait;

class Modzel15Cycle : public CapturingCycleTest {};

const vb::DrawOp* FirstTextOp(const vb::PictureBox& box) {
  for (const vb::DrawOp& op : box.DrawLog())
    if (op.kind == vb::DrawOp::Kind::Text) return &op;
  return nullptr;
}

}  // namespace

// One column of five boxes 38 columns wide; texts at (55, 12 - 4) in the answer font, "None of
// the above" at the same place in Times New Roman 16.
TEST_F(Modzel15Cycle, TheBoxTextsStandAtTheirPlaces) {
  gTestProblemCount = 1;
  gTestProblemNumber = 1;
  replies = {"A"};
  RunModule(14);
  ProblemScreenControls& z = Zel();
  for (int i = 1; i <= 5; ++i) {
    SCOPED_TRACE(i);
    const vb::PictureBox& box = *z.picAnswer[i];
    EXPECT_EQ(box.width(), 608);
    EXPECT_EQ(box.height(), 45);
    EXPECT_EQ(box.y() - z.picAnswer[1]->y(), 56 * (i - 1));
    EXPECT_EQ(box.GetScaleMode(), vb::ScaleMode::Pixels);
    const vb::DrawOp* text = FirstTextOp(box);
    ASSERT_NE(text, nullptr);
    EXPECT_DOUBLE_EQ(text->x1, 55);
    EXPECT_DOUBLE_EQ(text->y1, 8);
    EXPECT_EQ(text->fontName, i == 5 ? "Times New Roman" : "Courier New");
    EXPECT_EQ(text->fontSize, i == 5 ? 16 : 20);
  }
}

TEST_F(Modzel15Cycle, ARetryShowsTheSameBoxesAndTheExplanationRepeatsItself) {
  replies = {"wrong", "1", "right", "3", "1", "3", "1", "4"};
  RunModule(14);
  ASSERT_EQ(boxShowings.size(), 2u);
  EXPECT_EQ(boxShowings[0], boxShowings[1]);
  EXPECT_EQ(correctLetters[0], correctLetters[1]);
  EXPECT_EQ(gProblemsAttempted, 1);
  const size_t half = explanationLines.size() / 2;
  ASSERT_TRUE(half == 11 || half == 13) << half;
  EXPECT_TRUE(std::equal(explanationLines.begin(), explanationLines.begin() + half,
                         explanationLines.begin() + half));
  // The explanation's last line names the box marked right, unless that is box E.
  if (correctLetters[0] != "E") {
    EXPECT_EQ(explanationLines[half - 1], boxShowings[0][correctLetters[0][0] - 'A'] + ".");
  }
  ASSERT_EQ(gTestAnswerCount, 1);
  EXPECT_EQ(gTestProblemTypes[1], "14");
}
