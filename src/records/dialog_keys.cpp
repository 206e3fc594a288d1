/*
 * Enter and Esc for dialogs: a default button takes Enter, and an Esc shortcut for the whole
 * window runs an action or clicks the cancel button.
 */
#include "records/dialog_keys.h"

#include <QShortcut>

void SetDefaultButton(QPushButton* button) {
  button->setAutoDefault(true);
  button->setDefault(true);
}

void SetButtonEnabled(QPushButton* button, bool on, QWidget* list) {
  // The focus goes to the list before the button is disabled, while the button still holds it.
  if (!on && button->window()->focusWidget() == button) list->setFocus(Qt::OtherFocusReason);
  button->setEnabled(on);
}

void SetCancelKey(QWidget* window, std::function<void()> action) {
  auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), window);
  esc->setContext(Qt::WindowShortcut);
  QObject::connect(esc, &QShortcut::activated, window, [a = std::move(action)] { a(); });
}

void SetCancelButton(QWidget* window, QPushButton* button) {
  SetCancelKey(window, [button] {
    if (button->isEnabled() && button->isVisible()) button->click();
  });
}
