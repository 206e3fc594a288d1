/*
 * Draws strings on the lesson panel, one gCellWidth cell per byte. Ordinary runs go out in the
 * panel's font. Each code that IsLessonPanelCode picks goes to DrawGlyph, which draws it with pen
 * strokes through a Strokes builder or, for a few codes, has BlitGlyph copy a 16 x 25 cell from a
 * glyph chart picture. PrintAtCursor reads the shared cursor gCursorX/gCursorY but never moves it,
 * so its callers advance it. DrawCellLine uses the same row and column grid as Locate.
 */
#include "display/lesson_glyphs.h"

#include <initializer_list>
#include <vector>

#include "assets/picture_holders.h"
#include "display/glyph_strokes.h"
#include "display/lesson_panel.h"
#include "display/symbol_codes.h"
#include "platform/picturebox.h"
#include "platform/wait.h"

namespace {

// Fill colour of the erase rectangle; in the panel's BGR colour values 0xFF0000 is blue.
constexpr long kPanelBlue = 0xFF0000;
// Index into picGallery of the picture that holds the glyph chart.
constexpr int kGlyphChartIndex = 19;
// Top pixel row of the chart's first band; the second and third bands lie 25 and 50 pixels lower.
constexpr int kBand1Top = 200;



// Draws one code in the cell whose top-left corner is (x, y). The Strokes object g places every
// stroke relative to that corner and sets the pen back to width 1 when the switch is left, so any
// case may widen the pen without restoring it.
void DrawGlyph(vb::PictureBox& panel, int code, int x, int y) {
  Strokes g(panel, x, y);
  switch (code) {
    case 127: g.Pen(2).Polyline({{2, 22}, {8, 7}, {14, 22}, {2, 22}}); break;
    case 129: g.Text("0", 0, 0).Pen(3).Line(4, 14, 12, 14); break;
    case 130: g.Rows(5, 13, {10, 11}); break;
    case 131: g.Pen(3).Line(1, 5, 13, 11).Line(1, 17, 13, 11).Line(1, 21, 13, 21); break;
    case 132: g.Pen(3).Line(1, 11, 13, 5).Line(1, 11, 13, 17).Line(1, 21, 13, 21); break;
    case 133: g.Pen(3).Polyline({{1, 10}, {4, 8}, {9, 22}, {15, 0}}); break;
    case 134: g.Rows(2, 14, {14, 15, 16}).Rows(7, 10, {8, 9, 10, 21, 22, 23}); break;
    case 141: g.Pen(3).Line(3, 11, 12, 19).Line(3, 19, 12, 11); break;
    case 157: g.Rows(5, 13, {10, 11}).Line(8, 6, 8, 15).Line(9, 6, 9, 15); break;
    case 161:
      g.Pen(2);
      panel.PSet(x + 8, y + 15);
      panel.Circle(x + 8, y + 15, 6);
      break;
    case 162: case 163: case 164: case 165: case 166: case 167: case 176: {
      static constexpr char kLetters[] = "abcdeo";
      // Codes 162..167 take the letters a, b, c, d, e, o in order; for example, 165 gives
      // kLetters[3] = 'd', and 176 takes 'p'. The line at y + 3 is a bar over the letter.
      const char letter[2] = {code == 176 ? 'p' : kLetters[code - 162], '\0'};
      g.Text(letter, 0, 0).Pen(3).Line(0, 3, 15, 3);
      break;
    }
    case 168: g.Text("~", 0, -6).Pen(2).Line(1, 16, 13, 16).Line(1, 20, 13, 20); break;
    case 169: g.Pen(3).Line(5, 4, 5, 24).Line(10, 4, 10, 24); break;
    case 170: g.Pen(3).Line(7, 7, 7, 21).Line(1, 21, 13, 21); break;
    case 171:
      g.Pen(2).Polyline({{7, 8}, {14, 8}, {9, 22}, {2, 22}, {7, 8}});
      g.Pen(1).Line(6, 7, 14, 7).Line(2, 22, 11, 22);
      break;
    case 173:
      g.Pen(2);
      panel.Box(x + 4, y + 8, x + 12, y + 22);
      break;
    case 174:
      g.Pen(2).Polyline({{5, 11}, {11, 11}, {14, 22}, {2, 22}, {5, 11}});
      g.Pen(1).Line(5, 10, 11, 10);
      break;
    case 177: g.Text("~", 0, 0); break;
    case 191: g.Pen(3).Line(1, 12, 13, 12).Line(7, 5, 7, 21).Line(1, 21, 13, 21); break;
    case 216:
      // Goes back to size 20, the size the lesson printers use, not to whatever size the panel had
      // before.
      panel.SetFontSize(14);
      g.Text("o", 2, -3);
      panel.SetFontSize(20);
      break;
    case 217: g.Pen(3).Line(1, 21, 12, 5).Line(1, 21, 12, 21); break;
    case 219: g.Line(7, 5, 7, 26).Line(8, 5, 8, 26).Line(9, 5, 9, 26); break;
    case 221: g.Pen(3).Line(11, 5, 3, 22).Line(1, 11, 13, 11).Line(1, 16, 13, 16); break;
    case 248: g.Rows(5, 9, {14, 15, 16, 17}); break;
    case 253: panel.FilledBox(x + 4, y + 12, x + 11, y + 19); break;
    case 255: g.Text(" ", 0, 0); break;
    // These codes are copied from the glyph chart instead of being stroked.
    case 135: case 136: case 218: case 226: case 230: case 231: case 249:
      BlitGlyph(code, x, y, 1);
      break;
    // A code that IsLessonPanelCode accepts but that has no case here ends the program.
    default: vb::StopProgram("PrintAtCursor: no glyph for code " + std::to_string(code));
  }
}

}  // namespace

