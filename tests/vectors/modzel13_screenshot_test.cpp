// Pictures of problems of types 18 and 19 and of their explanations (as they open and scrolled to
// their end) for a person to look at; not part of the test run:
//   test_vectors --gtest_also_run_disabled_tests --gtest_filter='*Modzel13Screenshot*'
// writes into the screenshot folder type18_problem.png, type18_explanation.png,
// type18_explanation_end.png and the same for type 19.
#include <gtest/gtest.h>

#include "support/problem_screenshots.h"
#include "support/screenshot_folder.h"

using testing_support::SaveProblemScreenshotsScrolled;
using testing_support::ScreenshotPath;

TEST(Modzel13Screenshot, DISABLED_ProblemAndExplanation) {
  EXPECT_TRUE(SaveProblemScreenshotsScrolled(18, 5, 2, ScreenshotPath("type18")));
  EXPECT_TRUE(SaveProblemScreenshotsScrolled(19, 7, 0, ScreenshotPath("type19")));
}
