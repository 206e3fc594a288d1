#pragma once

// The printers of the explanation window's content box. All write at the explanation cursor
// (gExpX, gExpY) with one 16-pixel cell per character; the mark-up printer reads the display
// mark-up (see display/markup.h) and wraps at gExpWrapWidth.

#include <concepts>
#include <span>
#include <string>
#include <vector>

#include "platform/vb.h"

// Mark-up printer flags: set by the variants for one call and put back afterwards.
inline int gExpStayOnLine = 0;  // 1: no final new line, the cursor stays after the text
inline int gExpIndentOn = 0;    // 1: every new line of the printer starts at gExpIndentColumn
inline float gExpIndentColumn = 0;
inline int gExpCustomWidthOn = 0;  // 1: wrap at gExpCustomWidth instead of gExpWrapWidth
inline float gExpCustomWidth = 0;

// Lines made by SplitTextIntoLines, from index 1 (index 0 is unused). Entries 1 to 30 are
// always there (empty when unused); more lines make the list longer.
inline std::vector<std::string> gExpLines(31);

// Plain text (no mark-up), wrapped at the last blank within gExpWrapWidth characters of the
// text's start; a word longer than the width is broken at the width. PrintExpLine ends with a
// new line (x 8, next row); PrintExpText leaves the cursor right after the text. Without text
// both only start a new line.
void PrintExpLine();
void PrintExpLine(const std::string& text);
template <typename T>
  requires(std::integral<T> || std::floating_point<T>)
void PrintExpLine(T number)
{
    PrintExpLine(vb::CStr(number));
}
void PrintExpText();
void PrintExpText(const std::string& text);
template <typename T>
  requires(std::integral<T> || std::floating_point<T>)
void PrintExpText(T number)
{
    PrintExpText(vb::CStr(number));
}

// Cuts source[1..n] at carriage returns into gExpLines(1..lineCount). A text ending with a
// carriage return adds a line holding one blank; an empty text is one empty line.
void SplitTextIntoLines(std::span<const std::string> source, int& lineCount, int n);

// The mark-up printer: word wrap, colours, superscripts (size 14), line breaks; ends with a new
// line unless gExpStayOnLine is 1. Afterwards the content box's colour is gExpDefaultColor.
void PrintExpFormatted(const std::string& text);
// The same without the final new line.
void PrintExpFormattedPart(const std::string& text);
// Continuation lines start at hangCol; afterwards the cursor is at column 1 of the next line.
void PrintExpHanging(const std::string& text, float hangCol);
// As PrintExpHanging, wrapping at width instead of gExpWrapWidth.
void PrintExpHangingWidth(const std::string& text, float hangCol, int width);

// The lowest layer: erases the text's cells and draws the text at the cursor, the explanation's
// 20 symbol codes as line drawings, without moving the cursor.
void DrawExpText(const std::string& text);

// Each character in font size 10..15 in a cell of its own, raised (superscripts) or lowered by
// 0.7 row plus rowOffset (subscripts). The cursor ends one cell per character further on the
// starting line, and the content box's font size is 20 again.
void PrintExpSmall(const std::string& text, int size);
void PrintExpSmallShifted(const std::string& text, int size, double rowOffset = 0);

void SetExpFontSize(int size);
void ResetExpFontSize();
