// Pictures of types 4, 5 and 6 for a person to look at; not part of the test run:
//   test_elementary --gtest_also_run_disabled_tests --gtest_filter='*Modzel02Screenshots*'
// writes into the screenshot folder type4_*.png, type5_*.png and type6_*.png.
#include <QCoreApplication>

#include <gtest/gtest.h>

#include "support/modzel01_02_practice.h"
#include "support/screenshot_folder.h"

using namespace testing_support;

TEST(Modzel02Screenshots, DISABLED_ProblemsAndExplanations) {
  SaveProblemScreens(4, 11, ScreenshotPath("type4_quadrant_asked"));
  SaveProblemScreens(4, 1, ScreenshotPath("type4_signs_asked"));
  SaveProblemScreens(5, 11, ScreenshotPath("type5_radians"));
  SaveProblemScreens(5, 4, ScreenshotPath("type5_degrees_angle_asked"));
  SaveProblemScreens(5, 8, ScreenshotPath("type5_degrees_quadrant_asked"));
  SaveProblemScreens(6, 1, ScreenshotPath("type6_degrees_asked"));
  SaveProblemScreens(6, 3, ScreenshotPath("type6_radians_asked"));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
