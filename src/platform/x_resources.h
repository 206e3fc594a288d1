#pragma once

#include <string>

namespace vb {

// What the X server of $DISPLAY tells a program before it opens its windows: the resource string
// of its root window (what xrdb set) and the size of its default screen in pixels.
struct XServerFacts {
  bool reached = false;
  std::string resources;
  int widthPx = 0;
  int heightPx = 0;
};

XServerFacts ReadXServerFacts();

}  // namespace vb
