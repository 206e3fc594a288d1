#pragma once

#include <string>

class QPushButton;

// Sets a button's caption broken into lines at blanks so each line fits the button, as the
// program's square buttons show theirs ("Practice" over "Mode"). Set the font and size first.
void SetWrappedCaption(QPushButton* button, const std::string& caption);
