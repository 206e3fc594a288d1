/*
 * Follows an X server's top-level windows from a client connection separate from the program's.
 * The constructor opens $DISPLAY, keeps the root window in Impl and asks for the root's
 * substructure events, so each map and unmap of a child of the root waits in the queue until
 * TakeChanges drains it. The query methods read properties and attributes of given windows over
 * the same connection, and SwitchableWindows filters the root's children with TransientFor.
 */
#include "x_windows.h"

// Xlib's macros clash with other headers: this file includes nothing else.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

struct XWindowsObserver::Impl {
  Display* display = nullptr;
  Window root = 0;
};

XWindowsObserver::XWindowsObserver() : impl_(new Impl) {
  impl_->display = XOpenDisplay(nullptr);
  if (impl_->display == nullptr) return;
  impl_->root = DefaultRootWindow(impl_->display);
  XSelectInput(impl_->display, impl_->root, SubstructureNotifyMask);
  // The round trip puts the event selection into effect before the constructor returns, so a
  // window mapped right after construction is not missed.
  XSync(impl_->display, False);
}

XWindowsObserver::~XWindowsObserver() {
  if (impl_->display != nullptr) XCloseDisplay(impl_->display);
}

bool XWindowsObserver::Connected() const { return impl_->display != nullptr; }

unsigned long XWindowsObserver::TransientFor(unsigned long window) const {
  Window owner = 0;
  if (!XGetTransientForHint(impl_->display, window, &owner)) return 0;
  return owner;
}

namespace {

std::string TextProperty(Display* display, Window window, Atom property) {
  XTextProperty text{};
  if (!XGetTextProperty(display, window, &text, property) || text.value == nullptr)
    return "(none)";
  // The value is copied out before XFree releases the buffer Xlib allocated for it.
  std::string value(reinterpret_cast<const char*>(text.value), text.nitems);
  XFree(text.value);
  return value;
}

}  // namespace

std::string XWindowsObserver::OldName(unsigned long window) const {
  return TextProperty(impl_->display, window, XA_WM_NAME);
}

std::string XWindowsObserver::NetName(unsigned long window) const {
  // Interning with False creates the atom when the server lacks it, so the lookup itself cannot
  // come back empty.
  return TextProperty(impl_->display, window, XInternAtom(impl_->display, "_NET_WM_NAME", False));
}

bool XWindowsObserver::Viewable(unsigned long window) const {
  XWindowAttributes a{};
  return XGetWindowAttributes(impl_->display, window, &a) && a.map_state == IsViewable;
}

std::vector<unsigned long> XWindowsObserver::SwitchableWindows() const {
  std::vector<unsigned long> windows;
  Window rootReturn = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  // XQueryTree lists the children bottom to top in stacking order, and the result keeps that
  // order.
  if (!XQueryTree(impl_->display, impl_->root, &rootReturn, &parent, &children, &count)) return windows;
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(impl_->display, children[i], &a)) continue;
    if (a.map_state != IsViewable || a.override_redirect) continue;
    if (TransientFor(children[i]) != 0) continue;
    windows.push_back(children[i]);
  }
  if (children != nullptr) XFree(children);
  return windows;
}

std::vector<XWindowsObserver::Change> XWindowsObserver::TakeChanges() {
  std::vector<Change> changes;
  // The round trip brings into the queue every event the server made before this call; XPending
  // then drains the queue without blocking.
  XSync(impl_->display, False);
  while (XPending(impl_->display) > 0) {
    XEvent e;
    XNextEvent(impl_->display, &e);
    // Qt also sends a copy of each unmap to the root window, as ICCCM asks of a withdrawing client.
    if (e.xany.send_event) continue;
    if (e.type == MapNotify && e.xmap.event == impl_->root)
      changes.push_back({e.xmap.window, true});
    else if (e.type == UnmapNotify && e.xunmap.event == impl_->root)
      changes.push_back({e.xunmap.window, false});
  }
  return changes;
}

void SyncXDisplay(void* display) {
  if (display != nullptr) XSync(static_cast<Display*>(display), False);
}
