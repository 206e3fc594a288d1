// Problem type 21 in the cycle: a test problem, the boxes and their rows, a retry, the
// explanation card asked for twice, and leaving during the card.
#include <gtest/gtest.h>

#include <algorithm>

#include "assets/picture_holders.h"
#include "display/problem_screen.h"
#include "engine/contract.h"
#include "engine/explanation_window.h"
#include "engine/module_entries.h"
#include "support/module_capture.h"

using namespace testing_support;

namespace {

using W = StudentWait;

class Modzel18Cycle : public CapturingCycleTest {};

std::vector<const vb::DrawOp*> TextOps(const vb::PictureBox& box) {
  std::vector<const vb::DrawOp*> texts;
  for (const vb::DrawOp& op : box.DrawLog())
    if (op.kind == vb::DrawOp::Kind::Text) texts.push_back(&op);
  return texts;
}

}  // namespace

// Two columns of boxes 18 cells wide and 66 pixels high, 15 apart, box E under C. A text of one
// row stands at y 15, one of two rows at y 8 and 31, all from x 55; box E in Times New Roman 16.
TEST_F(Modzel18Cycle, BoxesShowTheirRowsOneAboveTheOther) {
  gTestProblemCount = 1;
  gTestProblemNumber = 1;
  int twoRowBoxes = 0;
  for (int problem = 0; problem < 6; ++problem) {
    SCOPED_TRACE(problem);
    replies = {"A"};
    RunModule(21);
    ProblemScreenControls& z = Zel();
    const vb::PictureBox& a = *z.picAnswer[1];
    EXPECT_EQ(a.height(), 66);
    EXPECT_EQ(a.width(), 18 * 16);
    EXPECT_EQ(z.picAnswer[2]->x() - a.x(), 20 * 16);
    EXPECT_EQ(z.picAnswer[2]->y(), a.y());
    EXPECT_EQ(z.picAnswer[3]->y() - a.y(), 66 + 15);
    EXPECT_EQ(z.picAnswer[5]->y() - z.picAnswer[3]->y(), 66 + 15);
    EXPECT_EQ(z.picAnswer[5]->x(), a.x());
    for (int i = 1; i <= 4; ++i) {
      SCOPED_TRACE(i);
      const auto texts = TextOps(*z.picAnswer[i]);
      ASSERT_FALSE(texts.empty());
      EXPECT_DOUBLE_EQ(texts.front()->x1, 55);
      std::vector<double> ys;
      for (const vb::DrawOp* t : texts)
        if (std::find(ys.begin(), ys.end(), t->y1) == ys.end()) ys.push_back(t->y1);
      if (ys.size() == 2) ++twoRowBoxes;
      EXPECT_TRUE(ys == std::vector<double>{15} || ys == (std::vector<double>{8, 31}));
    }
    const auto e = TextOps(*z.picAnswer[5]);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0]->text, "None of the above");
    EXPECT_DOUBLE_EQ(e[0]->x1, 55);
    EXPECT_DOUBLE_EQ(e[0]->y1, 20);
    EXPECT_EQ(e[0]->fontName, "Times New Roman");
    EXPECT_EQ(e[0]->fontSize, 16);
    EXPECT_TRUE(e[0]->bold);
  }
  EXPECT_GT(twoRowBoxes, 0);
}

TEST_F(Modzel18Cycle, ARetryShowsTheSameProblemAndTheCardRepeatsItself) {
  const AutoResponder reply = gAutoResponder;
  std::vector<float> lastRows;
  std::vector<QImage> headings;
  gAutoResponder = [&](StudentWait wait) {
    if (wait == W::Proceed) {
      GetExpRowColumn();
      lastRows.push_back(gExpRow);
      headings.push_back(Zel().picExpWindowHeading->Picture());
    }
    return reply(wait);
  };
  replies = {"wrong", "1", "right", "3", "1", "3", "1", "4"};
  RunModule(21);
  EXPECT_EQ(asked, (std::vector<W>{W::Answer, W::Feedback, W::Answer, W::Feedback, W::Proceed,
                                   W::FeedbackAfterExplanation, W::Proceed,
                                   W::FeedbackAfterExplanation}));
  ASSERT_EQ(boxShowings.size(), 2u);
  EXPECT_EQ(boxShowings[0], boxShowings[1]);
  EXPECT_EQ(correctLetters[0], correctLetters[1]);
  EXPECT_EQ(gProblemsAttempted, 1);
  EXPECT_EQ(gProblemsCorrect, 0);
  ASSERT_EQ(gTestAnswerCount, 1);
  EXPECT_EQ(gTestCorrectAnswers[1], correctLetters[1]);

  // 34 card lines and the closing sentence, twice.
  ASSERT_EQ(explanationLines.size(), 70u);
  EXPECT_TRUE(std::equal(explanationLines.begin(), explanationLines.begin() + 35,
                         explanationLines.begin() + 35));
  EXPECT_EQ(explanationLines[0], "Here are some useful identities");
  EXPECT_EQ(explanationLines[4], "  X \u00B7X  = X         X /X  = X");
  EXPECT_EQ(explanationLines[22], "  log X = Y\u00B7log X");
  EXPECT_EQ(explanationLines[33], "");
  EXPECT_EQ(explanationLines[34],
            "To solve the previous problem, use the form above that matches the one given in "
            "the problem.");
  // The card starts on row 2 and the sentence takes three lines: row 39 is next, inside the 43
  // rows of the content box.
  EXPECT_EQ(lastRows, (std::vector<float>{39, 39}));
  EXPECT_EQ(Zel().picExpWindowScrolling->height(), 43 * 25);
  // The heading band holds the stored heading picture under both cards.
  const QImage hdg = frmExpImages::Get().picHdg[4]->Picture();
  ASSERT_FALSE(hdg.isNull());
  EXPECT_EQ(headings, (std::vector<QImage>{hdg, hdg}));
}

TEST_F(Modzel18Cycle, LeavingDuringTheCardRecordsNothing) {
  replies = {"A", "3", "leave"};
  RunModule(21);
  EXPECT_EQ(asked, (std::vector<W>{W::Answer, W::Feedback, W::Proceed}));
  EXPECT_EQ(explanationLines.size(), 35u);
  EXPECT_EQ(gReturnToMainMenu, 1);
  EXPECT_EQ(gTestAnswerCount, 0);
}
