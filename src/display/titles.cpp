/*
 * Draws headings, arrowed vector names and figure text over the lesson panel. PrintTitle sets a
 * font, works out a pixel position from cell coordinates (or centres the text), then draws shadow
 * layers and the text, handling caret superscripts one character at a time. It finishes by
 * restoring the default lesson font. Each printing entry opens its TextTapScope before any check,
 * so a listener sees the text even when a check then stops the program.
 */
#include "display/titles.h"

#include "display/lesson_glyphs.h"
#include "display/lesson_panel.h"
#include "display/problem_screen.h"
#include "display/routines.h"
#include "display/text_tap.h"
#include "platform/controls.h"
#include "platform/cp1252.h"
#include "platform/picturebox.h"
#include "platform/screen.h"
#include "platform/wait.h"

namespace {

void DrawVectorName(const std::string& name, long colour, double row, double col) {
  const long noted = LessonPanel().ForeColor;
  SetLessonColor(colour);
  // Three strokes in cell units make the arrow: a shaft 0.6 of a line above the text, from 0.4 of
  // a cell left to 1.25 right, and two barbs meeting at 1.3 cells.
  DrawCellLine(row - 0.6, col - 0.4, row - 0.6, col + 1.25, 3, colour);
  DrawCellLine(row - 0.85, col + 0.9, row - 0.6, col + 1.3, 3, colour);
  DrawCellLine(row - 0.35, col + 0.9, row - 0.6, col + 1.3, 3, colour);
  Locate(row, col);
  gSkipErase = 1;
  PrintPlainSameLine(name);
  gSkipErase = 0;
  SetLessonColor(noted);
}

void CheckVectorName(const std::string& name) {
  if (name.size() != 2) vb::StopProgram("PrintVectorName: the name must have two characters");
}

vb::PictureBox& GraphBox(int index) {
  // Only boxes 1..5 exist, since slot 0 of the array is unused; any other index stops the program
  // before the array is read.
  if (index < 1 || index > 5) vb::StopProgram("picGraph2D index " + std::to_string(index));
  return *Zel().picGraph2D[index];
}

}  // namespace

void PrintTitle(int target, const std::string& text, float row, float col, const std::string& fontName,
                bool bold, bool italic, int size, long colour, long shadowColour, int shadowDepth,
                int restoreMode) {
  const TextTapScope tap(TextSurface::LessonPanel, 0, text, kOrdinaryFont);
  if (target != 0) vb::StopProgram("PrintTitle: target " + std::to_string(target));
  if (restoreMode != 0) vb::StopProgram("PrintTitle: restore mode " + std::to_string(restoreMode));
  const int sizeNormal = size;
  // Raised characters use two thirds of the size and a raised point four fifths of it. Size 18
  // gives 12 and 14, because CInt rounds 11.88 and 14.4.
  const int sizeRaised = vb::CInt(size * 0.66);
  const int sizeRaisedPoint = vb::CInt(size * 0.8);
  vb::PictureBox& panel = LessonPanel();
  if ((col != -1 && (col < 1 || col > 40)) || shadowDepth < 0 || shadowDepth > 3)
    vb::StopProgram("PrintTitle: column or shadow depth out of range");

  panel.SetFontName(Cp1252ToQString(fontName.empty() ? std::string("Times New Roman") : fontName));
  panel.SetFontBold(bold);
  panel.SetFontItalic(italic);
  panel.SetFontSize(sizeNormal);

  const bool carets = text.find('^') != std::string::npos;
  // Column 1 sits at the left margin and row 2 at the top margin, so row 3, column 5 lands one
  // line height down and four cell widths across.
  int x = vb::CInt((col - 1) * gCellWidth + gLeftMargin);
  const int y = vb::CInt((row - 2) * gLineHeight + gTopMargin);
  if (col == -1) {
    if (!carets)
      x = vb::CInt((panel.ScaleWidth() - panel.TextWidth(text)) / 2);
    else  // one cell right of the centre of the caret-free text, as the headings always stood
      x = gCellWidth + vb::CInt((panel.ScaleWidth() - panel.TextWidth(StripChars(text, "^"))) / 2);
  }

  // Pass i draws i steps left and i steps down, and every pass before the last uses shadowColour.
  // With shadowDepth 2, the shadows fall at (x, y) and (x-1, y+1), and the coloured text at (x-2,
  // y+2) covers them.
  for (int i = 0; i <= shadowDepth; ++i) {
    panel.ForeColor = i < shadowDepth ? shadowColour : colour;
    panel.CurrentX = x - i;
    panel.CurrentY = y + i;
    if (!carets) {
      panel.PrintSameLine(text);
      continue;
    }
    bool raised = false;
    double runX = x - i;
    for (const char ch : text) {
      if (ch == '^') {
        raised = !raised;
        continue;
      }
      panel.SetFontSize(!raised ? sizeNormal : ch == '.' ? sizeRaisedPoint : sizeRaised);
      const std::string one(1, ch);
      panel.CurrentX = runX;
      panel.CurrentY = y + i;
      panel.PrintSameLine(one);
      // Each character advances runX by its own width at the size it was printed in, rounded by
      // CInt, so in "x^2^" the smaller 2 follows x directly.
      runX = vb::CInt(runX + panel.TextWidth(one));
    }
  }
  SetDefaultLessonFont();
}

void PrintVectorName(const std::string& name, long colour) {
  const TextTapScope tap(TextSurface::LessonPanel, 0, name, kLessonPanel);
  CheckVectorName(name);
  UpdateRowCol();
  DrawVectorName(name, colour, gCurrentRow, gCurrentColumn);
}

void PrintVectorName(const std::string& name, long colour, double row, double col) {
  const TextTapScope tap(TextSurface::LessonPanel, 0, name, kLessonPanel);
  CheckVectorName(name);
  DrawVectorName(name, colour, row, col);
}

void PlaceGraphBox(int index, double row, double col, double widthCols, double heightLines) {
  vb::PictureBox& box = GraphBox(index);
  const QWidget* panel = Zel().pnlLesson;
  const double tpx = vb::TwipsPerPixelX(), tpy = vb::TwipsPerPixelY();
  // Cells become twips. The box's left is the panel's left plus col + 1 cell widths, so col 2
  // starts three cells in; its top uses the same row offset as PrintTitle.
  const double left = vb::LeftOf(panel) + (col + 1) * gCellWidth * tpx;
  const double top = vb::TopOf(panel) + ((row - 2) * gLineHeight + gTopMargin) * tpy;
  vb::Move(&box, left, top, widthCols * gCellWidth * tpx, heightLines * gLineHeight * tpy);
  box.Cls();
  box.Refresh();
}

void PrintInGraphBox(int index, double x, double y, const std::string& text) {
  const TextTapScope tap(TextSurface::FigureBox, index, text, kOrdinaryFont);
  vb::PictureBox& box = GraphBox(index);
  box.CurrentX = x;
  box.CurrentY = y;
  box.Print(text);
}
