#pragma once

// The keyboard focus made plain: a ring in a colour that stands out from the window's background
// is drawn round the control that has the focus when a window comes up (until the focus moves on),
// once the user moves the focus with the keyboard (Tab, Shift+Tab, an access key) in a window, and
// round a form's focused button at any time, since Enter and Space press it. Where the focus is
// in a box, a list or on another control, the same ring marks the form's default button, if Enter
// presses one. The styles' own marks are faint lines in the highlight colour, lost on the
// program's coloured buttons.

namespace vb {

// Installed once, with the first form.
void InstallFocusMark();

}  // namespace vb
