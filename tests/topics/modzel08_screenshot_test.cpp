// Pictures of type 26 for a person to look at; not part of the test run:
//   test_topics --gtest_also_run_disabled_tests --gtest_filter='*Modzel08Screenshot*'
// writes into the screenshot folder type26_*.png and number_base_lesson.png.
#include <gtest/gtest.h>

#include "assets/explanation_cards.h"
#include "support/problem_screenshots.h"
#include "support/screenshot_folder.h"

using testing_support::SaveProblemScreenshots;
using testing_support::ScreenshotPath;
using testing_support::ScreenshotFile;

TEST(Modzel08Screenshot, DISABLED_ProblemsExplanationAndLesson) {
  // Seed 7: the first problem is an addition, the fourth a named conversion.
  EXPECT_TRUE(SaveProblemScreenshots(26, 7, 0, ScreenshotPath("type26_addition")));
  EXPECT_TRUE(SaveProblemScreenshots(26, 7, 3, ScreenshotPath("type26_conversion")));
  EXPECT_TRUE(assets::NumberBaseLesson().save(ScreenshotFile("number_base_lesson.png")));
}
