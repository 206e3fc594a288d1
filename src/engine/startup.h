#pragma once

class QApplication;

// Reads the installation setting, prepares fonts and the random generator, and runs the program.
int RunProgram(QApplication& app);
