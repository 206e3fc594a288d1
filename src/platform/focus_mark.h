#pragma once

// The keyboard focus made plain: once the user moves the focus with the keyboard (Tab, Shift+Tab,
// an access key) in a window, a ring in a colour that stands out from the window's background is
// drawn round the button or box that has the focus, the one Enter or Space presses. The styles'
// own marks are faint lines in the highlight colour, lost on the program's coloured buttons.

#include <QWidget>

namespace vb {

// Installed once, with the first form.
void InstallFocusMark();

// The ring round `control`, or nullptr when it has none.
QWidget* FocusMarkOf(const QWidget* control);

}  // namespace vb
