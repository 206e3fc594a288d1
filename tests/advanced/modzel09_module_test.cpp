// MODZEL09 piece by piece: the numeric wrong choices, the two mended faults (the quadratic's
// discriminant, the ambiguous angle), a retry, the plane story's printing, the fixed figure and
// the fraction bars of the explanation.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

#include <QFontMetricsF>

#include "display/answer_boxes.h"
#include "display/lesson_panel.h"
#include "display/problem_screen.h"
#include "engine/contract.h"
#include "platform/fonts.h"
#include "platform/picturebox.h"
#include "platform/vb.h"
#include "problems/advanced/modzel09.h"
#include "problems/advanced/wrong_choices.h"
#include "support/answer_box_fixture.h"
#include "support/headless_cycle.h"

using namespace testing_support;

namespace {

// ---- MakeWrongChoices ---------------------------------------------------------------------------

struct Made {
  WrongChoiceState c;
};

Made Make(double right, int positiveOnly, uint32_t seed, int nextAction = 0) {
  Made m;
  m.c.mCandidateValue[1] = right;
  m.c.mPositiveOnly = positiveOnly;
  vb::SetRndState(seed);
  MakeWrongChoices(m.c, nextAction);
  return m;
}

bool Whole(double v) { return v == std::floor(v); }

TEST(MakeWrongChoices, DistractorsFollowTheRightValue) {
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE(seed);
    // A whole angle: whole, distinct, non-negative distractors within 19 of it (or raised by 10).
    Made m = Make(45, 1, seed);
    std::set<double> seen{45};
    for (int i = 2; i <= 5; ++i) {
      const double v = m.c.mCandidateValue[i];
      EXPECT_TRUE(Whole(v)) << v;
      EXPECT_GE(v, 0);
      EXPECT_TRUE(seen.insert(v).second) << v;
      EXPECT_EQ(std::fmod(std::abs(v - 45 - m.c.mOffset[i]), 10), 0) << v;
      EXPECT_GE(m.c.mOffset[i], -9);
      EXPECT_LE(m.c.mOffset[i], 9);
      EXPECT_NE(m.c.mOffset[i], 0);
    }
    EXPECT_EQ(m.c.mPositiveOnly, 0);
    EXPECT_EQ(m.c.mJitter, 0);
    EXPECT_EQ(m.c.mScale, 1);

    // Two decimals: no jitter, the fraction stays.
    m = Make(4.25, 0, seed);
    for (int i = 2; i <= 5; ++i)
      EXPECT_EQ(std::fmod(m.c.mCandidateValue[i] - 4.25 - m.c.mOffset[i], 10), 0);

    // More decimals: a random part within i/2 of the whole-number offset.
    m = Make(4.2312, 0, seed);
    EXPECT_EQ(m.c.mJitter, 1);
    for (int i = 2; i <= 5; ++i)
      EXPECT_LE(std::abs(m.c.mCandidateValue[i] - 4.2312 - m.c.mOffset[i]), i / 2.0 + 1e-9);

    // Small values are scaled; slot 3 keeps only its fraction.
    m = Make(0.05, 1, seed);
    EXPECT_DOUBLE_EQ(m.c.mScale, 0.01);
    EXPECT_GE(std::fmod(m.c.mCandidateValue[3], 10), 0);  // 10 more when it met another
    EXPECT_LT(std::fmod(m.c.mCandidateValue[3], 10), 1);

    // Zero: scale 1, no jitter, the offsets themselves (second run: signs kept).
    m = Make(0, 0, seed);
    EXPECT_EQ(m.c.mScale, 1);
    for (int i = 2; i <= 5; ++i) {
      const double v = m.c.mCandidateValue[i];
      EXPECT_TRUE(Whole(v));
      if (i != 3) {
        EXPECT_EQ(std::fmod(v - m.c.mOffset[i], 10), 0) << v;
      }
    }
  }
}

TEST(MakeWrongChoices, ScaleByTheSizeOfTheRightValue) {
  const struct {
    double right;
    double scale;
  } rows[] = {{0.1, 1},        {0.0999, 0.01},   {0.01, 0.01},    {0.0099, 0.001},
              {-0.05, 0.01},   {1e-7, 1e-7},     {9e-8, 1e-8},    {12.5, 1}};
  for (const auto& r : rows) {
    const Made m = Make(r.right, 1, 7);
    EXPECT_DOUBLE_EQ(m.c.mScale, r.scale) << r.right;
  }
}

