#pragma once

namespace vb {

// The screen, in twips (15 per pixel at 96 dpi), and its logical dots per inch (-1 without a screen).
double ScreenWidthTwips();
double ScreenHeightTwips();
constexpr int TwipsPerPixelX() { return 15; }
constexpr int TwipsPerPixelY() { return 15; }
int LogicalDpi();

}  // namespace vb
