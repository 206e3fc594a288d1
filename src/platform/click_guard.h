#pragma once

// Double clicks on buttons that open or change a window. The first click of the pair acts; when it
// has shown or hidden a window of the program, or the program has begun a new wait for input, the
// second press arrives on whatever now lies under the pointer and must not act there. Such a press
// (widgets get it as a double-click event) is dropped with its release when it follows the
// previous press within the system's double-click interval, before it can move the focus or do
// anything else in the window under it. Presses with nothing changed in between pass as
// usual, so double clicks inside one unchanged window keep working.
//
// The interval is measured between the events' own time stamps, so a second click that waits in
// the queue while the program is busy is still recognised.

namespace vb {

// Installed once, with the first form.
void InstallClickGuard();

// The program has changed what the user sees without showing or hiding a window (it begins a new
// wait for input).
void NoteScreenChanged();

}  // namespace vb
