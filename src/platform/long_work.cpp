#include "platform/long_work.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QProgressDialog>

#include <algorithm>

#include "platform/cp1252.h"
#include "platform/modal.h"
#include "platform/wait.h"

namespace vb {

namespace {

// Often enough that the windows are redrawn smoothly, seldom enough to cost the work nothing.
constexpr qint64 kPumpMs = 50;
// The bar counts in steps of this many: a bar's range is an int.
constexpr long long kBarSteps = 1000;

// The work goes on whatever the user presses: Esc and the window's close box do nothing.
class StaysOpen : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
      return true;
    if (event->type() == QEvent::Close && event->spontaneous()) {
      event->ignore();
      return true;
    }
    return false;
  }
};

}  // namespace

LongWork::LongWork() = default;

LongWork::~LongWork() { Close(); }

void LongWork::Show(const std::string& text, long long total) {
  total_ = total;
  if (!dialog_) {
    dialog_ = std::make_unique<QProgressDialog>();
    dialog_->setWindowTitle(QApplication::applicationName());
    dialog_->setCancelButton(nullptr);
    dialog_->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    dialog_->setWindowModality(Qt::ApplicationModal);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->setMinimumDuration(0);
    dialog_->installEventFilter(new StaysOpen(dialog_.get()));
    scope_ = std::make_unique<ModalScope>(dialog_.get());
  }
  dialog_->setLabelText(Cp1252ToQString(text));
  dialog_->setRange(0, total > 0 ? static_cast<int>(kBarSteps) : 0);
  dialog_->setValue(0);
  dialog_->show();
  // Drawn at once, not only at the next step.
  Pump();
}

void LongWork::Step(long long done) {
  if (!dialog_ || sincePump_.elapsed() < kPumpMs) return;
  if (total_ > 0) dialog_->setValue(static_cast<int>(std::min(done, total_) * kBarSteps / total_));
  Pump();
}

void LongWork::Pump() {
  DoEvents();
  sincePump_.start();
}

void LongWork::Close() {
  if (!dialog_) return;
  dialog_->hide();
  scope_.reset();
  dialog_.reset();
}

}  // namespace vb
