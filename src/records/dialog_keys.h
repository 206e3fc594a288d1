#pragma once

// Default and cancel buttons of the roster and login dialogs: Enter presses the default button,
// Esc the cancel button (or runs a dialog's own way out when it has no such button).

#include <QPushButton>
#include <QWidget>
#include <functional>

void SetDefaultButton(QPushButton* button);
// Turns a button on or off. A button turned off with the focus on it (or due to get it back when
// its window is active again) passes the focus to `list`, not on to the next button, which may
// print or erase everything.
void SetButtonEnabled(QPushButton* button, bool on, QWidget* list);
void SetCancelButton(QWidget* window, QPushButton* button);
void SetCancelKey(QWidget* window, std::function<void()> action);
