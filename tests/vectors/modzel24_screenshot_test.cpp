// Pictures of problems of type 20, one of each variant, and of their explanations for a person to
// look at; not part of the test run:
//   test_vectors --gtest_also_run_disabled_tests --gtest_filter='*Modzel24Screenshot*'
// writes /tmp/f19_type20_number_*.png and /tmp/f19_type20_form_*.png.
#include <gtest/gtest.h>

#include "support/problem_screenshots.h"

TEST(Modzel24Screenshot, DISABLED_ProblemAndExplanation) {
  EXPECT_TRUE(testing_support::SaveProblemScreenshots(20, 7, 1, "/tmp/f19_type20_number"));
  EXPECT_TRUE(testing_support::SaveProblemScreenshots(20, 7, 0, "/tmp/f19_type20_form"));
}
