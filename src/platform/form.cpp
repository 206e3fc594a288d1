#include "platform/form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <cmath>

#include "platform/click_guard.h"
#include "platform/controls.h"
#include "platform/cp1252.h"
#include "platform/focus_mark.h"
#include "platform/lost_window.h"
#include "platform/modal.h"
#include "platform/screen.h"
#include "platform/window_name.h"

namespace vb {

// ---- activation ----------------------------------------------------------------------------
//
// A form's Activate runs when it becomes the active window coming from another window of the
// program: when it is shown, and when a modal dialog over it closes. Both happen synchronously,
// before Show returns, because the program redraws right after them; the window system's own
// activation events only count when they move between the program's windows.

class ActivationTracker : public QObject {
 public:
  static ActivationTracker& Instance() {
    static ActivationTracker* t = [] {
      auto* tracker = new ActivationTracker;
      qApp->installEventFilter(tracker);
      return tracker;
    }();
    return *t;
  }

  void Activated(QWidget* window) {
    if (!window || window == last_) return;
    last_ = window;
    if (auto* form = qobject_cast<Form*>(window)) {
      if (form->isVisible() && !form->unloading_) form->Form_Activate();
    }
  }
  QWidget* Last() const { return last_; }
  void SetLast(QWidget* w) { last_ = w; }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::WindowActivate) {
      auto* w = qobject_cast<QWidget*>(watched);
      if (w && w->isWindow() && w->isVisible()) Activated(w);
    }
    return false;
  }

 private:
  QPointer<QWidget> last_;
};

// ---- dialogs and the windows they stand over ------------------------------------------------

QWidget* DialogOwner(const QWidget* dialog) {
  const QWindow* own = dialog->windowHandle();
  const auto usable = [dialog, own](QWidget* w) -> QWidget* {
    if (!w) return nullptr;
    w = w->window();
    if (w == dialog || !w->isVisible() || !w->windowHandle()) return nullptr;
    // Never over a window that stands over this dialog itself.
    for (const QWindow* up = w->windowHandle(); up; up = up->transientParent())
      if (own && up == own) return nullptr;
    return w;
  };
  for (QWidget* candidate : {QApplication::activeModalWidget(), ActivationTracker::Instance().Last(),
                             QApplication::activeWindow()})
    if (QWidget* owner = usable(candidate)) return owner;
  return nullptr;
}

void StandOver(QWidget* dialog, QWidget* owner) {
  if (dialog->isVisible()) return;
  if (!owner) {
    // Not over a window it stood over when it was shown before.
    if (QWindow* handle = dialog->windowHandle()) handle->setTransientParent(nullptr);
    return;
  }
  // A window manager keeps a transient window with its owner only when it is a dialog (X11 writes
  // WM_TRANSIENT_FOR only for those); changing the type of a hidden window costs nothing.
  if (dialog->windowType() != Qt::Dialog)
    dialog->setWindowFlags((dialog->windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
  dialog->winId();  // the native window, whose owner is set before it is mapped
  dialog->windowHandle()->setTransientParent(owner->windowHandle());
}

ModalScope::ModalScope(QWidget* dialog) : previous_(ActivationTracker::Instance().Last()) {
  WatchWindowNames();
  StandOver(dialog, DialogOwner(dialog));
  ActivationTracker::Instance().SetLast(dialog);
}

ModalScope::~ModalScope() {
  QWidget* prev = previous_;
  if (prev && prev->isVisible()) {
    prev->activateWindow();
    ActivationTracker::Instance().Activated(prev);
  }
}

// ---- the form ------------------------------------------------------------------------------

Form::Form() : QDialog(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                    Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  client_ = new QWidget(this);
  client_->setAutoFillBackground(true);
  layout->addWidget(client_);
  ActivationTracker::Instance();
  InstallClickGuard();
  InstallFocusMark();
  WatchForLostWindows();
  WatchWindowNames();
}

Form::~Form() {
  if (forget_) forget_();
}

void Form::RunLoad() { Form_Load(); }

QMenuBar* Form::MenuBar() {
  if (!menuBar_) {
    const QSize keep = size();
    menuBar_ = new QMenuBar(this);
    menuBar_->setNativeMenuBar(false);
    static_cast<QVBoxLayout*>(layout())->setMenuBar(menuBar_);
    setFixedSize(keep);
  }
  return menuBar_;
}

QMenu* Form::AddMenu(const std::string& caption) {
  return MenuBar()->addMenu(Cp1252ToQString(caption));
}

QAction* Form::AddMenuItem(QMenu* menu, const std::string& caption, std::function<void()> handler) {
  QAction* a = menu->addAction(Cp1252ToQString(caption));
  if (handler) connect(a, &QAction::triggered, this, [h = std::move(handler)] { h(); });
  return a;
}

int Form::MenuBarPx() const { return menuBar_ ? menuBar_->sizeHint().height() : 0; }

void Form::Show(int modal) {
  if (modal == vbModal) {
    ModalScope scope(this);
    QPointer<Form> self(this);
    // The dialog's own Activate runs once it is up, from its event loop.
    QTimer::singleShot(0, this, [this] {
      if (isVisible() && !unloading_) Form_Activate();
    });
    ++modalDepth_;
    exec();
    if (self) --modalDepth_;
    return;
  }
  show();
  raise();
  activateWindow();
  ActivationTracker::Instance().Activated(this);
}

void Form::Hide() { hide(); }

void Form::Unload() { TryUnload(vbFormCode); }

bool Form::TryUnload(int mode) {
  if (unloading_) return true;
  int cancel = 0;
  Form_QueryUnload(cancel, mode);
  if (cancel) return false;
  Form_Unload(cancel);
  if (cancel) return false;
  unloading_ = true;
  if (forget_) forget_();
  hide();  // ends a modal display
  qApp->removeEventFilter(this);
  deleteLater();
  return true;
}

void Form::closeEvent(QCloseEvent* e) {
  e->ignore();
  if (!closable_ || unloading_) return;
  TryUnload(vbFormControlMenu);
}

void Form::reject() {
  // Esc closes nothing by itself; a form that wants it names its escape button.
}

void Form::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    e->accept();
    if (escapeButton_ && escapeButton_->isEnabled() && escapeButton_->isVisible())
      escapeButton_->click();
    return;
  }
  // Enter presses the focused button, as Space does. The buttons are not made auto-default for
  // this: Qt would then make the first button of every form its default, which Enter in any box
  // would press.
  const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
  if (enter && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    e->accept();
    if (QPushButton* button = EnterButton(focusWidget())) button->click();
    return;
  }
  QDialog::keyPressEvent(e);
}

