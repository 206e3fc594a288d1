#pragma once

#include <string>

namespace vb {

// What the X server of $DISPLAY tells a program before it opens its windows: the resource string
// of its root window (what xrdb set) and the screen the windows open on, which is the monitor Qt
// takes for its primary screen (the primary RandR monitor, else the first), with the name Qt gives
// it; without RandR monitors, the whole X screen and no name.
struct XServerFacts {
  bool reached = false;
  std::string resources;
  std::string screenName;
  int widthPx = 0;
  int heightPx = 0;
  int widthMm = 0;
  int heightMm = 0;
};

XServerFacts ReadXServerFacts();

}  // namespace vb
