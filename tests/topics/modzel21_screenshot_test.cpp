// Pictures of type 25 for a person to look at; not part of the test run:
//   test_topics --gtest_also_run_disabled_tests --gtest_filter='*Modzel21Screenshot*'
// writes into the screenshot folder type25_*.png and truth_table_card.png.
#include <gtest/gtest.h>

#include "assets/explanation_cards.h"
#include "support/problem_screenshots.h"
#include "support/screenshot_folder.h"

using testing_support::SaveProblemScreenshots;
using testing_support::ScreenshotPath;
using testing_support::ScreenshotFile;

TEST(Modzel21Screenshot, DISABLED_ProblemsExplanationAndCard) {
  // Seed 7: the first problem has no arrow, the second IMPLIES on the left, the third on the right.
  EXPECT_TRUE(SaveProblemScreenshots(25, 7, 0, ScreenshotPath("type25_plain")));
  EXPECT_TRUE(SaveProblemScreenshots(25, 7, 1, ScreenshotPath("type25_left_arrow")));
  EXPECT_TRUE(SaveProblemScreenshots(25, 7, 2, ScreenshotPath("type25_right_arrow")));
  EXPECT_TRUE(assets::TruthTableCard().save(ScreenshotFile("truth_table_card.png")));
}
