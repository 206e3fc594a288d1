// Pictures of problems of types 11 and 12 and of their explanations for a person to look at; not
// part of the test run:
//   test_advanced --gtest_also_run_disabled_tests --gtest_filter='*Modzel09Screenshot*'
// writes into the screenshot folder type11_sines_*.png, type11_roots_*.png,
// type12_sines_*.png and type12_roots_*.png (each a problem and its explanation), and
// type11_longest_pair_*.png, a type 11 problem with a box " 14 or -10.1731", one of the
// longest two-root texts (about one problem in 100,000 has one).
#include <gtest/gtest.h>

#include "support/problem_screenshots.h"
#include "support/screenshot_folder.h"

using testing_support::SaveProblemScreenshots;
using testing_support::ScreenshotPath;

TEST(Modzel09Screenshot, DISABLED_ProblemsStoriesAndExplanations) {
  // From seed 7: problem 3 is solved by the law of sines, problem 8 has two roots.
  EXPECT_TRUE(SaveProblemScreenshots(11, 7, 2, ScreenshotPath("type11_sines")));
  EXPECT_TRUE(SaveProblemScreenshots(11, 7, 7, ScreenshotPath("type11_roots")));
  EXPECT_TRUE(SaveProblemScreenshots(12, 7, 2, ScreenshotPath("type12_sines")));
  EXPECT_TRUE(SaveProblemScreenshots(12, 7, 7, ScreenshotPath("type12_roots")));
  EXPECT_TRUE(SaveProblemScreenshots(11, 18, 1641, ScreenshotPath("type11_longest_pair")));
}
