#pragma once

// Window names for every window manager. On X11 a window carries its title twice: in _NET_WM_NAME,
// which newer window managers read, and in WM_NAME, which older ones read. Qt writes both, but for
// a window without a title (the splash, a message box with an empty title) it gives _NET_WM_NAME
// the application's name and leaves WM_NAME empty, so an older window manager shows that window
// untitled. Once watched, every window of the program that is shown, or whose title changes, has
// the name of the one in the other.

class QWidget;

namespace vb {

// Installed once, with the first form or dialog.
void WatchWindowNames();

// The window's two names agree (where its platform has them).
void AlignWindowNames(QWidget* window);

}  // namespace vb
