// Problem type 25 in the cycle: a test problem, where the figures and boxes stand, the drawn
// implication arrow, a retry and the explanation card asked for twice.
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
using Kind = vb::DrawOp::Kind;

std::vector<vb::DrawOp> Ops(const vb::PictureBox& box, Kind kind) {
  std::vector<vb::DrawOp> ops;
  for (const vb::DrawOp& op : box.DrawLog())
    if (op.kind == kind) ops.push_back(op);
  return ops;
}

const vb::DrawOp* TextOp(const vb::PictureBox& box, const std::string& text) {
  for (const vb::DrawOp& op : box.DrawLog())
    if (op.kind == Kind::Text && op.text == text) return &op;
  return nullptr;
}

// What the screen showed when the boxes were filled.
struct Seen {
  std::vector<vb::DrawOp> panel;
  QRect panelRect, table, legend;
  std::vector<QRect> boxes;
};

class Modzel21Cycle : public CapturingCycleTest {
 protected:
  void BoxesFilled(const std::string& correctLetter) override {
    CapturingCycleTest::BoxesFilled(correctLetter);
    ProblemScreenControls& z = Zel();
    Seen s{z.pnlLesson->DrawLog(), z.pnlLesson->geometry(), z.picGraph->geometry(),
           z.picGraph2D[1]->geometry(), {}};
    for (int i = 1; i <= 5; ++i) s.boxes.push_back(z.picAnswer[i]->geometry());
    seen.push_back(s);
  }
  std::vector<Seen> seen;
};

}  // namespace

// The table 320 x 150 at row 9.5, column 1 and the legend 128 x 150 at row 9, column 30 (a cell
// is 16 x 25 pixels, column c + 1 from the panel's edge); five boxes of 37 pixels, 7 apart, from
// row 16.5; the question below the heading.
TEST_F(Modzel21Cycle, TheFiguresAndBoxesStandInTheirCells) {
  gTestProblemCount = 1;
  gTestProblemNumber = 1;
  replies = {"A"};
  RunModule(25);
  ASSERT_EQ(seen.size(), 1u);
  const Seen& s = seen[0];
  const QPoint panel = s.panelRect.topLeft();
  EXPECT_EQ(s.table, QRect(panel + QPoint(32, 193), QSize(320, 150)));
  EXPECT_EQ(s.legend, QRect(panel + QPoint(496, 180), QSize(128, 150)));
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(s.boxes[i].x(), s.boxes[0].x());
    EXPECT_EQ(s.boxes[i].y() - s.boxes[0].y(), 44 * i);
    EXPECT_EQ(s.boxes[i].size(), QSize(544, 37));
  }
  EXPECT_NEAR(s.boxes[0].y() - panel.y(), 5 + 14.5 * 25, 1);

  const vb::DrawOp* question = TextOp(*Zel().pnlLesson, "Select the answer choice that");
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(question->y1, 36);  // row 3.225: clear of the heading's 24-point line at row 2

  ProblemScreenControls& z = Zel();
  EXPECT_FALSE(z.picGraph->isHidden());
  EXPECT_FALSE(z.picGraph2D[1]->isHidden());
  EXPECT_EQ(z.picGraph->BackColor(), 0xFFFFFF);
  EXPECT_EQ(z.picGraph2D[1]->BackColor(), 0xC0FFFF);

  // The table: labels and case letters where the figure puts them, the open row in red.
  const vb::DrawOp* p = TextOp(*z.picGraph, "p");
  ASSERT_NE(p, nullptr);
  EXPECT_DOUBLE_EQ(p->x1, 0.2);
  EXPECT_DOUBLE_EQ(p->y1, 7.7);
  EXPECT_EQ(p->fontName, "MS Sans Serif");
  EXPECT_TRUE(p->bold);
  std::string rowR;
  int red = 0;
  for (const vb::DrawOp& op : Ops(*z.picGraph, Kind::Text)) {
    if (op.y1 == 3.6) rowR += op.text;
    if (op.text == "?") red += op.color == 0x0000FF && op.y1 == 1.6;
  }
  EXPECT_EQ(rowR, "TFTFTFTF");
  EXPECT_EQ(red, 8);
  EXPECT_EQ(Ops(*z.picGraph, Kind::Line).size() + Ops(*z.picGraph, Kind::Box).size(), 13u);

  // The legend: the symbols, the words, and the implication arrow drawn with lines.
  const vb::DrawOp* title = TextOp(*z.picGraph2D[1], "EXPLANATION");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->fontName, "Arial");
  EXPECT_EQ(title->fontSize, 10);
  const vb::DrawOp* implies = TextOp(*z.picGraph2D[1], "IMPLIES");
  ASSERT_NE(implies, nullptr);
  EXPECT_DOUBLE_EQ(implies->x1, 11);
  EXPECT_DOUBLE_EQ(implies->y1, -17.5);
  EXPECT_EQ(implies->fontSize, 9);
  EXPECT_EQ(TextOp(*z.picGraph2D[1], "\x88"), nullptr);
  EXPECT_EQ(Ops(*z.picGraph2D[1], Kind::Line).size(), 4u);  // the title rule and the arrow
}

