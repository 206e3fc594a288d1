/*
 * Writes settings onto a running X server through a short-lived Xlib connection of its own. One
 * call replaces the text of the root window's RESOURCE_MANAGER property, and the other makes one
 * RandR monitor out of the first screen. Each opens the display by name, syncs so the server has
 * handled its requests, then closes the connection.
 */
#include "x_resources_setter.h"

// Xlib's macros clash with other headers: this file includes nothing else.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

bool SetXResources(const std::string& display, const std::string& resources) {
  Display* d = XOpenDisplay(display.c_str());
  if (d == nullptr) return false;
  // Format 8 with PropModeReplace puts the whole string in place of any earlier resources rather
  // than adding to them.
  XChangeProperty(d, RootWindow(d, 0), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(resources.data()),
                  static_cast<int>(resources.size()));
  XSync(d, False);
  XCloseDisplay(d);
  return true;
}

bool SetMonitor(const std::string& display, const std::string& name, int widthMm, int heightMm) {
  Display* d = XOpenDisplay(display.c_str());
  if (d == nullptr) return false;
  const Window root = RootWindow(d, 0);
  XRRScreenResources* resources = XRRGetScreenResources(d, root);
  bool set = false;
  // With no screen resources, or with resources that list no outputs, nothing is set and the call
  // returns false after closing the display.
  if (resources != nullptr && resources->noutput > 0) {
    // Taking the server's output, the new monitor replaces the one the server made for it.
    XRRMonitorInfo* monitor = XRRAllocateMonitor(d, 1);
    monitor->name = XInternAtom(d, name.c_str(), False);
    monitor->primary = True;
    monitor->x = 0;
    monitor->y = 0;
    monitor->width = DisplayWidth(d, 0);
    monitor->height = DisplayHeight(d, 0);
    monitor->mwidth = widthMm;
    monitor->mheight = heightMm;
    monitor->outputs[0] = resources->outputs[0];
    XRRSetMonitor(d, root, monitor);
    XRRFreeMonitors(monitor);
    set = true;
  }
  if (resources != nullptr) XRRFreeScreenResources(resources);
  XSync(d, False);
  XCloseDisplay(d);
  return set;
}
