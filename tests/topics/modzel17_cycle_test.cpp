// Problem type 22 in the cycle: a retry keeps the question and the boxes, a second explanation
// repeats the first, and every fraction bar of the explanations has its whole numerator above it,
// its whole denominator below it and nothing printed across it.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "display/problem_screen.h"
#include "engine/contract.h"
#include "support/explanation_bars.h"
#include "support/module_capture.h"

using namespace testing_support;

namespace {

using W = StudentWait;

class Modzel17Cycle : public CapturingCycleTest {
 protected:
  void ExplanationEnded() override {
    bars.push_back(ReadFractionBars(*Zel().picExpWindowScrolling));
  }
  std::vector<std::vector<ReadBar>> bars;  // per explanation
};

bool Matches(const std::string& s, const char* pattern) {
  return std::regex_match(s, std::regex(pattern));
}

}  // namespace

TEST_F(Modzel17Cycle, ARetryKeepsTheBoxesAndASecondExplanationRepeatsTheFirst) {
  replies = {"wrong", "1", "right", "3", "1", "3", "1", "4"};
  RunModule(22);
  EXPECT_EQ(asked, (std::vector<W>{W::Answer, W::Feedback, W::Answer, W::Feedback, W::Proceed,
                                   W::FeedbackAfterExplanation, W::Proceed,
                                   W::FeedbackAfterExplanation}));
  ASSERT_EQ(boxShowings.size(), 2u);
  EXPECT_EQ(boxShowings[0], boxShowings[1]);
  EXPECT_EQ(correctLetters[0], correctLetters[1]);
  EXPECT_EQ(gProblemsAttempted, 1);
  EXPECT_EQ(gProblemsCorrect, 0);
  // The question was printed twice alike: heading, two lines with an empty line after each.
  ASSERT_GE(panelTexts.size(), 10u);
  EXPECT_TRUE(std::equal(panelTexts.begin(), panelTexts.begin() + 5, panelTexts.begin() + 5));
  ASSERT_EQ(explanationLines.size() % 2, 0u);
  const size_t half = explanationLines.size() / 2;
  EXPECT_TRUE(std::equal(explanationLines.begin(), explanationLines.begin() + half,
                         explanationLines.begin() + half));
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_EQ(bars[0].size(), bars[1].size());
  ASSERT_EQ(gTestAnswerCount, 1);
  EXPECT_EQ(gTestCorrectAnswers[1], correctLetters[1]);
  EXPECT_EQ(gTestProblemTypes[1], "22");
}

TEST_F(Modzel17Cycle, EveryFractionBarSpansItsDenominatorUnderItsNumerator) {
  constexpr int kProblems = 150;
  for (int i = 0; i < kProblems; ++i)
    for (const char* r : {"A", "3", "1", i + 1 < kProblems ? "2" : "4"}) replies.push_back(r);
  RunModule(22);
  ASSERT_EQ(bars.size(), static_cast<size_t>(kProblems));
  int withBars = 0;
  for (size_t p = 0; p < bars.size(); ++p) {
    SCOPED_TRACE("problem " + std::to_string(p));
    const std::vector<ReadBar>& b = bars[p];
    if (b.empty()) continue;  // the counting principle has no fraction
    ++withBars;
    ASSERT_EQ(b.size(), 2u);
    for (const ReadBar& bar : b) {
      EXPECT_EQ(bar.color, 0);
      EXPECT_EQ(bar.thickness, 3);
      EXPECT_EQ(bar.across, "");
    }
    EXPECT_EQ(b[0].above, "n!");
    if (b[0].below == "n1!n2!...") {
      EXPECT_EQ(b[0].row, 8);
      EXPECT_TRUE(Matches(b[1].above, "[5-7]!")) << b[1].above;
      EXPECT_TRUE(Matches(b[1].below, "([1-7]!){1,4}")) << b[1].below;
    } else {
      EXPECT_TRUE(b[0].below == "(n-r)!" || b[0].below == "(n-r)!r!") << b[0].below;
      EXPECT_TRUE(Matches(b[1].above, "[3-9]!")) << b[1].above;
      EXPECT_TRUE(Matches(b[1].below, "\\([3-9]-[2-8]\\)!([2-8]!)?")) << b[1].below;
      EXPECT_EQ(b[1].below.size() > 6, b[0].below.size() > 6) << "nPr and nCr mixed";
    }
    EXPECT_EQ(b[1].firstCol, b[0].below == "n1!n2!..." ? 11 : 16);
  }
  EXPECT_GT(withBars, kProblems / 2);
}
