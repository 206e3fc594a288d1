#pragma once

// Default and cancel buttons of the roster and login dialogs: Enter presses the default button,
// Esc the cancel button (or runs a dialog's own way out when it has no such button).

#include <QPushButton>
#include <QWidget>
#include <functional>

void SetDefaultButton(QPushButton* button);
void SetCancelButton(QWidget* window, QPushButton* button);
void SetCancelKey(QWidget* window, std::function<void()> action);
