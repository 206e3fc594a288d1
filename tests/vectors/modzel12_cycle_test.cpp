// Type 17 through the cycle: a retried problem shows the same question and boxes (the correct
// text stays out of the boxes when box E is right), and a second look at the explanation shows
// the same text.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/quick_transcript.h"
#include "support/recorded_run.h"

using namespace testing_support;

namespace {

constexpr int kCycleType12 = 17;

// True when some panel line equals the given text exactly.
bool Asks(const ProblemTranscript& t, const std::string& line) {
  return std::find(t.panel.begin(), t.panel.end(), line) != t.panel.end();
}

struct Case12 {
  const char* name;
  std::function<bool(const ProblemTranscript&)> wanted;
};

// Three problems to find; two must have box E right, which covers the rule that the correct text
// stays out of the boxes on a retry.
const std::vector<Case12> kCases12 = {
    {"a parallel pair with box E right",
     [](const ProblemTranscript& t) {
       return t.correct == "E" && Asks(t, "Which of the following pairs of vectors is parallel.");
     }},
    {"a perpendicular pair",
     [](const ProblemTranscript& t) {
       return t.correct != "E" &&
              Asks(t, "Which of the following pairs of vectors is perpendicular.");
     }},
    {"an order from largest to smallest with box E right",
     [](const ProblemTranscript& t) {
       return t.correct == "E" &&
              Asks(t, "Arrange the vectors according to magnitude from largest to smallest.");
     }},
};

// Found once for all tests.
ProblemAt SeedFor12(const Case12& c) {
  static std::map<const Case12*, ProblemAt> found;
  static const std::vector<ProblemTranscript> run = RunProblemsOnly(kCycleType12, 300, 1717);
  if (!found.count(&c)) found[&c] = FindProblem(run, c.wanted);
  return found[&c];
}

}  // namespace

TEST(Modzel12Cycle, ARetryShowsTheSameQuestionAndBoxes) {
  for (const Case12& c : kCases12) {
    SCOPED_TRACE(c.name);
    const ProblemAt at = SeedFor12(c);
    ASSERT_TRUE(at.found);
    // The replies are "wrong", "1", "right", "4". The problem must be shown exactly twice, and its
    // panel, boxes and correct letter must not change between the two showings.
    const RecordedRun run = RunWithReplies(kCycleType12, at, {"wrong", "1", "right", "4"});
    ASSERT_EQ(run.panels.size(), 2u);
    EXPECT_EQ(run.panels[1], run.panels[0]);
    EXPECT_EQ(run.boxes[1], run.boxes[0]);
    EXPECT_EQ(run.correct[1], run.correct[0]);
  }
}

TEST(Modzel12Cycle, ASecondLookAtTheExplanationShowsTheSameText) {
  for (const Case12& c : kCases12) {
    SCOPED_TRACE(c.name);
    // The replies "A", "3", "1", "3", "1", "4" must open the explanation exactly twice, with
    // identical text, and answer every wait.
    const RecordedRun run =
        RunWithReplies(kCycleType12, SeedFor12(c), {"A", "3", "1", "3", "1", "4"});
    ASSERT_EQ(run.explanations.size(), 2u);
    EXPECT_EQ(run.explanations[1], run.explanations[0]);
    EXPECT_EQ(run.unansweredWaits, 0);
  }
}