void PrintAtCursor(const std::string& text) {
  vb::PictureBox& panel = LessonPanel();
  const int n = static_cast<int>(text.size());
  // The cells are cleared first so that new text does not mix with old. The rectangle starts 4
  // pixels below the cursor, where BlitGlyph also puts chart cells, and spans n cells; with the
  // default width, 3 bytes wipe 48 pixels.
  if (gSkipErase != 1 && n > 0) {
    const int top = gCursorY + 4;
    panel.FillRect(gCursorX, top, gCursorX + n * gCellWidth, top + gLineHeight, kPanelBlue);
  }
  int x = gCursorX;
  const int y = gCursorY;
  // x moves only locally: a run moves it by its byte count in cells, and a drawn code moves it by
  // one cell.
  for (const GlyphSegment& s : CutIntoGlyphSegments(text, IsLessonPanelCode)) {
    if (s.code == 0) {
      panel.TextOut(x, y, text.substr(s.first, s.length));
      x += static_cast<int>(s.length) * gCellWidth;
    } else {
      DrawGlyph(panel, s.code, x, y);
      x += gCellWidth;
    }
    // Refreshing after each segment shows the text piece by piece as it is drawn.
    panel.Refresh();
  }
}

void BlitGlyph(int code, int x, int y, int target) {
  // A code outside 127..255, or any target other than 1, ends the program.
  if (code < 127 || code > 255) vb::StopProgram("BlitGlyph: code " + std::to_string(code));
  if (target != 1) vb::StopProgram("BlitGlyph: target " + std::to_string(target));
  const int bandTop = kBand1Top;
  int sx, sy;
  // The chart holds three bands of 43 codes each (127..169, 170..212, 213..255), 16 pixels per
  // code starting at x = 20. For example, code 218 gives sx = 5 * 16 + 20 = 100 and sy = 250.
  if (code <= 169) {
    sx = (code - 127) * 16 + 20, sy = bandTop;
  } else if (code <= 212) {
    sx = (code - 170) * 16 + 20, sy = bandTop + 25;
  } else {
    sx = (code - 213) * 16 + 20, sy = bandTop + 50;
  }
  // Code 249 is copied from one pixel lower in its band.
  if (code == 249) sy += 1;
  const vb::PictureBox* chart = frmHoldPictures::Get().picGallery[kGlyphChartIndex];
  vb::PictureBox::BitBlt(&LessonPanel(), x, y + 4, 16, 25, chart, sx, sy);
}

void DrawCellLine(double row1, double col1, double row2, double col2, double width, long colour) {
  // These are cell centres on the Locate grid. With the default metrics, column 1 lies at x = 24
  // and row 2 at y = 17.5.
  const auto centreX = [](double col) { return (col - 1) * gCellWidth + gLeftMargin + gCellWidth / 2.0; };
  const auto centreY = [](double row) { return (row - 2) * gLineHeight + gTopMargin + gLineHeight / 2.0; };
  vb::PictureBox& panel = LessonPanel();
  // The pen is changed only for a width above 1, and then set back to 1, so a width of 1 or less
  // draws with whatever pen the panel already has.
  if (width > 1) panel.DrawWidth = vb::CInt(width);
  panel.Line(centreX(col1), centreY(row1), centreX(col2), centreY(row2), colour);
  if (width > 1) panel.DrawWidth = 1;
}
