#pragma once

// The lesson panel's text grid: 16 x 25 pixel cells, column c at x = 16 + 16 (c - 1) and row r at
// y = 5 + 25 (r - 2), with one pixel cursor that every writer on the panel shares.

#include <concepts>
#include <string>

#include "platform/vb.h"

namespace vb {
class PictureBox;
}

inline int gCellWidth = 16;
inline int gLineHeight = 25;
inline int gLeftMargin = 16;
inline int gTopMargin = 5;
inline int gLineWidth = 40;

inline int gCursorX = 0;  // left edge of the next cell to be written
inline int gCursorY = 0;  // text top of the current line
inline float gCurrentColumn = 0;  // set by UpdateRowCol
inline float gCurrentRow = 0;
inline int gStayOnLine = 0;  // 1: printers leave the cursor after the text
inline long gDefaultColor = 0xFFFFFF;

// Moves the cursor to the top-left corner of cell (row, col); fractions allowed, rounded half even.
void Locate(double row, double col);
// Sets gCurrentColumn and gCurrentRow from the cursor (fractions between cells).
void UpdateRowCol();

// Plain text (no mark-up), hard-wrapped at gLineWidth; carriage returns break lines.
void PrintPlain();
void PrintPlain(const std::string& text);
template <typename T>
  requires(std::integral<T> || std::floating_point<T>)
void PrintPlain(T number)
{
    PrintPlain(vb::CStr(number));
}
void PrintPlainSameLine(const std::string& text);

void NewLines();
void NewLines(double n);

void SetLessonFont(const std::string& fontName, bool bold, int size);
void SetLessonColor(long colour);
void SetLessonFontSize(int size);
void RestoreLessonFontSize();
void SetDefaultLessonFont();

// The panel itself (the problem screen's pnlLesson).
vb::PictureBox& LessonPanel();