TEST(MakeWrongChoices, OnlyTheFirstRunOfAProblemKeepsDistractorsNonNegative) {
  bool negativeInSecondRun = false;
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    WrongChoiceState c;
    c.mCandidateValue[1] = 2;
    c.mPositiveOnly = 1;
    vb::SetRndState(seed);
    MakeWrongChoices(c, 0);
    for (int i = 2; i <= 5; ++i) ASSERT_GT(c.mCandidateValue[i], 0);
    c.mCandidateValue[1] = 2;
    MakeWrongChoices(c, 0);
    for (int i = 2; i <= 5; ++i) negativeInSecondRun |= c.mCandidateValue[i] < 0;
  }
  EXPECT_TRUE(negativeInSecondRun);
}

TEST(MakeWrongChoices, ARetryChangesNothingAndDrawsNothing) {
  WrongChoiceState c;
  c.mCandidateValue = {0, 7, 1, 2, 3, 4};
  vb::SetRndState(99);
  MakeWrongChoices(c, kTryProblemAgain);
  EXPECT_EQ(c.mCandidateValue, (std::array<double, 6>{0, 7, 1, 2, 3, 4}));
  EXPECT_EQ(vb::RndState(), 99u);
}

// ---- the two mended faults ----------------------------------------------------------------------

TEST(LawOfCosinesRoots, ADiscriminantBelowZeroOnlyThroughRoundingGivesTheDoubleRoot) {
  // Side 1 facing 30 degrees next to side 2: the double root 2 cos 30; sin 30 comes out a hair
  // above one half with this program's pi, so the discriminant is a hair below zero.
  const double cosB = std::cos(30 * 3.1415927 / 180);
  const std::array<double, 3> r = LawOfCosinesRoots(2, 1, cosB);
  EXPECT_FALSE(std::isnan(r[1]));
  EXPECT_DOUBLE_EQ(r[1], 2 * cosB);
  EXPECT_DOUBLE_EQ(r[2], 2 * cosB);

  const std::array<double, 3> two = LawOfCosinesRoots(2, std::sqrt(3.0), 0.5);  // 60 degrees
  EXPECT_NEAR(two[1], 1, 1e-12);
  EXPECT_NEAR(two[2], 1, 1e-6);
  const std::array<double, 3> rejected = LawOfCosinesRoots(1, std::sqrt(3.0), 0.5);
  EXPECT_NEAR(rejected[1], 2, 1e-12);
  EXPECT_NEAR(rejected[2], -1, 1e-12);
}

TEST(SupplementAlsoFits, AnAngleFromItsSineHasOneAnswerUnlessItsSupplementFitsToo) {
  const struct {
    double angle, other;
    bool two;
  } rows[] = {
      {30, 20, true},    // 150 + 20 < 180
      {30, 30, false},   // 150 + 30 = 180: no triangle
      {30, 45, false},
      {90, 20, false},   // the supplement is the angle itself
      {120, 30, true},   // the acute 60 fits as well
      {100, 79, true},
      {89, 90, false},
      {1, 178, false},
  };
  for (const auto& r : rows) EXPECT_EQ(SupplementAlsoFits(r.angle, r.other), r.two) << r.angle;
}

// ---- two-root texts in their boxes --------------------------------------------------------------

// The fixture's boxes have type 11's layout, 18 columns (288 pixels) wide.
class Modzel09PairBoxes : public AnswerBoxTest {};

TEST_F(Modzel09PairBoxes, TheLongestTwoRootTextsShowWholeInTheirBox) {
  const int discRight = 5 + 34;
  const struct {
    std::string text;
    int x;
  } rows[] = {
      {" 13 or -10.5818", 55 - 16},  // 15 cells: one cell further left
      {" 22.3184 or -6", 55},        // 14 cells fit from x 55
      {" 4.0771", 55},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.text);
    const int x = PairTextX(55, Box(1).width(), r.text.size());
    EXPECT_EQ(x, r.x);
    Box(1).Cls();
    AnswerLocate(1, 12, x);
    isPrintExponentExpression(1, r.text, 14);
    const std::vector<vb::DrawOp> ops = TextOps(1);
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].text, r.text);
    EXPECT_GE(ops[0].px.left(), discRight);
    EXPECT_LE(ops[0].px.right(), Box(1).width());
  }
  // Type 12's boxes are a column wider: its longest texts fit from x 55.
  EXPECT_EQ(PairTextX(55, 19 * 16, 15), 55);
}

// ---- the module on the problem screen -----------------------------------------------------------

class Modzel09Screen : public HeadlessCycleTest {
 protected:
  // Runs problems of a type in practice: at every answer wait `onProblem` looks at the screen,
  // at every "Click to Proceed" `onExplanation`; each problem is answered, explained when asked
  // and followed by another until `problems` have been shown.
  void RunProblems(int type, int problems, uint32_t seed,
                   const std::function<bool()>& onProblem,
                   const std::function<void()>& onExplanation = nullptr) {
    vb::SetRndState(seed);
    int shown = 0;
    bool explain = false;
    gAutoResponder = [&](StudentWait wait) -> std::string {
      switch (wait) {
        case StudentWait::Answer:
          ++shown;
          explain = onProblem();
          return "A";
        case StudentWait::Feedback:
          if (explain) return "3";
          return shown < problems ? "2" : "4";
        case StudentWait::Proceed:
          if (onExplanation) onExplanation();
          return "1";
        case StudentWait::FeedbackAfterExplanation:
          return shown < problems ? "2" : "4";
        default:
          return "4";
      }
    };
    RunModule(type);
  }
};

