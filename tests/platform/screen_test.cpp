// The DPI the desktop asks for, and the whole factor the windows are scaled by.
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
      {"Xft.dpi:\t124.8\n", 125},
      {"Xft.dpi:\t120.5\n", 121},
      {"Xft.dpi: 96.2 \n", 96},
      {"Xft.dpi:\t120\r\n", 120},
      {"", 0},
      {"Xft.hinting:\t1\n", 0},
      {"Xft.dpi:\n", 0},
      {"Xft.dpi:\tlarge\n", 0},
      {"Xft.dpi:\t-120\n", 0},
      {"Xft.dpi:\t0.4\n", 0},
      {"Xft.dpi:\tinf\n", 0},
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

// Every way a desktop asks Qt to scale, read as the DPI it stands for on the screen used (eDP-1
// unless a row names another).
TEST(ScreenDpiSetting, EachScaleTheDesktopAsksForStandsForADpi) {
  const char* xft120 = "Xft.dpi:\t120\n";
  const char* xft144 = "Xft.dpi:\t144\n";
  const struct Row {
    const char* screenFactors;  // QT_SCREEN_SCALE_FACTORS
    const char* scaleFactor;    // QT_SCALE_FACTOR
    const char* fontDpi;        // QT_FONT_DPI
    const char* resources;      // the X resources, for Xft.dpi
    const char* physical;       // QT_USE_PHYSICAL_DPI
    int physicalDpi;            // the screen's, 0 unknown
    const char* screen;         // the name of the screen used
    int dpi;
  } rows[] = {
      {"", "", "", "", "", 0, "eDP-1", 96},
      // One factor for each screen in turn, the first for the screen used.
      {"1.25", "", "", "", "", 0, "eDP-1", 120},
      {"1.5;1.25", "", "", "", "", 0, "eDP-1", 144},
      {" 1.25 ", "", "", "", "", 0, "eDP-1", 120},
      // By name; a factor for another screen leaves this one alone, the last for it wins.
      {"eDP-1=1.25;HDMI-1=1", "", "", "", "", 0, "eDP-1", 120},
      {"eDP-1=1.25;HDMI-1=1", "", "", "", "", 0, "HDMI-1", 96},
      {"HDMI-1=2;eDP-1=1.25", "", "", "", "", 0, "eDP-1", 120},
      {"HDMI-1=2;1.25", "", "", "", "", 0, "eDP-1", 96},
      {"HDMI-1=2;1.25", "", "", "", "", 0, "HDMI-1", 192},
      {"eDP-1=1.25;eDP-1=1.5", "", "", "", "", 0, "eDP-1", 144},
      {"1.5;eDP-1=1.25", "", "", "", "", 0, "eDP-1", 120},
      {"eDP-1=1.25;1.5", "", "", "", "", 0, "eDP-1", 120},
      {"edp-1=1.25", "", "", "", "", 0, "eDP-1", 96},
      {"eDP-1=1.25;HDMI-1=1", "", "", "", "", 0, "", 96},
      {"eDP-1=1.25;2", "", "", "", "", 0, "", 96},
      // Entries Qt cannot read are skipped and take no screen's place.
      {"x;1.25", "", "", "", "", 0, "eDP-1", 120},
      {"0;-1;1,25;nan;;1.25", "", "", "", "", 0, "eDP-1", 120},
      {"eDP-1=;eDP-1=big", "", "", "", "", 0, "eDP-1", 96},
      {"inf", "", "", "", "", 0, "eDP-1", 96},
      // The screen's factor takes the place of the DPI set.
      {"1.25", "", "144", "", "", 0, "eDP-1", 120},
      {"1.25", "", "", xft144, "", 0, "eDP-1", 120},
      {"HDMI-1=1.25", "", "", xft144, "", 0, "eDP-1", 144},
      // One factor for all screens multiplies whatever else is asked.
      {"", "1.25", "", "", "", 0, "eDP-1", 120},
      {"1.25", "1.25", "", "", "", 0, "eDP-1", 150},
      {"eDP-1=1.5", "2", "", "", "", 0, "eDP-1", 288},
      {"", "1.25", "120", "", "", 0, "eDP-1", 150},
      {"", "1.25", "", xft120, "", 0, "eDP-1", 150},
      {"", "1.25", "", "Xft.dpi:\t124.8\n", "", 0, "eDP-1", 156},
      {"", " 1.5", "", "", "", 0, "eDP-1", 144},
      {"", "0.5", "", xft144, "", 0, "eDP-1", 72},
      {"", "", "", "Xft.dpi:\t124.8\n", "", 0, "eDP-1", 125},
      // A factor for all screens that is no scale counts as 1.
      {"", "0", "", "", "", 0, "eDP-1", 96},
      {"", "-1.25", "", xft120, "", 0, "eDP-1", 120},
      {"1.5", "abc", "", "", "", 0, "eDP-1", 144},
      {"", "1,25", "", "", "", 0, "eDP-1", 96},
      {"", "inf", "", "", "", 0, "eDP-1", 96},
      {"", "nan", "", "", "", 0, "eDP-1", 96},
      // The screen's physical DPI in place of the DPI set, when asked for and known.
      {"", "", "120", "", "1", 193, "eDP-1", 193},
      {"", "", "", xft120, "1", 0, "eDP-1", 120},
      {"", "", "", "", "0", 193, "eDP-1", 96},
      {"", "", "", "", "yes", 193, "eDP-1", 96},
      {"1.25", "", "", "", "1", 193, "eDP-1", 120},
      {"", "1.25", "", "", "1", 193, "eDP-1", 241},
  };
  for (const Row& r : rows) {
    const vb::ScaleRequest request{r.fontDpi, r.resources, r.screenFactors, r.scaleFactor,
                                   r.physical, r.screen,   r.physicalDpi};
    EXPECT_EQ(vb::RequestedDpi(request), r.dpi)
        << "QT_SCREEN_SCALE_FACTORS=\"" << r.screenFactors << "\" QT_SCALE_FACTOR=\"" << r.scaleFactor
        << "\" QT_FONT_DPI=\"" << r.fontDpi << "\" resources \"" << r.resources
        << "\" QT_USE_PHYSICAL_DPI=\"" << r.physical << "\" (" << r.physicalDpi << " dpi) on \""
        << r.screen << "\"";
  }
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
