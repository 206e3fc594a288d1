// Pictures of problems of type 17 and their explanations for a person to look at; not part of
// the test run:
//   test_vectors --gtest_also_run_disabled_tests --gtest_filter='*Modzel12Screenshot*'
// writes into the screenshot folder type17_<question>_problem.png and ..._explanation.png.
#include <gtest/gtest.h>

#include "support/problem_screenshots.h"
#include "support/screenshot_folder.h"

using testing_support::SaveProblemScreenshots;
using testing_support::ScreenshotPath;

TEST(Modzel12Screenshot, DISABLED_EveryQuestion) {
  // Problems of the run from seed 7: 0 order, 1 perpendicular pair with box E right, 6 parallel.
  const struct {
    int skip;
    const char* name;
  } shots[] = {{0, "order"}, {1, "perpendicular"}, {6, "parallel"}};
  for (const auto& s : shots)
    EXPECT_TRUE(
        SaveProblemScreenshots(17, 7, s.skip, ScreenshotPath(std::string("type17_") + s.name)));
}
