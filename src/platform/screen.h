#pragma once

#include <string>

namespace vb {

// The screen's size in twips (15 per pixel: the windows are laid out at 96 dpi).
double ScreenWidthTwips();
double ScreenHeightTwips();
constexpr int TwipsPerPixelX() { return 15; }
constexpr int TwipsPerPixelY() { return 15; }

// The windows are laid out in pixels for a 1024 x 768 screen at 96 dpi. Qt 6 would scale them by
// the DPI the user set (1.25 at 120 dpi), which puts the main menu off a 1366 x 768 screen. So,
// before the QApplication exists, PrepareScreenScaling reads that setting (QT_FONT_DPI, else the X
// resource Xft.dpi) and has Qt lay everything out at 96 dpi, fonts included, scaled only by a
// whole factor and only where the screen holds that many times 1024 x 768 (a 4K screen at 192
// dpi: 2). ScreenDpi still answers the setting, so the program can warn about it.
// RestoreScreenEnvironment, called once the QApplication exists, gives programs started later the
// environment this one was started with.
void PrepareScreenScaling();
void RestoreScreenEnvironment();

// The DPI the user set for the screen: the setting read at start-up, else the primary screen's
// logical DPI times its pixel ratio; -1 without a screen.
int ScreenDpi();

// The pieces of the above, for tests.
// The value of Xft.dpi in an X resource string ("Xft.dpi:\t120\n..."), 0 when it holds none.
int XftDpi(const std::string& resources);
// The DPI the user set: QT_FONT_DPI's value when it is a positive number, else Xft.dpi; 0 if neither.
int DpiSetting(const std::string& fontDpiVariable, const std::string& resources);
// The whole factor the windows are scaled by at `dpi` on a screen of that many pixels: 1 on a
// screen of unknown size (0).
int WholeScaleFactor(int dpi, int screenWidthPx, int screenHeightPx);

}  // namespace vb
