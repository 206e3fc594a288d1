// Pictures of type 25 for a person to look at; not part of the test run:
//   test_topics --gtest_also_run_disabled_tests --gtest_filter='*Modzel21Screenshot*'
// writes /tmp/f23_type25_*.png and /tmp/f23_truth_table_card.png.
#include <gtest/gtest.h>

#include "assets/explanation_cards.h"
#include "support/problem_screenshots.h"

TEST(Modzel21Screenshot, DISABLED_ProblemsExplanationAndCard) {
  // Seed 7: the first problem has no arrow, the second IMPLIES on the left, the third on the right.
  EXPECT_TRUE(testing_support::SaveProblemScreenshots(25, 7, 0, "/tmp/f23_type25_plain"));
  EXPECT_TRUE(testing_support::SaveProblemScreenshots(25, 7, 1, "/tmp/f23_type25_left_arrow"));
  EXPECT_TRUE(testing_support::SaveProblemScreenshots(25, 7, 2, "/tmp/f23_type25_right_arrow"));
  EXPECT_TRUE(assets::TruthTableCard().save("/tmp/f23_truth_table_card.png"));
}
