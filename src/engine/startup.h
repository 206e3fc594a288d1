#pragma once

class QApplication;

// Reads the installation setting, loads the main menu (whose load is the start-up sequence),
// shows it and runs the event loop until one of the program's exits ends it.
int RunProgram(QApplication& app);
