// Problem types 22 (MODZEL17) and 23 (MODZEL05) end to end with a scripted user on the real
// screens: one test problem, the module's entry procedure called as the test driver calls it.
// Their practice sessions are rows of TopicsPractice.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/contract.h"
#include "engine/module_entries.h"
#include "support/topics_session.h"

using namespace testing_support;

namespace {

struct TestProblemCase {
  int type;
  void (*entry)();
};
void PrintTo(const TestProblemCase& c, std::ostream* os) { *os << "type " << c.type; }

class TopicsTestProblem : public TopicsSessionTest,
                          public ::testing::WithParamInterface<TestProblemCase> {};

}  // namespace

TEST_P(TopicsTestProblem, RecordsOneAnswerWithoutFeedback) {
  const TestProblemCase& c = GetParam();
  const bool feedbackSeen = RunOneTestProblem(c.type, c.entry);
  EXPECT_FALSE(feedbackSeen);
  ASSERT_FALSE(panelTexts.empty());
  EXPECT_EQ(panelTexts[0], "TEST PROBLEM NUMBER 1");
  EXPECT_TRUE(explanationTexts.empty());
  ASSERT_EQ(shown.size(), 1u);
  ASSERT_EQ(gTestAnswerCount, 1);
  EXPECT_EQ(gTestStudentAnswers[1], wrongLetter);
  EXPECT_EQ(gTestCorrectAnswers[1], shown[0]);
  EXPECT_EQ(gTestProblemTypes[1], std::to_string(c.type));
  EXPECT_EQ(gProblemsAttempted, 0);
}

INSTANTIATE_TEST_SUITE_P(Types, TopicsTestProblem,
                         ::testing::Values(TestProblemCase{22, &DoPermutationProblems},
                                           TestProblemCase{23, &DoProbabilityProblems}),
                         [](const auto& info) { return "Type" + std::to_string(info.param.type); });
