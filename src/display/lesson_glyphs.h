#pragma once

// Drawing on the lesson panel: text runs in the panel's font and the symbol codes as glyphs, one
// 16-pixel cell per character.

#include <string>

inline int gSkipErase = 0;  // 1: PrintAtCursor draws over what is there (a name under its arrow)

// Draws the text at the lesson cursor without moving the cursor.
void PrintAtCursor(const std::string& text);
// Copies the glyph-chart cell of the code to (x, y + 4) of the panel; target 1 is the only one.
void BlitGlyph(int code, int x, int y, int target);
// A line between the centres of two text cells; a width above 1 draws with that pen width.
void DrawCellLine(double row1, double col1, double row2, double col2, double width, long colour);