// The focus ring shows on what this returns, so it must be what keyPressEvent presses.
QPushButton* Form::EnterButton(QWidget* focus) const {
  const auto pressable = [](QPushButton* b) {
    return b->isVisible() && b->isEnabled() ? b : nullptr;
  };
  if (auto* button = qobject_cast<QPushButton*>(focus)) return pressable(button);
  // The first visible default button, as QDialog finds it.
  for (QPushButton* b : findChildren<QPushButton*>())
    if (b->isDefault() && b->isVisible()) return pressable(b);
  return nullptr;
}

bool Form::eventFilter(QObject* watched, QEvent* e) {
  if (keyPreview_ && e->type() == QEvent::KeyPress) {
    auto* w = qobject_cast<QWidget*>(watched);
    if (w && w->window() == this && isActiveWindow()) {
      const QString text = static_cast<QKeyEvent*>(e)->text();
      if (!text.isEmpty()) {
        int keyAscii = static_cast<unsigned char>(QStringToCp1252(text.left(1)).front());
        Form_KeyPress(keyAscii);
        if (keyAscii == 0) return true;
      }
    }
  }
  return QDialog::eventFilter(watched, e);
}

void Form::SetClosable(bool closable) {
  closable_ = closable;
  Qt::WindowFlags f = windowFlags();
  f.setFlag(Qt::WindowCloseButtonHint, closable);
  f.setFlag(Qt::WindowSystemMenuHint, closable);
  const bool wasVisible = isVisible();
  setWindowFlags(f);
  if (wasVisible) show();
}

void Form::SetKeyPreview(bool on) {
  keyPreview_ = on;
  if (on)
    qApp->installEventFilter(this);
  else
    qApp->removeEventFilter(this);
}

void Form::SetCaption(const std::string& bytes) { setWindowTitle(Cp1252ToQString(bytes)); }

void Form::SetBackColor(long vbColor) { vb::SetBackColor(client_, vbColor); }

namespace {
int Px(double twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }
}  // namespace

void Form::SetWidth(double twips) { setFixedSize(std::max(1, Px(twips) - 2 * kBorderPx), height()); }
void Form::SetHeight(double twips) {
  setFixedSize(width(), std::max(1, Px(twips) - kCaptionPx - 2 * kBorderPx));
}
void Form::SetLeft(double twips) { move(Px(twips), pos().y()); }
void Form::SetTop(double twips) { move(pos().x(), Px(twips)); }
double Form::Width() const { return (width() + 2 * kBorderPx) * kTwipsPerPixel; }
double Form::Height() const { return (height() + kCaptionPx + 2 * kBorderPx) * kTwipsPerPixel; }
double Form::Left() const { return pos().x() * kTwipsPerPixel; }
double Form::Top() const { return pos().y() * kTwipsPerPixel; }

void Form::SetClientSize(double widthTwips, double heightTwips) {
  setFixedSize(std::max(1, Px(widthTwips)), std::max(1, Px(heightTwips) + MenuBarPx()));
}
double Form::ScaleWidth() const { return width() * kTwipsPerPixel; }
double Form::ScaleHeight() const { return (height() - MenuBarPx()) * kTwipsPerPixel; }

void CenterForm(Form& form) {
  const auto half = [](double v) { return static_cast<long long>(std::nearbyint(v)) / 2; };
  form.SetLeft(static_cast<double>(half(ScreenWidthTwips()) - half(form.Width())));
  form.SetTop(static_cast<double>(half(ScreenHeightTwips()) - half(form.Height())));
}

}  // namespace vb
