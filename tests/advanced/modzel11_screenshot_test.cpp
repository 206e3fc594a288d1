// Pictures of a problem of type 13 and of its explanation for a person to look at; not part of
// the test run:
//   test_advanced --gtest_also_run_disabled_tests --gtest_filter='*Modzel11Screenshot*'
// writes into the screenshot folder type13_problem.png and type13_explanation.png.
#include <gtest/gtest.h>

#include "support/problem_screenshots.h"
#include "support/screenshot_folder.h"

using testing_support::SaveProblemScreenshots;
using testing_support::ScreenshotPath;

TEST(Modzel11Screenshot, DISABLED_ProblemAndExplanation) {
  EXPECT_TRUE(SaveProblemScreenshots(13, 5, 2, ScreenshotPath("type13")));
}
