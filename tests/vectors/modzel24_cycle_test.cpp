// Type 20 in the cycle: a test problem, the figure in each quadrant, the two box layouts, a retry,
// and the explanation beside a copy of the figure.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "display/problem_screen.h"
#include "engine/contract.h"
#include "engine/module_entries.h"
#include "support/module_capture.h"

using namespace testing_support;

namespace {

using W = StudentWait;
using Kind = vb::DrawOp::Kind;

class Modzel24Cycle : public CapturingCycleTest {
 protected:
  // One test problem, answered "A".
  void OneTestProblem() {
    gTestProblemCount = 1;
    gTestProblemNumber = 1;
    replies = {"A"};
    RunModule(20);
  }
  bool FormsAsked() const { return boxShowings.back()[0].find("(cos ") != std::string::npos; }
  // The explanation's content box as it stands at "Click to Proceed".
  void ExplanationEnded() override { explained = Zel().picExpWindowScrolling->DrawLog(); }

  std::vector<vb::DrawOp> explained;
};

std::vector<const vb::DrawOp*> Ops(const std::vector<vb::DrawOp>& log, Kind kind) {
  std::vector<const vb::DrawOp*> ops;
  for (const vb::DrawOp& op : log)
    if (op.kind == kind) ops.push_back(&op);
  return ops;
}

}  // namespace

// White, scaled from (-10, 10) to (10, -10), black axes, and a red line to the corner of the
// quadrant with "a+bi" beside it.
TEST_F(Modzel24Cycle, TheFigureDrawsTheNumberInItsQuadrant) {
  std::set<std::pair<double, double>> corners;
  for (int run = 0; run < 24; ++run) {
    OneTestProblem();
    const vb::PictureBox& g = *Zel().picGraph;
    EXPECT_FALSE(g.isHidden());
    EXPECT_EQ(g.BackColor(), 0xFFFFFF);
    EXPECT_DOUBLE_EQ(g.ScaleLeft(), -10);
    EXPECT_DOUBLE_EQ(g.ScaleTop(), 10);
    EXPECT_DOUBLE_EQ(g.ScaleWidth(), 20);
    EXPECT_DOUBLE_EQ(g.ScaleHeight(), -20);
    EXPECT_EQ(g.width(), 136);
    EXPECT_EQ(g.height(), 150);
    const auto lines = Ops(g.DrawLog(), Kind::Line);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]->color, 0);
    EXPECT_EQ(lines[1]->color, 0);
    const vb::DrawOp& red = *lines[2];
    EXPECT_EQ(red.color, 0x0000FF);
    EXPECT_EQ(std::abs(red.x2), 6);
    EXPECT_EQ(std::abs(red.y2), 6);
    corners.insert({red.x2, red.y2});
    const auto texts = Ops(g.DrawLog(), Kind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text, "a+bi");
    EXPECT_EQ(texts[0]->color, 0);
    EXPECT_EQ(texts[0]->x1, red.x2 > 0 ? 5 : -7);
    EXPECT_EQ(texts[0]->y1, red.y2 > 0 ? 8 : -6.5);
  }
  EXPECT_EQ(corners.size(), 4u);
}

// Numbers: two columns of Courier boxes 19 wide, texts from (55, 12) raised by 5. Forms: one
// column of Times New Roman boxes 38 wide and 40 high, texts from (55, 7), box E's from (55, 8).
TEST_F(Modzel24Cycle, EachVariantHasItsOwnBoxes) {
  std::set<bool> seen;
  for (int run = 0; run < 12; ++run) {
    OneTestProblem();
    const bool forms = FormsAsked();
    seen.insert(forms);
    ProblemScreenControls& z = Zel();
    for (int i = 1; i <= 5; ++i) {
      SCOPED_TRACE(std::to_string(i) + (forms ? " forms" : " numbers"));
      const vb::PictureBox& box = *z.picAnswer[i];
      EXPECT_EQ(box.width(), forms ? 38 * 16 : 19 * 16);
      EXPECT_EQ(box.height(), forms ? 40 : 45);
      if (forms) {
        EXPECT_EQ(box.x(), z.picAnswer[1]->x());
      }
      const auto texts = Ops(box.DrawLog(), Kind::Text);
      ASSERT_FALSE(texts.empty());
      EXPECT_DOUBLE_EQ(texts[0]->x1, 55);
      EXPECT_DOUBLE_EQ(texts[0]->y1, forms ? (i == 5 ? 8 : 7) : 7);
      if (i < 5) {
        EXPECT_EQ(texts[0]->fontName, forms ? "Times New Roman" : "Courier New");
      }
      for (const vb::DrawOp* op : texts)
        EXPECT_EQ(op->text.find_first_of("\x8F\xF8"), std::string::npos) << op->text;
    }
  }
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(Modzel24Cycle, ARetryShowsTheSameBoxesAndTheExplanationSitsBesideTheFigure) {
  for (int run = 0; run < 4; ++run) {
    SCOPED_TRACE(run);
    boxShowings.clear();
    correctLetters.clear();
    explanationLines.clear();
    replies = {"wrong", "1", "right", "3", "1", "4"};
    RunModule(20);
    ASSERT_EQ(boxShowings.size(), 2u);
    EXPECT_EQ(boxShowings[0], boxShowings[1]);
    EXPECT_EQ(correctLetters[0], correctLetters[1]);

    const auto blits = Ops(explained, Kind::Blit);
    ASSERT_EQ(blits.size(), 1u);
    const QRectF picture = blits[0]->px;
    EXPECT_EQ(picture, QRectF(28 * 16, 25, 132, 146));  // the figure inside its border
    const auto frames = Ops(explained, Kind::Box);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0]->x1, picture.left() - 2);
    EXPECT_EQ(frames[0]->y1, picture.top() - 2);
    EXPECT_EQ(frames[0]->x2, picture.right() + 1);
    EXPECT_EQ(frames[0]->y2, picture.bottom() + 1);
    // No text runs under the picture: the first paragraph wraps at 25 columns.
    for (const vb::DrawOp* text : Ops(explained, Kind::Text)) {
      if (text->px.top() < picture.bottom() + 2) {
        EXPECT_LE(text->px.right(), picture.left() - 2) << text->text;
      }
    }
    EXPECT_EQ(explanationLines.front().rfind("When plotting a complex number", 0), 0u);
  }
}
