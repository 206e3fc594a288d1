#include "platform/click_guard.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWidget>

namespace vb {

namespace {

class ClickGuard : public QObject {
 public:
  void NoteChange() { changed_ = true; }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    switch (e->type()) {
      case QEvent::Show:
      case QEvent::Hide:
        if (IsProgramWindow(watched)) changed_ = true;
        return false;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseButtonRelease:
        // A press from the window system reaches the window first, whose handling gives the
        // widget under the pointer the focus before the widget sees the press: judged there, a
        // dropped press changes nothing at all. Presses sent to a widget itself are judged
        // where they arrive; the widget's copy of a window's press gets the same answer.
        if (!watched->isWidgetType() && !watched->isWindowType()) return false;
        if (!Drops(static_cast<QMouseEvent*>(e))) return false;
        e->accept();  // handled: not passed on to the widgets or their parents either
        return true;
      default:
        return false;
    }
  }

 private:
  struct Press {
    quint64 time = 0;
    Qt::MouseButton button = Qt::NoButton;
    QPointF global;
    bool operator==(const Press&) const = default;
  };

  // Top-level windows that the user can be clicking into; menus and tooltips come and go with
  // the pointer and change nothing.
  static bool IsProgramWindow(QObject* o) {
    if (!o->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(o);
    if (!w->isWindow()) return false;
    const Qt::WindowType type = w->windowType();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop;
  }

  bool Drops(const QMouseEvent* e) {
    if (e->type() == QEvent::MouseButtonRelease) {
      // A release goes with its press.
      const bool drop = dropping_;
      if (e->buttons() == Qt::NoButton) dropping_ = false;
      return drop;
    }
    // A press, or the double-click event that widgets get in place of the second press.
    const Press press{e->timestamp(), e->button(), e->globalPosition()};
    // The same press again: its double-click event, or offered to the parent of a widget that
    // did not take it.
    if (press == last_) return dropping_;
    const quint64 interval =
        static_cast<quint64>(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    const bool second = hasLast_ && press.time >= last_.time && press.time - last_.time < interval;
    last_ = press;
    hasLast_ = true;
    dropping_ = second && changed_;
    // A dropped press leaves the change standing: a third quick click is dropped as well.
    if (!dropping_) changed_ = false;
    return dropping_;
  }

  Press last_;
  bool hasLast_ = false;
  bool changed_ = false;
  bool dropping_ = false;
};

ClickGuard* gGuard = nullptr;

}  // namespace

void InstallClickGuard() {
  if (gGuard) return;
  gGuard = new ClickGuard;
  qApp->installEventFilter(gGuard);
}

void NoteScreenChanged() {
  if (gGuard) gGuard->NoteChange();
}

}  // namespace vb
