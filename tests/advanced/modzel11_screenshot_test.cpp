// Pictures of a problem of type 13 and of its explanation for a person to look at; not part of
// the test run:
//   test_advanced --gtest_also_run_disabled_tests --gtest_filter='*Modzel11Screenshot*'
// writes /tmp/f16_type13_problem.png and /tmp/f16_type13_explanation.png.
#include <gtest/gtest.h>

#include "support/problem_screenshots.h"

TEST(Modzel11Screenshot, DISABLED_ProblemAndExplanation) {
  EXPECT_TRUE(testing_support::SaveProblemScreenshots(13, 5, 2, "/tmp/f16_type13"));
}