// IMPLIES is never printed on the panel: the first piece ends, a white arrow is drawn in the
// next three columns, and the second piece starts after them.
TEST_F(Modzel21Cycle, TheImplicationIsAWhiteArrowInAGapOfThreeColumns) {
  for (int i = 0; i < 12; ++i) replies.insert(replies.end(), {"A", "2"});
  replies.insert(replies.end(), {"A", "4"});
  RunModule(25);
  int arrows = 0;
  for (const Seen& s : seen) {
    std::vector<vb::DrawOp> texts;
    for (const vb::DrawOp& op : s.panel)
      if (op.kind == Kind::Text) texts.push_back(op);
    for (const vb::DrawOp& op : texts) EXPECT_EQ(op.text.find('\x88'), std::string::npos);
    const auto start = std::find_if(texts.begin(), texts.end(),
                                    [](const vb::DrawOp& op) { return op.text == "s = "; });
    if (start == texts.end()) continue;
    ++arrows;
    ASSERT_GE(texts.end() - start, 4);
    const vb::DrawOp& first = start[1];
    const vb::DrawOp& second = start[3];
    const double firstEnd = first.x1 + 16.0 * first.text.size();
    EXPECT_DOUBLE_EQ(second.x1, firstEnd + 48);
    EXPECT_EQ(second.y1, first.y1);
    std::vector<vb::DrawOp> white;
    for (const vb::DrawOp& op : s.panel)
      if (op.kind == Kind::Line && op.color == 0xFFFFFF) white.push_back(op);
    ASSERT_EQ(white.size(), 3u);
    for (const vb::DrawOp& line : white) {
      EXPECT_GT(std::min(line.px.left(), line.px.right()), firstEnd - 1);
      EXPECT_LT(std::max(line.px.left(), line.px.right()), second.x1 + 1);
      EXPECT_GT(line.px.top(), first.y1);
      EXPECT_LT(line.px.bottom(), first.y1 + 25);
    }
  }
  EXPECT_GT(arrows, 0);
  EXPECT_EQ(seen.size(), 13u);
}

TEST_F(Modzel21Cycle, ARetryShowsTheSameProblemAndTheExplanationIsTheCard) {
  replies = {"wrong", "1", "right", "3", "1", "3", "1", "4"};
  RunModule(25);
  EXPECT_EQ(asked, (std::vector<W>{W::Answer, W::Feedback, W::Answer, W::Feedback, W::Proceed,
                                   W::FeedbackAfterExplanation, W::Proceed,
                                   W::FeedbackAfterExplanation}));
  ASSERT_EQ(boxShowings.size(), 2u);
  EXPECT_EQ(boxShowings[0], boxShowings[1]);
  EXPECT_EQ(correctLetters[0], correctLetters[1]);
  ASSERT_EQ(seen.size(), 2u);
  auto texts = [](const Seen& s) {
    std::vector<std::string> out;
    for (const vb::DrawOp& op : s.panel)
      if (op.kind == Kind::Text) out.push_back(op.text);
    return out;
  };
  EXPECT_EQ(texts(seen[0]), texts(seen[1]));
  EXPECT_EQ(gProblemsAttempted, 1);
  EXPECT_EQ(gProblemsCorrect, 0);

  EXPECT_TRUE(explanationLines.empty());
  ProblemScreenControls& z = Zel();
  frmExpImages& pictures = frmExpImages::Get();
  EXPECT_EQ(z.picExpWindowHeading->Picture(), pictures.picHdg[4]->Picture());
  EXPECT_EQ(z.picExpWindowScrolling->Picture(), pictures.picExp[37]->Picture());
  EXPECT_EQ(z.picExpWindowScrolling->height(), 53 * 25);  // the 1249-pixel card scrolls whole

  ASSERT_EQ(gTestAnswerCount, 1);
  EXPECT_EQ(gTestCorrectAnswers[1], correctLetters[1]);
  EXPECT_EQ(gTestProblemTypes[1], "25");
}
