// The lowest drawing layer of the explanation window: text runs and the explanation's own
// symbol glyphs in the content box, and the small print of superscripts and subscripts.

#include <initializer_list>
#include <vector>

#include "display/glyph_strokes.h"
#include "display/problem_screen.h"
#include "display/symbol_codes.h"
#include "display/text_tap.h"
#include "engine/explanation_text.h"
#include "engine/explanation_window.h"
#include "platform/picturebox.h"
#include "platform/wait.h"

namespace {

// The content box's usual size. ResetExpFontSize returns to it after each small character and
// after glyph 216.
constexpr int kExpFontSize = 20;

vb::PictureBox& Content() { return *Zel().picExpWindowScrolling; }



// Draws one symbol in the 16 by 25 cell whose top-left corner is (x, y); the numbers in each case
// are offsets inside that cell. Code 216 prints an O at size 12, raised 3 pixels, then goes back
// to size 20. Code 253 fills the square from (x+4, y+12) to (x+11, y+19). A code with no case
// stops the program.
void DrawGlyph(vb::PictureBox& box, int code, int x, int y) {
  Strokes g(box, x, y);
  switch (code) {
    case 127: g.Pen(2).Polyline({{1, 22}, {8, 6}, {15, 22}, {1, 22}}); break;
    case 129: g.Text("O", 0, 0).Pen(3).Line(4, 15, 12, 15); break;
    case 130: g.Rows(5, 13, {10, 11}); break;
    case 131: g.Pen(3).Line(1, 5, 13, 11).Line(1, 17, 13, 11).Line(1, 21, 13, 21); break;
    case 132: g.Pen(3).Line(1, 11, 13, 5).Line(1, 11, 13, 17).Line(1, 21, 13, 21); break;
    case 133: g.Pen(3).Polyline({{1, 10}, {4, 8}, {9, 22}, {15, 0}}); break;
    case 134: g.Rows(2, 14, {14, 15, 16}).Rows(7, 10, {8, 9, 10, 21, 22, 23}); break;
    case 141: g.Pen(3).Line(3, 11, 12, 19).Line(3, 19, 12, 11); break;
    case 157: g.Rows(5, 13, {10, 11}).Columns(6, 15, {8, 9}); break;
    case 169: g.Pen(3).Line(5, 4, 5, 24).Line(10, 4, 10, 24); break;
    case 170: g.Pen(3).Line(7, 7, 7, 21).Line(1, 21, 13, 21); break;
    case 191: g.Pen(3).Line(1, 12, 13, 12).Line(7, 5, 7, 21).Line(1, 21, 13, 21); break;
    case 216:
      SetExpFontSize(12);
      g.Text("O", 2, -3);
      ResetExpFontSize();
      break;
    case 217: g.Pen(3).Line(1, 21, 12, 5).Line(1, 21, 12, 21); break;
    case 219: g.Columns(6, 25, {7, 8, 9}); break;
    case 221: g.Pen(3).Line(12, 5, 2, 22).Line(1, 11, 13, 11).Line(1, 16, 13, 16); break;
    case 248: g.Rows(5, 9, {14, 15, 16, 17}); break;
    case 249:
      g.Rows(1, 15, {8, 9, 10}).Columns(10, 22, {3, 4, 5, 10, 11, 12});
      g.Rows(2, 7, {20, 21, 22}).Rows(9, 14, {20, 21, 22});
      break;
    case 253: box.FilledBox(x + 4, y + 12, x + 11, y + 19); break;
    case 255: g.Text(" ", 0, 0); break;
    default: vb::StopProgram("DrawExpText: no glyph for code " + std::to_string(code));
  }
}


// Sizes 11 and 13 print each character at the cursor, changing neither the font size nor the
// position. Other sizes move the character by the offset SmallCharPlacement gives for that size
// and character. Lowered text moves a further 0.7 row plus rowOffset down; raised text moves a 'p'
// 0.2 column right.
void PrintSmall(const char* caller, const std::string& text, int size, double rowOffset, bool lowered) {
  if (size < 10 || size > 15) vb::StopProgram(std::string(caller) + ": size " + std::to_string(size));
  // Empty text returns before the cursor is read or moved.
  if (text.empty()) return;
  GetExpRowColumn();
  // The start is kept because each placed character moves the cursor away from it.
  const double row0 = gExpRow, col0 = gExpColumn;
  const bool placed = size != 11 && size != 13;
  for (size_t i = 0; i < text.size(); ++i) {
    GetExpRowColumn();
    if (placed) {
      const SmallCharOffset at = SmallCharPlacement(size, text[i]);
      double row = gExpRow + at.row, col = gExpColumn + at.col;
      if (lowered) row = row + 0.7 + rowOffset;
      else if (text[i] == 'p') col += 0.2;
      SetExpFontSize(size);
      SetExpCursor(row, col);
    }
    PrintExpText(text.substr(i, 1));
    ResetExpFontSize();
    // The cursor goes back to the starting row, one column further for each character printed.
    // Text "ab" starting at column 5 ends at column 7.
    SetExpCursor(row0, col0 + static_cast<double>(i + 1));
  }
}

}  // namespace

// The erase covers 16 pixels per character, one pixel short at the end, from gExpY+4 for 25
// pixels. With gExpX 8 and three characters it covers x 8 to 55. Segments with code 0 are runs of
// ordinary characters drawn with TextOut. Any other segment is one symbol cell. Only the local x
// advances, so gExpX and gExpY stay as they were. The box refreshes after each segment, and empty
// text still refreshes once.
void DrawExpText(const std::string& text) {
  TextTapScope tap(TextSurface::Explanation, 0, text, kExplanation);
  vb::PictureBox& box = Content();
  const int n = vb::Len(text);
  if (n > 0) {
    // The erase stops one pixel short of the last cell's right edge.
    const int top = gExpY + 4;
    box.FillRect(gExpX, top, gExpX + 16 * n - 1, top + 25, box.BackColor());
  }
  int x = gExpX;
  const int y = gExpY;
  for (const GlyphSegment& s :
       CutIntoGlyphSegments(text, [](unsigned char c) { return DrawnBy(c, kExplanation); })) {
    if (s.code == 0) {
      box.TextOut(x, y, text.substr(s.first, s.length));
      x += 16 * static_cast<int>(s.length);
    } else {
      DrawGlyph(box, s.code, x, y);
      x += 16;
    }
    box.Refresh();
  }
  if (n == 0) box.Refresh();
}

void PrintExpSmall(const std::string& text, int size) {
  TextTapScope tap(TextSurface::Explanation, 0, text, kExplanation);
  PrintSmall("PrintExpSmall", text, size, 0, false);
}

// The same as PrintExpSmall, but lowered below the line for subscripts.
void PrintExpSmallShifted(const std::string& text, int size, double rowOffset) {
  TextTapScope tap(TextSurface::Explanation, 0, text, kExplanation);
  PrintSmall("PrintExpSmallShifted", text, size, rowOffset, true);
}

void SetExpFontSize(int size) { Content().SetFontSize(size); }

void ResetExpFontSize() { Content().SetFontSize(kExpFontSize); }
