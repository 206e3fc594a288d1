#include "x_resources_setter.h"

// Xlib's macros clash with other headers: this file includes nothing else.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

bool SetXResources(const std::string& display, const std::string& resources) {
  Display* d = XOpenDisplay(display.c_str());
  if (d == nullptr) return false;
  XChangeProperty(d, RootWindow(d, 0), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(resources.data()),
                  static_cast<int>(resources.size()));
  XSync(d, False);
  XCloseDisplay(d);
  return true;
}
