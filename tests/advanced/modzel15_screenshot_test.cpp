// Pictures of a problem of type 14 and of its explanation for a person to look at; not part of
// the test run:
//   test_advanced --gtest_also_run_disabled_tests --gtest_filter='*Modzel15Screenshot*'
// writes /tmp/f16_type14_problem.png and /tmp/f16_type14_explanation.png.
#include <gtest/gtest.h>

#include "support/problem_screenshots.h"

TEST(Modzel15Screenshot, DISABLED_ProblemAndExplanation) {
  EXPECT_TRUE(testing_support::SaveProblemScreenshots(14, 5, 1, "/tmp/f16_type14"));
}
