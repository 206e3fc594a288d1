// Pictures of problems of types 18 and 19 and of their explanations (as they open and scrolled to
// their end) for a person to look at; not part of the test run:
//   test_vectors --gtest_also_run_disabled_tests --gtest_filter='*Modzel13Screenshot*'
// writes /tmp/f19_type18_problem.png, /tmp/f19_type18_explanation.png,
// /tmp/f19_type18_explanation_end.png and the same for type 19.
#include <gtest/gtest.h>

#include "support/problem_screenshots.h"

TEST(Modzel13Screenshot, DISABLED_ProblemAndExplanation) {
  EXPECT_TRUE(testing_support::SaveProblemScreenshotsScrolled(18, 5, 2, "/tmp/f19_type18"));
  EXPECT_TRUE(testing_support::SaveProblemScreenshotsScrolled(19, 7, 0, "/tmp/f19_type19"));
}
