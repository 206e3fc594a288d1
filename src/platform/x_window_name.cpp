#include "platform/x_window_name.h"

// Xlib's macros (None, Bool, Status ...) clash with other headers: this file includes nothing else.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>

namespace vb {

namespace {

// The UTF-8 text of the window's _NET_WM_NAME, empty when it has none.
std::string NewerName(Display* display, Window window) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  std::string text;
  if (XGetWindowProperty(display, window, name, 0, 1024, False, utf8, &type, &format, &count, &after,
                         &data) == Success &&
      data != nullptr && type == utf8 && format == 8)
    text.assign(reinterpret_cast<const char*>(data), count);
  if (data != nullptr) XFree(data);
  return text;
}

bool HasOldName(Display* display, Window window) {
  XTextProperty old{};
  const bool has = XGetWMName(display, window, &old) != 0 && old.value != nullptr && old.nitems > 0;
  if (old.value != nullptr) XFree(old.value);
  return has;
}

}  // namespace

void FillOldWindowName(void* opaque, unsigned long window) {
  auto* display = static_cast<Display*>(opaque);
  if (display == nullptr || window == 0 || HasOldName(display, window)) return;
  std::string name = NewerName(display, window);
  if (name.empty()) return;
  // STRING where the name is Latin-1, COMPOUND_TEXT otherwise, as ICCCM has it.
  char* list[] = {name.data()};
  XTextProperty property{};
  if (Xutf8TextListToTextProperty(display, list, 1, XStdICCTextStyle, &property) < Success) return;
  XSetWMName(display, window, &property);
  XFree(property.value);
  XFlush(display);
}

}  // namespace vb
