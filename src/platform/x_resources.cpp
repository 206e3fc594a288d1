#include "platform/x_resources.h"

// Xlib's macros (None, Bool, Status ...) clash with other headers: this file includes nothing else.
#include <X11/Xlib.h>

namespace vb {

XServerFacts ReadXServerFacts() {
  XServerFacts facts;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return facts;
  facts.reached = true;
  if (const char* resources = XResourceManagerString(display)) facts.resources = resources;
  const int screen = DefaultScreen(display);
  facts.widthPx = DisplayWidth(display, screen);
  facts.heightPx = DisplayHeight(display, screen);
  XCloseDisplay(display);
  return facts;
}

}  // namespace vb
