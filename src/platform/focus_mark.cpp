#include "platform/focus_mark.h"

#include <QApplication>
#include <QEvent>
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

// Lies beside the control in the control's parent, above it, and lets every click through.
class FocusRing : public QWidget {
 public:
  explicit FocusRing(QWidget* target) : QWidget(target->parentWidget()), target_(target) {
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
    const int out = kRingGap + kRingWidth;
    setGeometry(target_->geometry().adjusted(-out, -out, out, out));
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
  // Tab marks the focus even where it has nowhere else to go (a dialog with one button).
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key != Qt::Key_Tab && key != Qt::Key_Backtab) return false;
    QWidget* window = static_cast<QWidget*>(watched)->window();
    if (!window->testAttribute(Qt::WA_KeyboardFocusChange)) {
      window->setAttribute(Qt::WA_KeyboardFocusChange);
      FocusMoved(QApplication::focusWidget());
    }
    return false;
  }

  void FocusMoved(QWidget* now) {
    delete ring_;  // nothing when it went with its window
    delete enterRing_;
    if (!now || !now->parentWidget()) return;
    const auto* form = qobject_cast<const Form*>(now->window());
    QPushButton* enter = form ? form->EnterButton(now) : nullptr;
    if (now->window()->testAttribute(Qt::WA_KeyboardFocusChange) || now == enter)
      ring_ = new FocusRing(now);
    if (enter && enter != now) enterRing_ = new FocusRing(enter);
  }

 private:
  QPointer<FocusRing> ring_;
  QPointer<FocusRing> enterRing_;  // on the default button, where Enter presses it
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
