// Problem type 23 in the cycle: a retry prints the same question and boxes without new draws,
// and the binomial formula's bar lies in row 16 under n! and over r!(n-r)! in every explanation.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "display/problem_screen.h"
#include "engine/contract.h"
#include "platform/picturebox.h"
#include "support/explanation_bars.h"
#include "support/module_capture.h"

using namespace testing_support;

namespace {

using W = StudentWait;

class Modzel05Cycle : public CapturingCycleTest {
 protected:
  void ExplanationEnded() override {
    bars.push_back(ReadFractionBars(*Zel().picExpWindowScrolling));
    for (const vb::DrawOp& op : Zel().picExpWindowScrolling->DrawLog())
      if (op.kind == vb::DrawOp::Kind::Text && op.text.rfind("Pr = ", 0) == 0)
        formulaRows.push_back(static_cast<int>((op.y1 - 4) / 25) + 1);
  }
  std::vector<std::vector<ReadBar>> bars;  // per explanation
  std::vector<int> formulaRows;            // the row of the "Pr = " line, per explanation
};

}  // namespace

TEST_F(Modzel05Cycle, ARetryShowsTheSameQuestionAndBoxes) {
  replies = {"wrong", "1", "wrong", "1", "right", "4"};
  RunModule(23);
  EXPECT_EQ(asked, (std::vector<W>{W::Answer, W::Feedback, W::Answer, W::Feedback, W::Answer,
                                   W::Feedback}));
  ASSERT_EQ(boxShowings.size(), 3u);
  EXPECT_EQ(boxShowings[0], boxShowings[1]);
  EXPECT_EQ(boxShowings[0], boxShowings[2]);
  ASSERT_EQ(panelTexts.size(), 6u);  // heading and question, three times
  EXPECT_EQ(panelTexts[1], panelTexts[3]);
  EXPECT_EQ(panelTexts[1], panelTexts[5]);
  EXPECT_EQ(gProblemsAttempted, 1);
  ASSERT_EQ(gTestAnswerCount, 1);
  EXPECT_EQ(gTestStudentAnswers[1], correctLetters.back());
  EXPECT_EQ(gTestProblemTypes[1], "23");
}

TEST_F(Modzel05Cycle, TheFormulaBarLiesInRowSixteenBetweenItsTerms) {
  constexpr int kProblems = 60;
  for (int i = 0; i < kProblems; ++i)
    for (const char* r : {"A", "3", "1", i + 1 < kProblems ? "2" : "4"}) replies.push_back(r);
  RunModule(23);
  ASSERT_EQ(bars.size(), static_cast<size_t>(kProblems));
  ASSERT_EQ(formulaRows.size(), static_cast<size_t>(kProblems));
  for (int p = 0; p < kProblems; ++p) {
    SCOPED_TRACE("problem " + std::to_string(p));
    EXPECT_EQ(formulaRows[p], 16);
    ASSERT_EQ(bars[p].size(), 1u);
    const ReadBar& bar = bars[p][0];
    EXPECT_EQ(bar.row, 16);
    EXPECT_EQ(bar.firstCol, 6);
    EXPECT_EQ(bar.lastCol, 15);
    EXPECT_EQ(bar.thickness, 3);
    EXPECT_EQ(bar.color, 0);
    EXPECT_EQ(bar.above, "n!");
    EXPECT_EQ(bar.across, "");
    EXPECT_EQ(bar.below, "r!(n-r)!");
  }
}
