// Pictures of problems of type 22 and of their explanations for a person to look at; not part of
// the test run:
//   test_topics --gtest_also_run_disabled_tests --gtest_filter='*Modzel17Screenshot*'
// writes into the screenshot folder type22_<n>_problem.png, _explanation.png and
// _explanation_end.png (scrolled to the end).
#include <gtest/gtest.h>

#include <string>

#include "support/problem_screenshots.h"
#include "support/screenshot_folder.h"

using testing_support::SaveProblemScreenshotsScrolled;
using testing_support::ScreenshotPath;

TEST(Modzel17Screenshot, DISABLED_ProblemsAndExplanations) {
  // Skips chosen so that the four kinds of problem appear.
  for (const int skip : {0, 1, 2, 4})
    EXPECT_TRUE(SaveProblemScreenshotsScrolled(
        22, 7, skip, ScreenshotPath("type22_" + std::to_string(skip))));
}
