#include "platform/focus_mark.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

#include "platform/controls.h"
#include "platform/form.h"

namespace vb {

namespace {

constexpr int kRingWidth = 2;  // pixels
constexpr int kRingGap = 1;    // between the control and the ring

// Dark on light grounds, white on dark ones.
QColor RingColorOn(const QWidget* ground) {
  const QColor back = ToQColor(BackColorOf(ground));
  return qGray(back.rgb()) >= 96 ? QColor(0, 0, 0) : QColor(255, 255, 255);
}

constexpr int kRingOut = kRingGap + kRingWidth;

// The control's parent, or where the control lies on its parent's edge (a tab row) the nearest
// ancestor that has room for the whole ring.
QWidget* RingGround(const QWidget* target) {
  QWidget* ground = target->parentWidget();
  while (ground->parentWidget()) {
    const QRect ring(target->mapTo(ground, QPoint(0, 0)), target->size());
    if (ground->rect().contains(ring.adjusted(-kRingOut, -kRingOut, kRingOut, kRingOut))) break;
    ground = ground->parentWidget();
  }
  return ground;
}

// Lies round the control, above it, and lets every click through.
class FocusRing : public QWidget {
 public:
  explicit FocusRing(QWidget* target) : QWidget(RingGround(target)), target_(target) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    target->installEventFilter(this);
    Place();
  }
  ~FocusRing() override {
    if (target_) target_->removeEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == target_) {
      switch (e->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::EnabledChange:
        case QEvent::ZOrderChange:
          Place();
          break;
        default:
          break;
      }
    }
    return false;
  }

  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), color_);  // the mask leaves only the ring
  }

 private:
  void Place() {
    if (!target_ || !target_->isVisible() || !target_->isEnabled()) {
      hide();
      return;
    }
    const QRect at(target_->mapTo(parentWidget(), QPoint(0, 0)), target_->size());
    setGeometry(at.adjusted(-kRingOut, -kRingOut, kRingOut, kRingOut));
    setMask(QRegion(rect()) - QRegion(rect().adjusted(kRingWidth, kRingWidth, -kRingWidth, -kRingWidth)));
    color_ = RingColorOn(parentWidget());
    show();
    raise();
    update();
  }

  QPointer<QWidget> target_;
  QColor color_;
};

class FocusMark : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (!watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    switch (e->type()) {
      case QEvent::KeyPress:
        // Tab marks the focus even where it has nowhere else to go (a dialog with one button).
        if (const int key = static_cast<QKeyEvent*>(e)->key();
            key == Qt::Key_Tab || key == Qt::Key_Backtab) {
          QWidget* window = w->window();
          if (!window->testAttribute(Qt::WA_KeyboardFocusChange)) {
            window->setAttribute(Qt::WA_KeyboardFocusChange);
            FocusMoved(QApplication::focusWidget());
          }
        }
        break;
      case QEvent::Show:
        // Shown by the program, not restored by the window system.
        if (w->isWindow() && !e->spontaneous() && IsOpeningWindow(w))
          w->setProperty(kOpening, true);
        break;
      case QEvent::FocusIn:
        // The focus a window gets when it first comes up is marked, whatever has it, so that a
        // keyboard user sees where typing, Space and the arrows go.
        if (static_cast<QFocusEvent*>(e)->reason() == Qt::ActiveWindowFocusReason &&
            w->window()->property(kOpening).toBool()) {
          w->window()->setProperty(kOpening, false);
          openingFocus_ = w;
        }
        break;
      default:
        break;
    }
    return false;
  }

  void FocusMoved(QWidget* now) {
    delete ring_;  // nothing when it went with its window
    delete enterRing_;
    // The opening mark stays until the focus moves on.
    if (now != openingFocus_) openingFocus_ = nullptr;
    if (!now || !now->parentWidget()) return;
    const auto* form = qobject_cast<const Form*>(now->window());
    QPushButton* enter = form ? form->EnterButton(now) : nullptr;
    if (now->window()->testAttribute(Qt::WA_KeyboardFocusChange) || now == enter ||
        now == openingFocus_)
      ring_ = new FocusRing(now);
    if (enter && enter != now) enterRing_ = new FocusRing(enter);
  }

 private:
  // Windows the user works in; menus and tooltips come and go with the pointer.
  static bool IsOpeningWindow(const QWidget* w) {
    const Qt::WindowType type = w->windowType();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop;
  }

  // Set on a window from when it is shown until it first gives a control the focus.
  static constexpr const char* kOpening = "focusMarkOpening";

  QPointer<FocusRing> ring_;
  QPointer<FocusRing> enterRing_;  // on the default button, where Enter presses it
  QPointer<QWidget> openingFocus_;
};

FocusMark* gMark = nullptr;

}  // namespace

void InstallFocusMark() {
  if (gMark) return;
  gMark = new FocusMark;
  qApp->installEventFilter(gMark);
  QObject::connect(qApp, &QApplication::focusChanged, gMark,
                   [](QWidget*, QWidget* now) { gMark->FocusMoved(now); });
}

}  // namespace vb
