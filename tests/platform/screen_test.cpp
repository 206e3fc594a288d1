// The DPI the user set for the screen, and the whole factor the windows are scaled by.
#include "platform/screen.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ScreenDpiSetting, XftDpiIsReadFromTheResourceString) {
  const struct {
    const char* resources;
    int dpi;
  } rows[] = {
      {"Xft.dpi:\t120\n", 120},
      {"*customization:\t-color\nXft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", 144},
      {"Xft.dpi:  96", 96},
      {"Xft.dpi:\t120.0\n", 120},
      {"Xft.dpi:\t120\r\n", 120},
      {"", 0},
      {"Xft.hinting:\t1\n", 0},
      {"Xft.dpi:\n", 0},
      {"Xft.dpi:\tlarge\n", 0},
      {"Xft.dpi:\t-120\n", 0},
      {"Xft.dpi:\t120.5\n", 0},
      {"Xft.dpix:\t120\n", 0},
      {"!Xft.dpi:\t120\n", 0},
  };
  for (const auto& r : rows) EXPECT_EQ(vb::XftDpi(r.resources), r.dpi) << r.resources;
}

TEST(ScreenDpiSetting, TheEnvironmentVariableComesBeforeTheXResource) {
  const struct {
    const char* variable;
    const char* resources;
    int dpi;
  } rows[] = {
      {"144", "Xft.dpi:\t120\n", 144},
      {"", "Xft.dpi:\t120\n", 120},
      {"0", "Xft.dpi:\t120\n", 120},
      {"abc", "Xft.dpi:\t120\n", 120},
      {"120", "", 120},
      {"", "", 0},
  };
  for (const auto& r : rows)
    EXPECT_EQ(vb::DpiSetting(r.variable, r.resources), r.dpi) << r.variable << " / " << r.resources;
}

// Whole factors only, and only as many as the screen holds times 1024 x 768.
TEST(ScreenDpiSetting, WindowsAreScaledByAWholeFactorTheScreenHolds) {
  const struct {
    int dpi, width, height, factor;
  } rows[] = {
      {96, 1024, 768, 1},   {120, 1366, 768, 1},  {144, 1920, 1080, 1}, {191, 3840, 2160, 1},
      {192, 3840, 2160, 2}, {192, 1920, 1080, 1}, {192, 2560, 1440, 1}, {288, 3840, 2160, 2},
      {288, 3072, 2304, 3}, {192, 0, 0, 1},       {0, 1024, 768, 1},    {72, 1024, 768, 1},
  };
  for (const auto& r : rows)
    EXPECT_EQ(vb::WholeScaleFactor(r.dpi, r.width, r.height), r.factor)
        << r.dpi << " dpi on " << r.width << " x " << r.height;
}

}  // namespace
