#include "platform/window_name.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include "platform/x_window_name.h"

namespace vb {

namespace {

class WindowNameWatcher : public QObject {
 public:
  using QObject::QObject;

 protected:
  // Qt writes the names when it creates the native window (before the show event) and whenever
  // the title changes (before the change event), so both events come after Qt's own writing.
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::Show || e->type() == QEvent::WindowTitleChange) {
      // Menus and tool tips have no title bar to name.
      auto* w = qobject_cast<QWidget*>(watched);
      if (w && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog))
        AlignWindowNames(w);
    }
    return false;
  }
};

}  // namespace

void WatchWindowNames() {
  // One for the whole run, owned by the application and freed with it.
  static const bool installed = [] {
    qApp->installEventFilter(new WindowNameWatcher(qApp));
    return true;
  }();
  (void)installed;
}

void AlignWindowNames(QWidget* window) {
  if (!window || !window->internalWinId()) return;
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->display()) return;
  FillOldWindowName(x11->display(), static_cast<unsigned long>(window->internalWinId()));
}

}  // namespace vb
