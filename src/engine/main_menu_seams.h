#pragma once

// Screens the main menu opens that are not part of the program yet. Each does what the program can
// do without that screen until the screen is wired in here.

// The login of the record-keeping mode (2: roster login, 3: network login), which shows the
// splash screen first. For now: the splash screen alone.
void ShowLogin();

// The screen-DPI warning, for a screen of more than 100 dots per inch. For now: nothing.
void ShowDpiAlert();

// The picture viewer behind the main menu's hidden key. For now: nothing.
void ShowPictureViewer();
