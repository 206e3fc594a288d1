// Types 24 and 27 in the problem cycle: a test problem of each, the answer-box layout of each kind
// of question, and a problem tried again twice whose boxes and explanation stay as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "display/answer_boxes.h"
#include "engine/contract.h"
#include "engine/module_entries.h"
#include "platform/vb.h"
#include "support/module_capture.h"

using namespace testing_support;

namespace {

using W = StudentWait;

class Modzel22Cycle : public CapturingCycleTest {
 protected:
  // One test problem of `type` from `seed`; the panel's texts joined by newlines.
  std::string TestProblem(int type, uint32_t seed) {
    ClearTestAnswerLog();
    panelTexts.clear();
    gTestProblemCount = 1;
    gTestProblemNumber = 1;
    replies = {"A"};
    vb::SetRndState(seed);
    RunModule(type);
    gTestProblemCount = 0;
    std::string panel;
    for (const std::string& s : panelTexts) panel += s + "\n";
    return panel;
  }

  static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
};

}  // namespace

// Lists of several means get one wide column, everything else two columns of short boxes; the
// texts sit 4 pixels above the usual place.
TEST_F(Modzel22Cycle, EachKindOfQuestionHasItsBoxLayout) {
  struct Layout {
    int type;
    double row, width, height, gap;
  };
  const Layout twoColumns{2, 18, 19, 45, 18};
  std::map<std::string, Layout> expected = {
      {"24 facts", twoColumns},
      {"24 means", {1, 15, 37, 40, 11}},
      {"27 facts", twoColumns},
      {"27 one mean", twoColumns},
      {"27 means", {1, 16, 33, 38, 8}},
  };
  std::map<std::string, int> seen;
  for (uint32_t seed = 1; seed <= 200 && seen.size() < expected.size(); ++seed) {
    for (const int type : {24, 27}) {
      const std::string panel = TestProblem(type, seed);
      std::string kind = std::to_string(type);
      if (type == 24) kind += Has(panel, "Find ") ? " means" : " facts";
      if (type == 27) kind += !Has(panel, "intervening") ? " facts" : Has(panel, "In 2 years") ? " one mean" : " means";
      SCOPED_TRACE(kind + " from seed " + std::to_string(seed));
      const Layout& want = expected.at(kind);
      const AnswerBoxLayout& got = gAnswerBoxLayout;
      EXPECT_EQ(got.layoutType, want.type);
      EXPECT_DOUBLE_EQ(got.row, want.row);
      EXPECT_DOUBLE_EQ(got.col1, 1);
      EXPECT_DOUBLE_EQ(got.col2, 21);
      EXPECT_DOUBLE_EQ(got.widthCols, want.width);
      EXPECT_DOUBLE_EQ(got.heightPx, want.height);
      EXPECT_DOUBLE_EQ(got.gapPx, want.gap);
      EXPECT_EQ(got.fontName, "TNR");
      EXPECT_EQ(got.fontSize, 18);
      EXPECT_EQ(gAnswerTextYOffset, -4);
      EXPECT_EQ(gAnswerY[1], 8);
      ++seen[kind];
    }
  }
  EXPECT_EQ(seen.size(), expected.size());
}

// Showing a problem again measures its explanation's two-row equations again: their exponent rows
// must not move (they did, one column to the left per showing).
TEST_F(Modzel22Cycle, TryingAGeometricProblemAgainLeavesItsExplanationAsItWas) {
  uint32_t seed = 1;
  while (seed < 500) {
    const std::string panel = TestProblem(24, seed);
    if (Has(panel, "geometric") && Has(panel, "Term #")) break;
    ++seed;
  }
  ASSERT_LT(seed, 500u);
  ClearTestAnswerLog();
  boxShowings.clear();
  correctLetters.clear();
  asked.clear();

  vb::SetRndState(seed);
  replies = {"right", "3", "1", "4"};
  RunModule(24);
  const std::vector<std::string> once = explanationLines;
  ASSERT_FALSE(once.empty());
  ASSERT_EQ(boxShowings.size(), 1u);
  const auto firstShowing = boxShowings[0];

  explanationLines.clear();
  boxShowings.clear();
  asked.clear();
  gProblemsAttempted = 0;
  gProblemsCorrect = 0;
  vb::SetRndState(seed);
  replies = {"wrong", "1", "wrong", "1", "right", "3", "1", "3", "1", "4"};
  RunModule(24);
  EXPECT_EQ(asked, (std::vector<W>{W::Answer, W::Feedback, W::Answer, W::Feedback, W::Answer, W::Feedback,
                                   W::Proceed, W::FeedbackAfterExplanation, W::Proceed,
                                   W::FeedbackAfterExplanation}));
  ASSERT_EQ(boxShowings.size(), 3u);
  for (const auto& showing : boxShowings) EXPECT_EQ(showing, firstShowing);
  ASSERT_EQ(explanationLines.size(), 2 * once.size());
  EXPECT_TRUE(std::equal(once.begin(), once.end(), explanationLines.begin()));
  EXPECT_TRUE(std::equal(once.begin(), once.end(), explanationLines.begin() + static_cast<long>(once.size())));
  EXPECT_EQ(gProblemsAttempted, 1);  // tries again are not counted
  EXPECT_EQ(gProblemsCorrect, 0);
}
