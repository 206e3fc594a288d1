// Pictures of types 2 and 3 for a person to look at; not part of the test run:
//   test_elementary --gtest_also_run_disabled_tests --gtest_filter='*Modzel01Screenshots*'
// writes into the screenshot folder type2_*.png and type3_*.png (a problem and its
// explanation each).
#include <QCoreApplication>

#include <gtest/gtest.h>

#include "support/modzel01_02_practice.h"
#include "support/screenshot_folder.h"

using namespace testing_support;

TEST(Modzel01Screenshots, DISABLED_ProblemsAndExplanations) {
  SaveProblemScreens(2, 11, ScreenshotPath("type2_pythagorean"));
  SaveProblemScreens(2, 12, ScreenshotPath("type2_ratio"));
  SaveProblemScreens(3, 11, ScreenshotPath("type3"));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
