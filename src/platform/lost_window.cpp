#include "platform/lost_window.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <cstdint>
#include <cstring>

#include "platform/window_name.h"

namespace vb {

namespace {

// X11 reports a destroyed window as a DestroyNotify event (type 17; the window's id at byte 8).
// One that another client sent (the type's top bit set) reports nothing that happened.
constexpr std::uint8_t kX11DestroyNotify = 17;
constexpr int kX11WindowOffset = 8;

class LostWindowWatcher : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    NoteNativeWindowEvent(eventType, message);
    return false;  // the platform still sees the event
  }
};

// A new native window for a window that is still shown, where and as large as it was.
void PutBack(QWidget* window) {
  const QRect place = window->geometry();
  QWindow* handle = window->windowHandle();
  handle->destroy();
  handle->create();
  AlignWindowNames(window);
  handle->setVisible(true);
  window->setGeometry(place);
  window->raise();
  window->activateWindow();
}

}  // namespace

void WatchForLostWindows() {
  // One for the whole run, freed at exit like any static object.
  static LostWindowWatcher watcher;
  static const bool installed = [] {
    QCoreApplication::instance()->installNativeEventFilter(&watcher);
    return true;
  }();
  (void)installed;
}

void WindowLost(QWidget* window) {
  if (!window || !window->isWindow() || !window->windowHandle()) return;
  if (!window->isVisible()) {
    // Hidden already: the next showing must not map a window that no longer exists.
    window->windowHandle()->destroy();
    return;
  }
  QPointer<QWidget> w(window);
  w->close();
  if (!w || !w->isVisible()) return;
  // The close handling may still be unwinding (a wait that ends, a driver that unloads the
  // window); whatever is still shown after that comes back.
  QTimer::singleShot(0, w, [w] {
    if (w && w->isVisible()) PutBack(w);
  });
}

bool NoteNativeWindowEvent(const QByteArray& eventType, const void* message) {
  if (eventType != "xcb_generic_event_t" || !message) return false;
  const auto* bytes = static_cast<const std::uint8_t*>(message);
  if (bytes[0] != kX11DestroyNotify) return false;
  std::uint32_t id = 0;
  std::memcpy(&id, bytes + kX11WindowOffset, sizeof id);
  QWidget* window = QWidget::find(static_cast<WId>(id));
  if (!window || !window->isWindow()) return false;
  // Not from inside the window system's event delivery: closing may run the program's own
  // handlers and waits.
  QPointer<QWidget> w(window);
  QTimer::singleShot(0, window, [w] { WindowLost(w); });
  return true;
}

}  // namespace vb
