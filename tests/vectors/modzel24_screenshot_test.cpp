// Pictures of problems of type 20, one of each variant, and of their explanations for a person to
// look at; not part of the test run:
//   test_vectors --gtest_also_run_disabled_tests --gtest_filter='*Modzel24Screenshot*'
// writes into the screenshot folder type20_number_*.png and type20_form_*.png.
#include <gtest/gtest.h>

#include "support/problem_screenshots.h"
#include "support/screenshot_folder.h"

using testing_support::SaveProblemScreenshots;
using testing_support::ScreenshotPath;

TEST(Modzel24Screenshot, DISABLED_ProblemAndExplanation) {
  EXPECT_TRUE(SaveProblemScreenshots(20, 7, 1, ScreenshotPath("type20_number")));
  EXPECT_TRUE(SaveProblemScreenshots(20, 7, 0, ScreenshotPath("type20_form")));
}
