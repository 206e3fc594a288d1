#pragma once

// Windows that disappear by other means than their own buttons: another program on the display
// (or the window system itself) destroys the native window while the program still shows it and
// waits for a click in it. Such a window is closed as its close box would close it, which ends a
// modal wait as the close box does (a form runs its close handling, a message box gives its Esc
// answer). A window that stays open after that (it has no close box, or its close handling keeps
// it) is put back on the screen with a new native window, so the click the program waits for can
// still come.

#include <QByteArray>
#include <QWidget>

namespace vb {

// Installed once, with the first form.
void WatchForLostWindows();

// The native window of this top-level window is gone.
void WindowLost(QWidget* window);

// The window system's report, as the platform delivers it; true when it told of a lost window of
// the program (handled from the event loop a moment later).
bool NoteNativeWindowEvent(const QByteArray& eventType, const void* message);

}  // namespace vb
