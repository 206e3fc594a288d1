/*
 * Holds the lesson panel's text cursor and its plain printing. Locate and UpdateRowCol convert
 * between grid cells and the shared pixel cursor. The PrintPlain family cuts text at carriage
 * returns and at gLineWidth and hands each piece to PrintAtCursor; because PrintAtCursor does not
 * move the cursor, the pieces are moved here. The colour setters also change gDefaultColor, which
 * the mark-up printer falls back to.
 */
#include "display/lesson_panel.h"

#include <algorithm>

#include "display/lesson_glyphs.h"
#include "display/problem_screen.h"
#include "display/text_tap.h"
#include "platform/cp1252.h"
#include "platform/picturebox.h"

namespace {

constexpr long kWhite = 0xFFFFFF;
constexpr int kLessonFontSize = 20;

void NewLine() {
  gCursorX = gLeftMargin;
  gCursorY += gLineHeight;
}

// One line's worth of text without carriage returns, hard-wrapped at gLineWidth.
void PrintPlainPiece(std::string text) {
  // Example with gLineWidth 40: from column 35 there is room for 6 characters, so a 10-character
  // text prints 6, breaks the line and prints the last 4 from column 1.
  UpdateRowCol();
  double c = gCurrentColumn;
  const int w = gLineWidth;
  while (vb::Len(text) > w - c + 1) {
    // A cursor beyond the line leaves no room here at all: the text starts on the next line.
    const int n = std::max(0, vb::CInt(w - c + 1));
    PrintAtCursor(vb::Left(text, n));
    text = vb::Mid(text, n + 1);
    NewLine();
    c = 1;
  }
  PrintAtCursor(text);
  // With gStayOnLine set, the cursor only moves past the text, so in that mode a carriage return
  // in PrintPlain gives no line break either.
  if (gStayOnLine != 0)
    gCursorX += vb::Len(text) * gCellWidth;
  else
    NewLine();
}

}  // namespace

vb::PictureBox& LessonPanel() { return *Zel().pnlLesson; }

// Row 2 is the top row, at gTopMargin. For example, Locate(3, 5) gives x = 16 + 4 * 16 = 80 and y
// = 5 + 25 = 30.
void Locate(double row, double col) {
  gCursorX = vb::CInt(gLeftMargin + (col - 1) * gCellWidth);
  gCursorY = vb::CInt(gTopMargin + (row - 2) * gLineHeight);
}

void UpdateRowCol() {
  // The inverse of Locate. A cursor between cells gives a fraction; for example, x = 88 is column
  // 5.5.
  gCurrentColumn = static_cast<float>(static_cast<double>(gCursorX - gLeftMargin) / gCellWidth + 1);
  gCurrentRow = static_cast<float>(static_cast<double>(gCursorY - gTopMargin) / gLineHeight + 2);
}

void PrintPlain() {
  const TextTapScope tap(TextSurface::LessonPanel, 0, std::string(), kLessonPanel);
  NewLine();
}

void PrintPlain(const std::string& text) {
  const TextTapScope tap(TextSurface::LessonPanel, 0, text, kLessonPanel);
  // Each carriage return ends a piece, and outside same-line mode every piece ends with a new
  // line, so a trailing carriage return adds one empty line.
  size_t from = 0;
  for (size_t cr; (cr = text.find('\r', from)) != std::string::npos; from = cr + 1)
    PrintPlainPiece(text.substr(from, cr - from));
  PrintPlainPiece(text.substr(from));
}

void PrintPlainSameLine(const std::string& text) {
  const TextTapScope tap(TextSurface::LessonPanel, 0, text, kLessonPanel);
  const int saved = gStayOnLine;
  gStayOnLine = 1;
  PrintPlain(text);
  gStayOnLine = saved;
}

void NewLines() { PrintPlain(std::string()); }

void NewLines(double n) {
  gCursorX = gLeftMargin;
  // Fractions of a line are allowed. For example, from y = 30, n = 0.5 gives 42.5, which rounds to
  // 42.
  gCursorY = vb::CInt(gCursorY + n * gLineHeight);
}

void SetLessonFont(const std::string& fontName, bool bold, int size) {
  vb::PictureBox& panel = LessonPanel();
  panel.SetFontName(Cp1252ToQString(fontName));
  panel.SetFontBold(bold);
  panel.SetFontSize(size);
  panel.SetFontItalic(false);
  panel.SetFontUnderline(false);
  panel.SetFontStrikethru(false);
}

void SetLessonColor(long colour) {
  LessonPanel().ForeColor = colour;
  // The default colour follows, so \z and the colour restored after each PrintMarkup are this one.
  gDefaultColor = colour;
}

void SetLessonFontSize(int size) { LessonPanel().SetFontSize(size); }

void RestoreLessonFontSize() { LessonPanel().SetFontSize(kLessonFontSize); }

void SetDefaultLessonFont() {
  vb::PictureBox& panel = LessonPanel();
  panel.SetFontName("Courier New");
  panel.SetFontBold(true);
  panel.SetFontItalic(false);
  panel.SetFontSize(kLessonFontSize);
  panel.ForeColor = kWhite;
  panel.SetFontUnderline(false);
  panel.SetFontStrikethru(false);
  gDefaultColor = kWhite;
}
