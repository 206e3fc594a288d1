#pragma once

// Banners, vector names and the graph boxes over the lesson panel.

#include <string>

// target 0 is the lesson panel; col -1 centres the text; "^" pairs mark superscripts.
void PrintTitle(int target, const std::string& text, float row, float col, const std::string& fontName,
                bool bold, bool italic, int size, long colour, long shadowColour, int shadowDepth,
                int restoreMode);

// A two-character name with an arrow above it, at (row, col) or, with neither, at the cursor.
void PrintVectorName(const std::string& name, long colour);
void PrintVectorName(const std::string& name, long colour, double row, double col);

// Moves picGraph2D(index) over the panel in cell units and clears it.
void PlaceGraphBox(int index, double row, double col, double widthCols, double heightLines);
// Prints at (x, y) of picGraph2D(index) in that box's own scale.
void PrintInGraphBox(int index, double x, double y, const std::string& text);
