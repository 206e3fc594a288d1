// Type 16 through the cycle: a retried problem shows the same question and the same boxes, and a
// second look at the explanation shows the same text, for the questions whose repeat the module
// handles itself.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/quick_transcript.h"
#include "support/recorded_run.h"
#include "vectors/modzel06_problem_reader.h"

using namespace testing_support;
using namespace modzel06_test;

namespace {

constexpr int kType = 16;

// A problem to look for: a label for SCOPED_TRACE and a test on the question read from the panel
// together with its transcript.
struct Case {
  const char* name;
  std::function<bool(const Type16Question&, const ProblemTranscript&)> wanted;
};

// Each predicate picks one question form; three of them also require E to be the correct letter.
const std::vector<Case> kCases = {
    {"a scaled quadrant question",
     [](const Type16Question& q, const ProblemTranscript&) {
       return q.asked == Asked::Quadrant && q.scale == 2;
     }},
    {"a scaled sum or difference with box E right",
     [](const Type16Question& q, const ProblemTranscript& t) {
       return q.asked == Asked::ScaledPair && q.scale > 1 && t.correct == "E";
     }},
    {"a product with box E right",
     [](const Type16Question& q, const ProblemTranscript& t) {
       return (q.asked == Asked::Dot || q.asked == Asked::CrossNorm) && t.correct == "E";
     }},
    {"an unknown vector with box E right",
     [](const Type16Question& q, const ProblemTranscript& t) {
       return q.asked == Asked::UnknownVector && t.correct == "E";
     }},
};

// Found once for all tests.
ProblemAt SeedFor(const Case& c) {
  // The cache is keyed by the Case's address, which stays fixed because kCases is a global vector
  // that is never changed; the recorded run is made on the first call and shared by every case and
  // test.
  static std::map<const Case*, ProblemAt> found;
  if (!found.count(&c)) {
    static const std::vector<ProblemTranscript> run = RunProblemsOnly(kType, 300, 1606);
    found[&c] = FindProblem(run, [&c](const ProblemTranscript& t) {
      // A panel that reads as no type 16 question is never chosen.
      const std::optional<Type16Question> q = ReadType16Question(t.panel);
      return q && c.wanted(*q, t);
    });
  }
  return found[&c];
}

}  // namespace

TEST(Modzel06Cycle, ARetryShowsTheSameQuestionAndBoxes) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const ProblemAt at = SeedFor(c);
    ASSERT_TRUE(at.found);
    const RecordedRun run = RunWithReplies(kType, at, {"wrong", "1", "right", "4"});
    // Exactly two panels are recorded, and the second showing's panel, boxes and correct letter
    // must equal the first's.
    ASSERT_EQ(run.panels.size(), 2u);
    EXPECT_EQ(run.panels[1], run.panels[0]);
    EXPECT_EQ(run.boxes[1], run.boxes[0]);
    EXPECT_EQ(run.correct[1], run.correct[0]);
    EXPECT_EQ(run.unansweredWaits, 0);
  }
}

TEST(Modzel06Cycle, TheQuadrantQuestionReadsTwiceTheSumOrDifference) {
  // kCases[0] is the quadrant case with scale 2, so the panel must carry the "Twice the" wording.
  const RecordedRun run = RunWithReplies(kType, SeedFor(kCases[0]), {"right", "4"});
  ASSERT_EQ(run.panels.size(), 1u);
  const std::vector<std::string>& panel = run.panels[0];
  const std::vector<std::string> numerals = {"I", "II", "III", "IV"};
  // std::search needs I, II, III and IV as consecutive panel entries in this order, and the boxes
  // must be exactly these four.
  EXPECT_NE(std::search(panel.begin(), panel.end(), numerals.begin(), numerals.end()),
            panel.end());
  bool asked = false;
  for (const std::string& line : panel)
    asked = asked || line == "Twice the sum of the following vectors is in which quadrant?" ||
            line == "Twice the difference of the following vectors is in which quadrant?";
  EXPECT_TRUE(asked);
  EXPECT_EQ(run.boxes[0], numerals);
}

TEST(Modzel06Cycle, ASecondLookAtTheExplanationShowsTheSameText) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const RecordedRun run = RunWithReplies(kType, SeedFor(c), {"A", "3", "1", "3", "1", "4"});
    // Both explanations recorded during the run must match exactly.
    ASSERT_EQ(run.explanations.size(), 2u);
    EXPECT_EQ(run.explanations[1], run.explanations[0]);
    EXPECT_EQ(run.unansweredWaits, 0);
  }
}
