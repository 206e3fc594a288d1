// Types 18 and 19 in the cycle: a test problem, how the story and the boxes are printed, and a
// retry and a second explanation that repeat the first.

#include <gtest/gtest.h>

#include <algorithm>

#include "display/problem_screen.h"
#include "engine/contract.h"
#include "engine/module_entries.h"
#include "support/module_capture.h"

using namespace testing_support;

namespace {

using W = StudentWait;

// Each test runs once for problem type 18 and once for type 19.
class Modzel13Cycle : public CapturingCycleTest, public ::testing::WithParamInterface<int> {};

// Pointers into the box's draw log, in drawing order, valid while that log is unchanged.
std::vector<const vb::DrawOp*> Texts(const vb::PictureBox& box) {
  std::vector<const vb::DrawOp*> texts;
  for (const vb::DrawOp& op : box.DrawLog())
    if (op.kind == vb::DrawOp::Kind::Text) texts.push_back(&op);
  return texts;
}

}  // namespace

TEST_P(Modzel13Cycle, ATestProblemIsAnsweredOnceAndRecorded) {
  // With one test problem pending, the module runs in test mode: only the answer is asked, and it
  // is stored at index 1, not counted as attempted.
  gTestProblemCount = 1;
  gTestProblemNumber = 1;
  gProblemType = GetParam();
  replies = {"B"};
  DoVectorComponentProblems();
  EXPECT_EQ(asked, (std::vector<W>{W::Answer}));
  ASSERT_EQ(gTestAnswerCount, 1);
  EXPECT_EQ(gTestStudentAnswers[1], "B");
  EXPECT_EQ(gTestCorrectAnswers[1], correctLetters.back());
  EXPECT_EQ(gTestProblemTypes[1], std::to_string(GetParam()));
  EXPECT_EQ(gProblemsAttempted, 0);
  EXPECT_NE(std::find(panelTexts.begin(), panelTexts.end(), "TEST PROBLEM NUMBER 1"), panelTexts.end());
}

// The story in Arial bold 18, white with cyan headings; the boxes in Times New Roman 18 from
// (55, 8), the degree mark printed as the font's own degree sign.
TEST_P(Modzel13Cycle, TheStoryAndTheBoxesArePrintedInTheirFonts) {
  gTestProblemCount = 1;
  gTestProblemNumber = 1;
  int directions = 0;
  for (int run = 0; run < 60; ++run) {
    replies = {"A"};
    RunModule(GetParam());
    ProblemScreenControls& z = Zel();
    bool findX = false;
    int words = 0;
    for (const vb::DrawOp* op : Texts(*z.pnlLesson)) {
      // Text in Arial at size 24 is the problem heading and is skipped. Every other Arial text is
      // story text.
      if (op->fontName != "Arial" || op->fontSize == 24) continue;  // the problem heading
      ++words;
      EXPECT_TRUE(op->bold);
      EXPECT_EQ(op->fontSize, 18);
      const bool heading = op->text == "BEFORE " || op->text == "AFTER " || op->text == "CRASHING: ";
      EXPECT_EQ(op->color, heading ? 0xFFFF00 : 0xFFFFFF) << op->text;
      // The \x8F mark of the direction phrases must be gone from anything drawn.
      EXPECT_EQ(op->text.find('\x8F'), std::string::npos) << op->text;
      findX |= op->text.rfind("X.", 0) == 0;
    }
    EXPECT_GT(words, 20);
    EXPECT_TRUE(findX);
    // The story ends above the boxes.
    double lowest = 0;
    for (const vb::DrawOp* op : Texts(*z.pnlLesson)) lowest = std::max(lowest, op->px.bottom());
    // The bottom of each drawn text, in panel coordinates, must lie above the top of box A
    // measured from the panel.
    EXPECT_LT(lowest, z.picAnswer[1]->y() - z.pnlLesson->y());
    for (int i = 1; i <= 5; ++i) {
      const std::vector<const vb::DrawOp*> texts = Texts(*z.picAnswer[i]);
      ASSERT_FALSE(texts.empty());
      EXPECT_DOUBLE_EQ(texts[0]->x1, 55);
      EXPECT_DOUBLE_EQ(texts[0]->y1, 8);
      EXPECT_EQ(texts[0]->fontName, "Times New Roman");
      EXPECT_EQ(texts[0]->fontSize, i == 5 ? 16 : 18);
      for (const vb::DrawOp* op : texts) {
        EXPECT_LE(op->px.right(), z.picAnswer[i]->ImageWidth()) << op->text;
        EXPECT_EQ(op->text.find('\x8F'), std::string::npos);
        // Speed or direction is drawn at random, so the 60 runs only need one box with a degree
        // sign among them.
        directions += op->text.find('\xB0') != std::string::npos;
      }
    }
    EXPECT_EQ(z.picAnswer[1]->width(), 19 * 16);
    EXPECT_EQ(z.picAnswer[1]->height(), 45);
  }
  EXPECT_GT(directions, 0);
}

TEST_P(Modzel13Cycle, ARetryShowsTheSameStoryAndBoxesAndTheExplanationRepeatsItself) {
  // Each reply answers the wait at the same position in the expected list below: a wrong answer,
  // the retry, a right answer, the explanation, and that explanation a second time.
  replies = {"wrong", "1", "right", "3", "1", "3", "1", "4"};
  RunModule(GetParam());
  EXPECT_EQ(asked, (std::vector<W>{W::Answer, W::Feedback, W::Answer, W::Feedback, W::Proceed,
                                   W::FeedbackAfterExplanation, W::Proceed,
                                   W::FeedbackAfterExplanation}));
  ASSERT_EQ(boxShowings.size(), 2u);
  EXPECT_EQ(boxShowings[0], boxShowings[1]);
  EXPECT_EQ(correctLetters[0], correctLetters[1]);
  // The next occurrence of the first panel text marks where the second showing begins. The run
  // before it must repeat from there.
  const auto second = std::find(panelTexts.begin() + 1, panelTexts.end(), panelTexts[0]);
  ASSERT_NE(second, panelTexts.end());
  EXPECT_TRUE(std::equal(panelTexts.begin(), second, second));
  // Both explanations print the same lines, so the count is even and the halves match.
  ASSERT_EQ(explanationLines.size() % 2, 0u);
  const size_t half = explanationLines.size() / 2;
  EXPECT_TRUE(std::equal(explanationLines.begin(), explanationLines.begin() + half,
                         explanationLines.begin() + half));
  // The retry does not add a problem: one attempt and one recorded test answer, the second
  // showing's letter.
  EXPECT_EQ(gProblemsAttempted, 1);
  ASSERT_EQ(gTestAnswerCount, 1);
  EXPECT_EQ(gTestCorrectAnswers[1], correctLetters[1]);
}

INSTANTIATE_TEST_SUITE_P(Types, Modzel13Cycle, ::testing::Values(18, 19));
