/*
 * Login shows the splash screen modally; the other two do nothing.
 */
#include "engine/main_menu_seams.h"

#include "engine/frmLogo.h"

void ShowLogin() { frmLogo::Get().Show(vb::vbModal); }

void ShowDpiAlert() {}

void ShowPictureViewer() {}
