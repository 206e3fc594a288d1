#pragma once

// The explanation window of the problem screen: a frame box (picExpWindowMain) inside the lesson
// panel that shows a content box (picExpWindowScrolling) which may be taller than the frame and
// scrolls inside it, an optional heading band above it and a scroll bar beside it. Explanation
// text is laid out on a grid of 16 x 25 pixel cells in the content box: column c at
// x = 8 + 16 (c - 1), row r at y = 4 + 25 (r - 1); rows and columns may be fractional.

#include <string>

// The cursor: pixels in the content box of the top-left corner of the next character's cell.
inline int gExpX = 0;
inline int gExpY = 0;
// The cursor as grid column and row, set by GetExpRowColumn.
inline float gExpColumn = 0;
inline float gExpRow = 0;

// Grid metrics that the mark-up printer reads; every layout sets them again.
inline int gExpCharWidth = 16;
inline int gExpLineHeight = 25;
inline int gExpLeftMargin = 8;

// Default text colour of the mark-up printer: the content box's colour after the last layout.
inline long gExpDefaultColor = 0;

// Wrap width in columns of the explanation printers; each problem module sets it before it
// writes (37 for most text, 25 beside a figure).
inline int gExpWrapWidth = 37;

// Layouts: 1 frame only; 2 frame with scroll bar; 3 heading, frame and scroll bar; 4 frame
// without content box (navigation buttons hidden, cursor kept); 5 heading and frame. The
// content box of layouts 2 and 3 holds contentLines + 1 lines; the heading holds headingLines.
// Any other layout changes no control but still resets the cursor and the metrics.
void SetupExplanationWindow(int layout, int contentLines, int headingLines);
void HideExplanationWindow();

// Moves the cursor to a grid cell (pixels rounded half to even).
void SetExpCursor(double row, double col);
// Sets gExpColumn and gExpRow from gExpX and gExpY.
void GetExpRowColumn();

// A filled bar (a fraction bar or a rule) from the left edge of colFrom to the right edge of
// colTo, starting at the middle of the row and thickness pixels thick. The cursor stays.
void DrawExpBar(double row, double colFrom, double colTo, long color, double thickness);

// Places picGraph over the lesson panel's cells (lesson grid) and clears it; the caller sets its
// scale and shows it.
void PlaceProblemGraph(double row, double col, double widthChars, double heightLines);
// Places picGraphExp over explanation cells of the content box; the caller does the rest.
void PlaceExplanationGraph(double row, double col, double widthChars, double heightLines);

// Copies a finished picture into the content box with its corner at (col - 1) x 16,
// (row - 1) x 25 (no margins): source 1 picGraph, 2 picGraph2D(1), 3 picGalleryImage(1). The
// source is switched to a pixel scale. drawFrame 1 adds a frame one pixel clear of the picture.
void CopyPictureToExplanation(int source, double row, double col, int drawFrame);

// Text at (x, y) in the figure box's own scale. fontSize, when given, applies to this text only.
void PrintInProblemGraph(double x, double y, const std::string& text);
void PrintInProblemGraph(double x, double y, const std::string& text, double fontSize);
void PrintInExplanationGraph(double x, double y, const std::string& text);

// Text-tap indexes of the figure boxes (picGraph2D(i) reports as i).
constexpr int kProblemGraphTapIndex = 0;
constexpr int kExplanationGraphTapIndex = -1;
