#pragma once

// The display mark-up, read the same way by every surface that prints it:
//   "~"             a double quote
//   "\" + letter    the following text in that colour (b c g k m r w y, z = the surface's default)
//   "^"             superscript on / off (each superscript character takes one cell)
//   carriage return a line break
//   blank           the only wrap point; a blank at a break is dropped, and so are the blanks
//                   that would start the continued text
// The engine cuts and places the text; the surface draws it and owns the cursor.

#include <string>
#include <vector>

namespace markup {

class Surface {
 public:
  virtual ~Surface() = default;
  // The cursor's column (1-based; fractional between cells).
  virtual float Column() = 0;
  // The column a NewLine() leaves the cursor in (1, or the hanging indent).
  virtual float LineStartColumn() = 0;
  virtual void NewLine() = 0;
  virtual void SetColour(long colour) = 0;
  // Draws ordinary text and symbol codes at the cursor without moving it.
  virtual void Draw(const std::string& text) = 0;
  // Prints one superscript character and moves the cursor one cell on.
  virtual void Superscript(const std::string& ch) = 0;
  virtual void Advance(int cells) = 0;
};

struct Options {
  double wrapWidth = 40;  // the last usable column
  long defaultColour = 0;
  bool stayOnLine = false;  // no final new line: the cursor stays after the text
};

struct ColourSegment {
  std::string text;
  long colour;
};

struct CaretPiece {
  std::string text;
  bool superscript;
};

// The colour of a letter of the mark-up (either case); anything else stops the program.
long ColourOfLetter(char letter, long defaultColour);
std::vector<ColourSegment> SplitColourSegments(const std::string& text, long defaultColour);
// Pieces of one line: runs of normal text, and every superscript character on its own.
std::vector<CaretPiece> SplitCaretPieces(const std::string& line);

// Prints marked-up text on the surface with word wrap.
void Print(const std::string& text, Surface& surface, const Options& options);

}  // namespace markup
