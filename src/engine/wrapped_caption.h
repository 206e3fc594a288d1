#pragma once

#include <QStringList>

#include <string>

class QFontMetrics;
class QPushButton;

// `text` broken into lines no wider than `room` pixels, at blanks. Blanks count where they stand,
// so a caption like "      Test       Mode" breaks where its blanks make it too wide; the blanks at a
// break and at either end are not shown. With breakLongWords, a word wider than a line (a web
// address) is broken where it reaches the edge, after a "/", ".", "-" or "_" where it has one, so
// that it is shown whole; otherwise it stands on a line of its own and runs over.
QStringList WrapLines(const QFontMetrics& metrics, const QString& text, int room,
                      bool breakLongWords = false);

// Sets a button's caption broken into lines at blanks so each line fits the button, as the
// program's square buttons show theirs ("Practice" over "Mode"). Set the font and size first.
void SetWrappedCaption(QPushButton* button, const std::string& caption);
