#pragma once

#include <string>

namespace vb {

// The screen's size in twips (15 per pixel: the windows are laid out at 96 dpi).
double ScreenWidthTwips();
double ScreenHeightTwips();
constexpr int TwipsPerPixelX() { return 15; }
constexpr int TwipsPerPixelY() { return 15; }

// The windows are laid out in pixels for a 1024 x 768 screen at 96 dpi. Qt 6 would scale them by
// whatever the desktop asks for: the DPI set (QT_FONT_DPI, else the X resource Xft.dpi), a factor
// for each screen (QT_SCREEN_SCALE_FACTORS), one for all screens (QT_SCALE_FACTOR) or the screen's
// physical DPI (QT_USE_PHYSICAL_DPI); at 1.25 the main menu no longer fits a 1024 x 768 screen.
// So, before the QApplication exists, PrepareScreenScaling reads all of it as the DPI it stands
// for (1.25 is 120 dpi) and has Qt lay everything out at 96 dpi, fonts included, scaled only by a
// whole factor and only where the screen holds that many times 1024 x 768 (a 4K screen at 192
// dpi: 2). ScreenDpi still answers that DPI, so the program can warn about it.
// RestoreScreenEnvironment, called once the QApplication exists, gives programs started later the
// environment this one was started with.
void PrepareScreenScaling();
void RestoreScreenEnvironment();

// The DPI the desktop asks for, as read at start-up, else the primary screen's logical DPI times
// its pixel ratio; -1 without a screen.
int ScreenDpi();

// The pieces of the above, for tests.
// The value of Xft.dpi in an X resource string ("Xft.dpi:\t120\n..."), rounded as Qt rounds it
// (124.8: 125); 0 when it holds none.
int XftDpi(const std::string& resources);
// The DPI the user set: QT_FONT_DPI's value when it is a positive number, else Xft.dpi; 0 if neither.
int DpiSetting(const std::string& fontDpiVariable, const std::string& resources);

// What the desktop asks Qt to scale by, as the program finds it before Qt starts.
struct ScaleRequest {
  std::string fontDpi;             // QT_FONT_DPI
  std::string resources;           // the X resource string, for Xft.dpi
  std::string screenScaleFactors;  // QT_SCREEN_SCALE_FACTORS: "1.25", "1.25;1", "eDP-1=1.25;DP-1=1"
  std::string scaleFactor;         // QT_SCALE_FACTOR
  std::string usePhysicalDpi;      // QT_USE_PHYSICAL_DPI
  std::string screenName;          // the name Qt gives the screen the windows open on; "" unknown
  int physicalDpi = 0;             // that screen's pixels per inch of glass; 0 unknown
};
// The DPI the request stands for, taken as Qt takes it: the factor QT_SCREEN_SCALE_FACTORS gives
// the screen used (its first entry without a name, or the last with the screen's name) takes the
// place of that screen's DPI, which is its physical DPI under QT_USE_PHYSICAL_DPI, else the DPI
// set, else 96; QT_SCALE_FACTOR multiplies. A factor that is no positive finite number is left out.
int RequestedDpi(const ScaleRequest& request);

// The whole factor the windows are scaled by at `dpi` on a screen of that many pixels: 1 on a
// screen of unknown size (0).
int WholeScaleFactor(int dpi, int screenWidthPx, int screenHeightPx);

}  // namespace vb
