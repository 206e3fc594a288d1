#pragma once

// The mark-up printer of the lesson panel (the grammar is in markup.h) and its superscripts.

#include <string>

inline int gCustomWidthOn = 0;  // 1: lines wrap at gCustomWidth instead of gLineWidth
inline float gCustomWidth = 0;
inline int gIndentOn = 0;  // 1: every new line the printer makes starts at gIndentColumn
inline float gIndentColumn = 0;

// Prints at the cursor with word wrap; ends on a new line unless gStayOnLine is 1. Afterwards the
// panel's colour is gDefaultColor.
void PrintMarkup(const std::string& text);
void PrintMarkupSameLine(const std::string& text);
void PrintMarkupIndented(const std::string& text, float indentCol);
void PrintMarkupWidth(const std::string& text, int width);
void PrintMarkupIndentedWidth(const std::string& text, float indentCol, int width);
// PrintMarkup with lines of kNarrowWidth columns.
inline constexpr int kNarrowWidth = 38;
void PrintMarkupNarrow(const std::string& text);
// The rows that PrintMarkupWidth(text, width) fills when it starts at the beginning of a row.
int MarkupRowCount(const std::string& text, int width);

// Each character small and raised (or lowered) in a cell of its own; size 10..15. The cursor ends
// one cell per character further on the same line, and the panel's font size is 20 again.
void PrintSuperscript(const std::string& text, int size, double rowOffset = 0);
void PrintSubscript(const std::string& text, int size, double rowOffset = 0);

// The superscript codes turned into caret mark-up; neighbouring ones share one caret pair.
std::string ExpandSuperscriptChars(const std::string& s);
