#pragma once

#include <QPointer>
#include <QWidget>

namespace vb {

// Around a modal display: the dialog counts as the active window while it is up, and when it
// closes the window that was active before is activated again at once (its Activate runs before
// the caller goes on, as the program's redrawing relies on).
class ModalScope {
 public:
  explicit ModalScope(QWidget* dialog);
  ~ModalScope();
  ModalScope(const ModalScope&) = delete;
  ModalScope& operator=(const ModalScope&) = delete;

 private:
  QPointer<QWidget> previous_;
};

}  // namespace vb
