/*
 * Draws the two figures of a truth-table problem into a caller's picture box. Each figure first
 * sets its own scale, pen, font and colours on that box, then draws its rules and texts. Every
 * text goes through PrintAt, which reports it to the text tap before printing it at a given point
 * in the figure's scale.
 */
#include "assets/truth_table_figure.h"

#include "display/box_printers.h"
#include "display/text_tap.h"
#include "platform/picturebox.h"

namespace {

constexpr long kBlack = 0;
constexpr long kWhite = 0xFFFFFF;
constexpr long kRed = 0x0000FF;
constexpr long kLightYellow = 0xC0FFFF;
const std::string kImpliesCode = "\x88";

// The tap scope lasts for the print, so each label is reported as a figure-box text under tapIndex
// while it is drawn.
void PrintAt(vb::PictureBox& box, int tapIndex, double x, double y, const std::string& text) {
  const TextTapScope tap(TextSurface::FigureBox, tapIndex, text, kOrdinaryFont);
  box.CurrentX = x;
  box.CurrentY = y;
  box.Print(text);
}

}  // namespace

// Four rows of height 2 (p, q, r, s from the top) and, right of a label column closed by a
// double rule, one column of width 1 per case.
void DrawTruthTableFigure(vb::PictureBox& box, int tapIndex) {
  box.SetBackColor(kWhite);
  box.ForeColor = kBlack;
  // The table spans 0..9 across and 0..8 upward, with half a unit of margin all round; y grows
  // upward, so row p is the band from 6 to 8.
  box.Scale(-0.5, 8.5, 9.5, -0.5);
  box.DrawWidth = 2;
  box.SetFont("MS Sans Serif", 9.75, true);

  for (const double y : {2.0, 4.0, 6.0}) box.Line(0, y, 9, y);
  // Two close verticals at 0.9 and 1 make the double rule that closes the label column.
  box.Line(0.9, 8, 0.9, 0);
  box.Line(1, 8, 1, 0);
  box.Box(0, 8, 9, 0);
  for (int x = 2; x <= 8; ++x) box.Line(x, 8, x, 0);

  PrintAt(box, tapIndex, 0.2, 7.7, "p");
  PrintAt(box, tapIndex, 0.2, 5.7, "q");
  PrintAt(box, tapIndex, 0.2, 3.7, "r");
  PrintAt(box, tapIndex, 0.2, 1.7, "s");
  for (int k = 1; k <= 8; ++k) {
    const double x = k + 0.3;
    // Case k fills the column from k to k+1. For k = 3, each row prints the third letter of its
    // case string at x 3.3.
    PrintAt(box, tapIndex, x, 7.6, kTruthCasesP.substr(k - 1, 1));
    PrintAt(box, tapIndex, x, 5.6, kTruthCasesQ.substr(k - 1, 1));
    PrintAt(box, tapIndex, x, 3.6, kTruthCasesR.substr(k - 1, 1));
  }
  box.ForeColor = kRed;
  for (int k = 1; k <= 8; ++k) PrintAt(box, tapIndex, k + 0.3, 1.6, "?");
}

void DrawSymbolLegend(vb::PictureBox& box, int tapIndex) {
  box.Scale(0, 0, 21, -20);
  box.DrawWidth = 2;
  box.FillStyle = 1;
  box.SetFont("Arial", 10, true);
  box.SetBackColor(kLightYellow);
  box.ForeColor = kBlack;

  box.Line(0, -5.5, 21, -5.5);
  PrintAt(box, tapIndex, 2.5, -1, "EXPLANATION");
  PrintAt(box, tapIndex, 2.5, -3, "OF SYMBOLS");
  PrintAt(box, tapIndex, 4, -7, "v");
  PrintAt(box, tapIndex, 4, -10.5, "^");
  box.SetFontSize(14);
  PrintAt(box, tapIndex, 4, -14, "'");
  // The symbol printer draws this code at size 14 and then puts the box's size back, so the labels
  // below set their own size of 9.
  PrintSymbolsAt(&box, kImpliesCode, 3.5, -16.5, kBlack, 14.0);
  box.SetFontSize(9);
  PrintAt(box, tapIndex, 11, -7, "OR");
  PrintAt(box, tapIndex, 11, -10.5, "AND");
  PrintAt(box, tapIndex, 11, -14, "NOT");
  PrintAt(box, tapIndex, 11, -17.5, "IMPLIES");
}
