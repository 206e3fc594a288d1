/*
 * Opens its own connection to the X server named by $DISPLAY, copies the root window's resource
 * string and the default screen's size in pixels and millimetres, then closes it again. When the
 * server offers RandR 1.5 monitors, ReadScreenUsed overwrites that size with one monitor's and
 * adds its name, so the result is a snapshot taken before any window opens.
 */
#include "platform/x_resources.h"

// Xlib's macros (None, Bool, Status ...) clash with other headers: this file includes nothing else.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace vb {

namespace {

// Monitors came with RandR 1.5; Qt names its screens after them.
bool HasMonitors(Display* display) {
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  return XRRQueryExtension(display, &eventBase, &errorBase) &&
         XRRQueryVersion(display, &major, &minor) && (major > 1 || (major == 1 && minor >= 5));
}

void ReadScreenUsed(Display* display, int screen, XServerFacts& facts) {
  int count = 0;
  XRRMonitorInfo* monitors = XRRGetMonitors(display, RootWindow(display, screen), True, &count);
  if (monitors == nullptr) return;
  // The first monitor is the fallback; each monitor flagged primary replaces it, so the last
  // primary in the list wins.
  const XRRMonitorInfo* used = count > 0 ? &monitors[0] : nullptr;
  for (int i = 0; i < count; ++i)
    if (monitors[i].primary) used = &monitors[i];
  if (used != nullptr) {
    if (char* name = XGetAtomName(display, used->name)) {
      facts.screenName = name;
      XFree(name);
    }
    facts.widthPx = used->width;
    facts.heightPx = used->height;
    facts.widthMm = used->mwidth;
    facts.heightMm = used->mheight;
  }
  XRRFreeMonitors(monitors);
}

}  // namespace

XServerFacts ReadXServerFacts() {
  XServerFacts facts;
  Display* display = XOpenDisplay(nullptr);
  // No server was reached: reached stays false and every other field keeps its default.
  if (display == nullptr) return facts;
  facts.reached = true;
  if (const char* resources = XResourceManagerString(display)) facts.resources = resources;
  const int screen = DefaultScreen(display);
  facts.widthPx = DisplayWidth(display, screen);
  facts.heightPx = DisplayHeight(display, screen);
  facts.widthMm = DisplayWidthMM(display, screen);
  facts.heightMm = DisplayHeightMM(display, screen);
  if (HasMonitors(display)) ReadScreenUsed(display, screen, facts);
  XCloseDisplay(display);
  return facts;
}

}  // namespace vb
