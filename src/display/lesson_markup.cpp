/*
 * Connects the shared mark-up engine to the lesson panel. LessonSurface turns the engine's
 * requests for the column, a new line, drawing and advancing into moves of the shared pixel cursor
 * and calls to PrintAtCursor and PrintSuperscript. RowCounter runs the same engine without
 * drawing, only to count rows. The PrintMarkup variants set gStayOnLine, gIndentOn/gIndentColumn
 * or gCustomWidthOn/gCustomWidth around one PrintMarkup call, which reads these globals to build
 * the engine's options and the indented line start. PrintSmall places superscript and subscript
 * characters one cell at a time.
 */
#include "display/lesson_markup.h"

#include "display/glyph_strokes.h"
#include "display/lesson_glyphs.h"
#include "display/lesson_panel.h"
#include "display/markup.h"
#include "display/symbol_codes.h"
#include "display/text_tap.h"
#include "platform/picturebox.h"
#include "platform/wait.h"

namespace {

constexpr int kLessonFontSize = 20;
constexpr int kMarkupSuperscriptSize = 14;

// Pixel x where a new line starts: the left margin, or with the indent on, the indent column's
// cell. With the default metrics, column 5 gives 16 + 4 * 16 = 80.
int IndentedLineStartX() {
  return vb::CInt(static_cast<float>(gLeftMargin + gIndentOn * (gIndentColumn - 1) * gCellWidth));
}

class LessonSurface : public markup::Surface {
 public:
  // Draw, Advance and other writers move the pixel cursor, so the column is recomputed from it on
  // every call.
  float Column() override {
    UpdateRowCol();
    return gCurrentColumn;
  }
  // Turns the indented start x back into a column; for example, 80 gives (80 - 16) / 16 + 1 = 5.
  // With no indent the result is 1.
  float LineStartColumn() override {
    return static_cast<float>(static_cast<double>(IndentedLineStartX() - gLeftMargin) / gCellWidth + 1);
  }
  void NewLine() override {
    gCursorX = IndentedLineStartX();
    gCursorY += gLineHeight;
  }
  void SetColour(long colour) override { LessonPanel().ForeColor = colour; }
  void Draw(const std::string& text) override { PrintAtCursor(text); }
  // PrintSuperscript itself moves the cursor one cell per character, as the engine expects of
  // Superscript.
  void Superscript(const std::string& ch) override { PrintSuperscript(ch, kMarkupSuperscriptSize); }
  void Advance(int cells) override { gCursorX += cells * gCellWidth; }
};

// Follows the cursor's column as the lesson panel would, and counts the rows, drawing nothing.
class RowCounter : public markup::Surface {
 public:
  float Column() override { return column_; }
  float LineStartColumn() override { return 1; }
  // Each new line counts one row. markup::Print ends with a NewLine unless stayOnLine is set, so a
  // text that fits on one line counts 1.
  void NewLine() override {
    column_ = 1;
    ++rows_;
  }
  void SetColour(long) override {}
  void Draw(const std::string&) override {}
  // One cell per character, the same advance that PrintSmall gives on the panel.
  void Superscript(const std::string& ch) override { column_ += static_cast<float>(ch.size()); }
  void Advance(int cells) override { column_ += static_cast<float>(cells); }
  int Rows() const { return rows_; }

 private:
  float column_ = 1;
  int rows_ = 0;
};

// Shared by both small printers. A size outside 10..15 stops the program, with the caller's name
// in the message. Each character is moved to its offset and drawn, and then the cursor is put back
// on the starting row, one cell past the previous character. For example, starting at row 3,
// column 5, three characters leave the cursor at column 8.
void PrintSmall(const char* caller, const std::string& text, int size, double rowOffset, bool lowered) {
  if (size < 10 || size > 15) vb::StopProgram(std::string(caller) + ": size " + std::to_string(size));
  if (text.empty()) return;
  vb::PictureBox& panel = LessonPanel();
  UpdateRowCol();
  const double row0 = gCurrentRow, col0 = gCurrentColumn;
  for (size_t i = 0; i < text.size(); ++i) {
    // The cursor is back on the grid here, so the current row and column are those of this
    // character's own cell.
    UpdateRowCol();
    panel.SetFontSize(size);
    SmallCharOffset at = SmallCharPlacement(size, text[i]);
    // Subscripts drop by 0.7 rows; a superscript p moves a fifth of a cell to the right.
    if (lowered) at.row += 0.7;
    else if (text[i] == 'p') at.col += 0.2;
    Locate(gCurrentRow + at.row + rowOffset, gCurrentColumn + at.col);
    // Drawn in place: the cursor is put back on the grid right after.
    PrintAtCursor(text.substr(i, 1));
    // Size 20 is restored before the next character sets its own size.
    panel.SetFontSize(kLessonFontSize);
    Locate(row0, col0 + static_cast<double>(i + 1));
  }
}

}  // namespace

