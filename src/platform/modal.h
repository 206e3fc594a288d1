#pragma once

#include <QPointer>
#include <QWidget>

namespace vb {

// The window a dialog shown now stands over: the modal dialog in front, else the program's window
// that was active last; nullptr while none of them is on the screen (during start-up).
QWidget* DialogOwner(const QWidget* dialog);

// Makes the dialog the owner's transient child, of the dialog window type, so that a window
// manager minimizes, raises and restores the two together and keeps the dialog above its owner,
// however deep dialogs nest. Without an owner the dialog stays a window on its own.
void StandOver(QWidget* dialog, QWidget* owner);

// Around a modal display: the dialog stands over the window it belongs to (above) and counts as
// the active window while it is up, and when it closes the window that was active before is
// activated again at once (its Activate runs before the caller goes on, as the program's redrawing
// relies on).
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
