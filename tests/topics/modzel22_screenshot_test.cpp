// Pictures of problems of types 24 and 27 and of their explanations for a person to look at; not
// part of the test run:
//   test_topics --gtest_also_run_disabled_tests --gtest_filter='*Modzel22Screenshot*'
// writes into the screenshot folder <kind>_problem.png and <kind>_explanation.png.
#include <gtest/gtest.h>

#include "support/problem_screenshots.h"
#include "support/screenshot_folder.h"

using testing_support::SaveProblemScreenshots;
using testing_support::ScreenshotPath;

TEST(Modzel22Screenshot, DISABLED_ProblemsAndExplanations) {
  EXPECT_TRUE(SaveProblemScreenshots(24, 5, 0, ScreenshotPath("type24_means")));
  EXPECT_TRUE(SaveProblemScreenshots(24, 5, 2, ScreenshotPath("type24_facts")));
  EXPECT_TRUE(SaveProblemScreenshots(24, 5, 10, ScreenshotPath("type24_geometric")));
  EXPECT_TRUE(SaveProblemScreenshots(27, 11, 0, ScreenshotPath("type27_facts")));
  EXPECT_TRUE(SaveProblemScreenshots(27, 11, 2, ScreenshotPath("type27_means")));
}

// The longest lists of means of each type (seven terms of a series with ratio 5), shown in a
// narrower font.
TEST(Modzel22Screenshot, DISABLED_LongestLists) {
  EXPECT_TRUE(SaveProblemScreenshots(24, 7, 167, ScreenshotPath("type24_longest")));
  EXPECT_TRUE(SaveProblemScreenshots(24, 7, 244, ScreenshotPath("type24_long")));
  EXPECT_TRUE(SaveProblemScreenshots(27, 7, 691, ScreenshotPath("type27_longest")));
  EXPECT_TRUE(SaveProblemScreenshots(27, 7, 85, ScreenshotPath("type27_long")));
}

// Stories of type 27 of twelve and thirteen lines, which go without some of their empty lines to
// end above the boxes.
TEST(Modzel22Screenshot, DISABLED_LongestStories) {
  EXPECT_TRUE(SaveProblemScreenshots(27, 5, 0, ScreenshotPath("type27_story12")));
  EXPECT_TRUE(SaveProblemScreenshots(27, 5, 786, ScreenshotPath("type27_story13")));
}
