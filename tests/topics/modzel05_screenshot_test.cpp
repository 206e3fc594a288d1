// Pictures of problems of type 23 and of their explanations for a person to look at; not part of
// the test run:
//   test_topics --gtest_also_run_disabled_tests --gtest_filter='*Modzel05Screenshot*'
// writes into the screenshot folder type23_<n>_problem.png, _explanation.png and
// _explanation_end.png (scrolled to the end).
#include <gtest/gtest.h>

#include <string>

#include "support/problem_screenshots.h"
#include "support/screenshot_folder.h"

using testing_support::SaveProblemScreenshotsScrolled;
using testing_support::ScreenshotPath;

TEST(Modzel05Screenshot, DISABLED_ProblemsAndExplanations) {
  // Problem 249 of the run asks for 1 head and 19 tails after a head: no head among 19 dimes.
  for (const int skip : {0, 249})
    EXPECT_TRUE(SaveProblemScreenshotsScrolled(
        23, 7, skip, ScreenshotPath("type23_" + std::to_string(skip))));
}