TEST_F(Modzel09Screen, ARetryShowsTheSameProblemWithoutDrawingANumber) {
  for (int type : {11, 12}) {
    SCOPED_TRACE(type);
    std::vector<std::vector<std::string>> showings;
    std::vector<uint32_t> states;
    std::vector<std::array<std::string, 6>> boxes;
    int waits = 0;
    panelTexts.clear();
    correctLetters.clear();
    vb::SetRndState(4242 + type);
    gAutoResponder = [&](StudentWait wait) -> std::string {
      if (wait == StudentWait::Answer) {
        showings.push_back(panelTexts);
        panelTexts.clear();
        states.push_back(vb::RndState());
        return "A";
      }
      return ++waits == 1 ? "1" : "4";  // try again once, then leave
    };
    RunModule(type);
    ASSERT_EQ(showings.size(), 2u);
    EXPECT_EQ(showings[0], showings[1]);
    EXPECT_EQ(states[0], states[1]);
    ASSERT_EQ(correctLetters.size(), 2u);
    EXPECT_EQ(correctLetters[0], correctLetters[1]);
  }
}

TEST_F(Modzel09Screen, TheFigureIsTheSameLabelledTriangleInEveryProblem) {
  int problems = 0;
  RunProblems(11, 3, 77, [&] {
    const vb::PictureBox& g = *Zel().picGraph;
    EXPECT_TRUE(g.isVisibleTo(g.parentWidget()));
    EXPECT_EQ(g.BackColor(), 16777215);
    EXPECT_DOUBLE_EQ(g.ScaleLeft(), -10);
    EXPECT_DOUBLE_EQ(g.ScaleTop(), 10);
    EXPECT_DOUBLE_EQ(g.ScaleWidth(), 20);
    EXPECT_DOUBLE_EQ(g.ScaleHeight(), -12);
    EXPECT_EQ(g.width(), 160);
    EXPECT_EQ(g.height(), 150);
    std::vector<std::array<double, 4>> lines;
    std::string labels;
    for (const vb::DrawOp& op : g.DrawLog()) {
      if (op.kind == vb::DrawOp::Kind::Line) {
        lines.push_back({op.x1, op.y1, op.x2, op.y2});
        EXPECT_EQ(op.color, 0);
      }
      if (op.kind == vb::DrawOp::Kind::Text) {
        labels += op.text;
        EXPECT_EQ(op.color, 255);
      }
    }
    EXPECT_EQ(lines, (std::vector<std::array<double, 4>>{
                         {-8, 0, 0, 8}, {0, 8, 8, 0}, {8, 0, -8, 0}}));
    EXPECT_EQ(labels, "ABCabc");
    ++problems;
    return false;
  });
  EXPECT_EQ(problems, 3);
}

TEST_F(Modzel09Screen, TheStoryPrintsInThreeParagraphsClearOfTheFigureAndTheBoxes) {
  int problems = 0, orly = 0, degreeSigns = 0;
  std::set<std::string> firstWords;
  RunProblems(12, 200, 1212, [&] {
    // The three paragraphs, handed over whole with the font's own degree sign.
    std::vector<std::string> story;
    for (const std::string& text : panelTexts)
      if (text.rfind("PROBLEM TYPE", 0) != 0) story.push_back(text);
    panelTexts.clear();
    EXPECT_EQ(story.size(), 3u);
    if (story.size() != 3u) return false;
    EXPECT_EQ(story[0].rfind("Two planes take off at the same time from ", 0), 0u) << story[0];
    orly += story[0].find(" Orly Airport") != std::string::npos;
    for (size_t i = 0; i < story.size(); ++i) {
      EXPECT_EQ(story[i].find('\xD8'), std::string::npos) << story[i];
      EXPECT_EQ(story[i].find("  \rSolve for X.") != std::string::npos, i == 2) << story[i];
    }
    degreeSigns += (story[1] + story[2]).find('\xB0') != std::string::npos;
    firstWords.insert(story[2].substr(0, 6));

    // Printed in bold Arial 18 below row 4.5, the first two paragraphs left of the figure, all of
    // it above the answer boxes.
    const vb::PictureBox& panel = LessonPanel();
    const double blank = QFontMetricsF(vb::MakeFont("Arial", 18, true)).horizontalAdvance(" ");
    const double wrapAt = panel.ScaleWidth() - 188;
    const double boxesTop = 5 + 25 * (19.2 - 2);
    int paragraph = 0;
    double lastY = -1;
    for (const vb::DrawOp& op : panel.DrawLog()) {
      if (op.kind != vb::DrawOp::Kind::Text || op.px.top() < 40) continue;  // not the heading
      EXPECT_EQ(op.fontName, "Arial");
      EXPECT_TRUE(op.bold);
      EXPECT_EQ(op.fontSize, 18);
      EXPECT_EQ(op.color, 16777215);
      EXPECT_GE(op.px.top(), 5 + 25 * 2.5 - 1);
      EXPECT_LT(op.px.bottom(), boxesTop) << op.text;
      if (op.y1 > lastY + 28) ++paragraph;  // an empty row between paragraphs
      lastY = op.y1;
      if (op.px.top() < 5 + 25 * (5 - 2) + 25 * 6) {
        EXPECT_LE(op.px.right() - blank, wrapAt + 0.5) << op.text;  // each word printed with a blank
      }
    }
    EXPECT_EQ(paragraph, 3);
    ++problems;
    return false;
  });
  EXPECT_EQ(problems, 200);
  EXPECT_NEAR(orly, 200 * 3 / 7.0, 25);
  EXPECT_EQ(firstWords, (std::set<std::string>{"The an", "At poi"}));
  EXPECT_GT(degreeSigns, 100);
}