void PrintMarkup(const std::string& text) {
  const TextTapScope tap(TextSurface::LessonPanel, 0, text, kLessonPanel);
  LessonSurface surface;
  markup::Options options;
  // The custom width replaces the panel's line width only while gCustomWidthOn is 1.
  options.wrapWidth = gCustomWidthOn == 1 ? gCustomWidth : gLineWidth;
  options.defaultColour = gDefaultColor;
  options.stayOnLine = gStayOnLine != 0;
  markup::Print(text, surface, options);
}

void PrintMarkupSameLine(const std::string& text) {
  const TextTapScope tap(TextSurface::LessonPanel, 0, text, kLessonPanel);
  // The previous setting is put back afterwards, so a caller that is already in same-line mode
  // stays in it.
  const int saved = gStayOnLine;
  gStayOnLine = 1;
  PrintMarkup(text);
  gStayOnLine = saved;
}

void PrintMarkupIndented(const std::string& text, float indentCol) {
  const TextTapScope tap(TextSurface::LessonPanel, 0, text, kLessonPanel);
  gIndentOn = 1;
  gIndentColumn = indentCol;
  PrintMarkup(text);
  // Afterwards the indent is dropped and the cursor returns to the left margin of its current row,
  // whatever column the text ended in.
  gIndentOn = 0;
  gCursorX = gLeftMargin;
}

void PrintMarkupWidth(const std::string& text, int width) {
  const TextTapScope tap(TextSurface::LessonPanel, 0, text, kLessonPanel);
  gCustomWidthOn = 1;
  gCustomWidth = static_cast<float>(width);
  PrintMarkup(text);
  // Later calls wrap at gLineWidth again.
  gCustomWidthOn = 0;
}

void PrintMarkupIndentedWidth(const std::string& text, float indentCol, int width) {
  const TextTapScope tap(TextSurface::LessonPanel, 0, text, kLessonPanel);
  gCustomWidthOn = 1;
  gCustomWidth = static_cast<float>(width);
  PrintMarkupIndented(text, indentCol);
  gCustomWidthOn = 0;
}

void PrintMarkupNarrow(const std::string& text) {
  const TextTapScope tap(TextSurface::LessonPanel, 0, text, kLessonPanel);
  PrintMarkupWidth(text, kNarrowWidth);
}

// Runs the engine with the default colour 0 and without stayOnLine, so the final NewLine is
// counted too. For example, "a\rb" gives 2 rows when both parts fit.
int MarkupRowCount(const std::string& text, int width) {
  RowCounter counter;
  markup::Options options;
  options.wrapWidth = width;
  markup::Print(text, counter, options);
  return counter.Rows();
}

void PrintSuperscript(const std::string& text, int size, double rowOffset) {
  // Reported in caret form, as the mark-up would have written it.
  const TextTapScope tap(TextSurface::LessonPanel, 0, "^" + text + "^", kLessonPanel);
  PrintSmall("PrintSuperscript", text, size, rowOffset, false);
}

void PrintSubscript(const std::string& text, int size, double rowOffset) {
  const TextTapScope tap(TextSurface::LessonPanel, 0, text, kLessonPanel);
  PrintSmall("PrintSubscript", text, size, rowOffset, true);
}

// Each character whose SymbolCode entry has a caret form is replaced by that form. Removing every
// ^^ afterwards merges neighbours; for example, forms ^2^ and ^3^ side by side become ^23^. A ^^
// already present in s is removed as well.
std::string ExpandSuperscriptChars(const std::string& s) {
  std::string out;
  out.reserve(s.size() * 3);
  for (const char ch : s) {
    const SymbolCode* code = FindSymbolCode(static_cast<unsigned char>(ch));
    if (code && code->caretForm)
      out += code->caretForm;
    else
      out += ch;
  }
  return vb::Replace(out, "^^", "");
}
