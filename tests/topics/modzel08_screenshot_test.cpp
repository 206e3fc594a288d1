// Pictures of type 26 for a person to look at; not part of the test run:
//   test_topics --gtest_also_run_disabled_tests --gtest_filter='*Modzel08Screenshot*'
// writes /tmp/f23_type26_*.png and /tmp/f23_number_base_lesson.png.
#include <gtest/gtest.h>

#include "assets/explanation_cards.h"
#include "support/problem_screenshots.h"

TEST(Modzel08Screenshot, DISABLED_ProblemsExplanationAndLesson) {
  // Seed 7: the first problem is an addition, the fourth a named conversion.
  EXPECT_TRUE(testing_support::SaveProblemScreenshots(26, 7, 0, "/tmp/f23_type26_addition"));
  EXPECT_TRUE(testing_support::SaveProblemScreenshots(26, 7, 3, "/tmp/f23_type26_conversion"));
  EXPECT_TRUE(assets::NumberBaseLesson().save("/tmp/f23_number_base_lesson.png"));
}
