#pragma once

// The five answer boxes picAnswer(1..5) of the problem screen: their layout over the lesson panel,
// a text cursor per box, their fonts, and the printer that writes answer texts into them (ordinary
// text, the answer-box symbol drawings and "^" superscript pairs). Every character and symbol
// advances a box's cursor by one 16-pixel cell, whatever the box's font.
//
// A problem: picAnswerSetParameters; gChoiceCount = 5 (or 4); ShowAnswerBoxes; gAnswerTextYOffset
// = -4 (or another offset); then AnswerLocate(i, 12, 55) and isPrintExponentExpression(i, text, 14)
// for each box.

#include <array>
#include <optional>
#include <string>

// The stored layout, written whole by picAnswerSetParameters and read by ShowAnswerBoxes.
struct AnswerBoxLayout {
  int layoutType = 0;    // 1 one column, 2 two columns (E under C), 3 two columns (E centred),
                         // 4 three boxes then two
  double row = 0;        // lesson-panel row of the top edge of the first line of boxes
  double col1 = 0;       // lesson-panel columns of the left edges of the box columns
  double col2 = 0;
  double col3 = 0;
  double widthCols = 0;  // width of every box in lesson-panel cells
  double heightPx = 0;   // height of every box in pixels
  double gapPx = 0;      // vertical gap between two lines of boxes in pixels
  std::string fontName;  // of the box texts ("TNR" stands for "Times New Roman")
  int fontSize = 0;
};

inline AnswerBoxLayout gAnswerBoxLayout;

inline int gChoiceCount = 0;        // boxes to prepare and show, 1..5; 0 = not set
inline int gAnswerTextYOffset = 0;  // pixels added to the y of every AnswerLocate
inline std::array<int, 6> gAnswerX{};  // the text cursor of box 1..5, in the box's pixels
inline std::array<int, 6> gAnswerY{};  // already holds gAnswerTextYOffset

// ---- layout and display ----------------------------------------------------------------------

// Stores the layout. Without a font name the boxes use "Courier New", without a size 20; the offset
// goes into gAnswerTextYOffset (0 when not given).
void picAnswerSetParameters(int layoutType, double row, double col1, double col2, double col3,
                            double widthCols, double heightPx, double gapPx,
                            const std::optional<std::string>& fontName = std::nullopt,
                            const std::optional<int>& fontSize = std::nullopt,
                            const std::optional<double>& textYOffset = std::nullopt);

// The form position in twips of a lesson-panel row's top edge (kind "R") or a column's left edge
// (kind "C"), either case.
double RowOrColumnInTwips(const std::string& kind, double value);

// Lays out all five boxes, then clears and shows boxes 1..gChoiceCount with their lettered disc at
// the left edge, and shows lblSelectBest.
void ShowAnswerBoxes();

// Puts the cursor of box index at (x, y + gAnswerTextYOffset), in the box's pixels.
void AnswerLocate(int index, int y, int x);

// "TNR" in any case means "Times New Roman".
void SetAnswerBoxFont(int index, const std::string& fontName, bool bold, int size);
// The box's ordinary font: "Courier New", bold, 20.
void SetAnswerFont(int index);
void SetAnswerFontSize(int index, int size);
void RestoreAnswerFontSize(int index);  // size 20

// ---- answer texts ------------------------------------------------------------------------------

// Prints at the box's cursor and leaves the cursor after the text.
void PrintInAnswerBox(int index, const std::string& text);
// The same output; gStayOnLine is 1 for the call.
void PrintInAnswerBoxSameLine(int index, const std::string& text);
// The printer itself: ordinary runs in the box's font, the answer-box symbol codes drawn.
void PrintAnswerText(int index, const std::string& text);
// A whole answer text in which "^" pairs mark superscripts (printed at the given size, 10..15). An
// odd number of "^" stops the program.
void isPrintExponentExpression(int index, const std::string& text, int size);
// Each character as a superscript in a cell of its own; the cursor stays on its line.
void PrintAnswerSuperscript(int index, const std::string& text, int size);
