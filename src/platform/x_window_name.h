#pragma once

// Xlib's side of the window names (this header names no Xlib type, so Qt code can include it).

namespace vb {

// When the window's old name property (WM_NAME) is empty or missing and its newer one
// (_NET_WM_NAME) is not, writes the newer one into the old one. `display` is Xlib's Display.
void FillOldWindowName(void* display, unsigned long window);

}  // namespace vb