TEST_F(Modzel09Screen, EachTypeHasItsOwnBoxLayout) {
  const struct {
    int type;
    int width, height, rowStep, textY;
  } rows[] = {{11, 288, 45, 63, 12 - 4}, {12, 304, 40, 50, 12 - 6}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.type);
    int problems = 0;
    RunProblems(r.type, 2, 11, [&] {
      const ProblemScreenControls& z = Zel();
      for (int i = 1; i <= 5; ++i) {
        const vb::PictureBox& box = *z.picAnswer[i];
        EXPECT_FALSE(box.isHidden());
        EXPECT_EQ(box.width(), r.width);
        EXPECT_EQ(box.height(), r.height);
        EXPECT_EQ(box.y() - z.picAnswer[1]->y(), r.rowStep * ((i - 1) / 2));
        const vb::DrawOp* text = nullptr;
        for (const vb::DrawOp& op : box.DrawLog())
          if (op.kind == vb::DrawOp::Kind::Text && !text) text = &op;
        EXPECT_NE(text, nullptr);
        if (!text) continue;
        EXPECT_EQ(text->x1, 55);
        EXPECT_EQ(text->y1, r.textY);  // the offset moves box E too
        EXPECT_EQ(text->fontName, i == 5 ? "Times New Roman" : "Courier New");
      }
      ++problems;
      return false;
    });
    EXPECT_EQ(problems, 2);
  }
}

TEST_F(Modzel09Screen, TheLawOfSinesIsWrittenWithDrawnFractionBars) {
  int sines = 0, cosines = 0;
  RunProblems(
      11, 40, 3131, [] { return true; },
      [&] {
        const vb::PictureBox& box = *Zel().picExpWindowScrolling;
        std::vector<std::array<double, 4>> bars;
        bool sinesText = false;
        for (const vb::DrawOp& op : box.DrawLog()) {
          if (op.kind == vb::DrawOp::Kind::FilledBox) bars.push_back({op.x1, op.y1, op.x2, op.y2});
          if (op.kind == vb::DrawOp::Kind::Text) {
            EXPECT_EQ(op.text.find('\xFC'), std::string::npos) << "a bar mark shows";
            if (op.text.find("Law of Sines") != std::string::npos) sinesText = true;
          }
        }
        if (!sinesText) {
          EXPECT_TRUE(bars.empty());
          ++cosines;
          return;
        }
        ++sines;
        ASSERT_EQ(bars.size(), 5u);
        // Three bars across the middle of one row, two across the row six rows further down.
        const double y = bars[0][1];
        for (int i = 0; i < 3; ++i) EXPECT_EQ(bars[i][1], y);
        EXPECT_EQ(bars[3][1], y + 150);
        EXPECT_EQ(bars[4][1], y + 150);
        EXPECT_EQ(std::fmod(y - 4 - 12.5, 25), 0);
        const double left[] = {136, 280, 424, 136, 280};
        const double right[] = {232, 376, 520, 232, 376};
        for (int i = 0; i < 5; ++i) {
          EXPECT_EQ(bars[i][0], left[i]);
          EXPECT_EQ(bars[i][2], right[i]);
          EXPECT_EQ(bars[i][3] - bars[i][1], 2);  // three pixels thick
        }
      });
  EXPECT_GT(sines, 5);
  EXPECT_GT(cosines, 5);
}

}  // namespace
