// Pictures of a problem of type 14 and of its explanation for a person to look at; not part of
// the test run:
//   test_advanced --gtest_also_run_disabled_tests --gtest_filter='*Modzel15Screenshot*'
// writes into the screenshot folder type14_problem.png and type14_explanation.png.
#include <gtest/gtest.h>

#include "support/problem_screenshots.h"
#include "support/screenshot_folder.h"

using testing_support::SaveProblemScreenshots;
using testing_support::ScreenshotPath;

TEST(Modzel15Screenshot, DISABLED_ProblemAndExplanation) {
  EXPECT_TRUE(SaveProblemScreenshots(14, 5, 1, ScreenshotPath("type14")));
}
