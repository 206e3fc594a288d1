#pragma once

// What an X server tells another client of the program's windows: a connection of its own to the
// display in $DISPLAY that reads window properties and follows which top-level windows are mapped,
// in the order the server mapped and unmapped them.

#include <memory>
#include <string>
#include <vector>

class XWindowsObserver {
 public:
  XWindowsObserver();  // starts following maps and unmaps at once
  ~XWindowsObserver();
  XWindowsObserver(const XWindowsObserver&) = delete;
  XWindowsObserver& operator=(const XWindowsObserver&) = delete;

  bool Connected() const;

  // The window in WM_TRANSIENT_FOR, 0 when there is none.
  unsigned long TransientFor(unsigned long window) const;
  // The two name properties; "(none)" where the property is missing.
  std::string OldName(unsigned long window) const;  // WM_NAME
  std::string NetName(unsigned long window) const;  // _NET_WM_NAME
  bool Viewable(unsigned long window) const;
  // The mapped top-level windows that a task bar or a window switcher offers on their own: not
  // override-redirect (menus, tips) and not transient for another window (dialogs go with theirs).
  std::vector<unsigned long> SwitchableWindows() const;

  struct Change {
    unsigned long window;
    bool mapped;
  };
  // The maps and unmaps of top-level windows since the last call, in the server's order.
  std::vector<Change> TakeChanges();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A round trip on another client's Xlib display (the program's, from Qt): every request it has
// made is done when this returns.
void SyncXDisplay(void* display);
