// Every problem type as a test problem: one answer wait, no feedback, one answer-log entry with the
// student's letter, the marked letter and the type, under the test heading.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/contract.h"
#include "support/headless_cycle.h"

using namespace testing_support;

namespace {

class EveryType : public HeadlessCycleTest, public ::testing::WithParamInterface<int> {};

}  // namespace

TEST_P(EveryType, AsATestProblemItIsAnsweredOnceAndRecorded) {
  const int type = GetParam();
  gTestProblemCount = 4;
  gTestProblemNumber = 3;
  replies = {"C"};
  RunModule(type);
  EXPECT_EQ(asked, (std::vector<StudentWait>{StudentWait::Answer}));
  EXPECT_EQ(gProblemsAttempted, 0);
  ASSERT_EQ(gTestAnswerCount, 1);
  EXPECT_EQ(gTestStudentAnswers[1], "C");
  ASSERT_EQ(correctLetters.size(), 1u);
  EXPECT_EQ(gTestCorrectAnswers[1], correctLetters.back());
  EXPECT_EQ(gTestProblemTypes[1], std::to_string(type));
  EXPECT_NE(std::find(panelTexts.begin(), panelTexts.end(), "TEST PROBLEM NUMBER 3"),
            panelTexts.end());
}

INSTANTIATE_TEST_SUITE_P(Types, EveryType, ::testing::Range(1, 28));
