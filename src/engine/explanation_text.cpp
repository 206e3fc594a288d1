/*
 * Prints into the explanation content box by moving the cursor gExpX, gExpY. The plain printers
 * wrap with DrawWrappedLines and draw with DrawExpText, then move the cursor themselves, since
 * DrawExpText leaves it where it is. The mark-up printer passes markup::Print an
 * ExplanationSurface, whose callbacks move the same cursor, and options built from the gExp flags.
 * The variants set a flag, call the printer and put the flag back, so each flag holds for one call
 * only. SplitTextIntoLines fills gExpLines for callers that print line by line.
 */
#include "engine/explanation_text.h"

#include <algorithm>

#include "display/markup.h"
#include "display/problem_screen.h"
#include "display/text_tap.h"
#include "engine/explanation_window.h"
#include "platform/picturebox.h"
#include "platform/wait.h"

namespace {

// The font size PrintExpSmall gets for superscripts found in mark-up.
constexpr int kMarkupSuperscriptSize = 14;

// The plain new line always returns to x 8 and steps 25 pixels. ExplanationSurface::NewLine
// instead uses the indent and gExpLineHeight.
void PlainNewLine() {
  gExpX = 8;
  gExpY += 25;
}

// Draws the lines that the wrap width forces and returns what is left for the last line. The
// width counts from the text's start, whatever the cursor's column.
std::string DrawWrappedLines(std::string s) {
  const int w = gExpWrapWidth;
  while (vb::Len(s) > w) {
    int blank = 0;
    // Looks from position w back to 1 for the last blank, with 1-based positions. For w 10 and
    // "one two three", the blank is found at 8: "one two" is drawn and "three" is kept.
    for (int i = w; i >= 1; --i) {
      if (s[i - 1] == ' ') {
        blank = i;
        break;
      }
    }
    if (blank > 0) {
      DrawExpText(vb::Left(s, blank - 1));
      s = vb::Mid(s, blank + 1);
    } else {  // no blank to break at: a word longer than the line is broken at the width
      // At least one character is cut, so a width of zero or less still shortens the text and the
      // loop ends.
      const int cut = std::max(1, w);
      DrawExpText(vb::Left(s, cut));
      s = vb::Mid(s, cut + 1);
    }
    PlainNewLine();
  }
  return s;
}

// With indenting off, this is gExpLeftMargin. With indent column 5, a character width of 16 and
// margin 8, it is (5-1)*16+8 = 72.
int NewLineX() {
  return vb::CInt(static_cast<float>((gExpIndentColumn - 1) * gExpCharWidth * gExpIndentOn + gExpLeftMargin));
}

class ExplanationSurface : public markup::Surface {
 public:
  float Column() override {
    GetExpRowColumn();
    return gExpColumn;
  }
  // Turns NewLineX back into a column in 16-pixel cells, from x 8: 72 gives (72-8)/16+1 = 5.
  float LineStartColumn() override { return static_cast<float>((NewLineX() - 8) / 16.0 + 1); }
  void NewLine() override {
    gExpX = NewLineX();
    gExpY += gExpLineHeight;
  }
  void SetColour(long colour) override { Zel().picExpWindowScrolling->ForeColor = colour; }
  void Draw(const std::string& text) override { DrawExpText(text); }
  void Superscript(const std::string& ch) override { PrintExpSmall(ch, kMarkupSuperscriptSize); }
  void Advance(int cells) override { gExpX += cells * gExpCharWidth; }
};

}  // namespace

void PrintExpLine() { PlainNewLine(); }

void PrintExpLine(const std::string& text) {
  TextTapScope tap(TextSurface::Explanation, 0, text, kExplanation);
  DrawExpText(DrawWrappedLines(text));
  PlainNewLine();
}

void PrintExpText() { PlainNewLine(); }

void PrintExpText(const std::string& text) {
  TextTapScope tap(TextSurface::Explanation, 0, text, kExplanation);
  const std::string rest = DrawWrappedLines(text);
  DrawExpText(rest);
  // DrawExpText does not move the cursor, so this advances it 16 pixels per character of the last
  // line.
  gExpX += 16 * vb::Len(rest);
}

void SplitTextIntoLines(std::span<const std::string> source, int& lineCount, int n) {
  // The source is used from index 1.
  if (n > 0 && static_cast<size_t>(n) >= source.size())
    vb::StopProgram("SplitTextIntoLines: entries 1 to " + std::to_string(n) +
                    " asked of an array whose last index is " + std::to_string(source.size() - 1));
  // Each call starts again from 31 empty entries, so no lines from an earlier call are left
  // behind.
  gExpLines.assign(31, std::string());
  lineCount = 0;
  // Grows the list by one slot whenever the count reaches its size, so lines past 30 are kept.
  const auto add = [&lineCount](std::string line) {
    ++lineCount;
    if (static_cast<size_t>(lineCount) >= gExpLines.size()) gExpLines.resize(lineCount + 1);
    gExpLines[lineCount] = std::move(line);
  };
  for (int i = 1; i <= n; ++i) {
    std::string s = source[i];
    bool done = false;
    for (size_t cr; !done && (cr = s.find('\r')) != std::string::npos;) {
      add(s.substr(0, cr));
      // A carriage return as the last character adds a line holding one blank and ends this text.
      // "ab\r" gives "ab" and " ", while "a\rb" gives "a" and "b".
      if (cr + 1 == s.size()) {
        add(" ");
        done = true;
      } else {
        s = s.substr(cr + 1);
      }
    }
    if (!done) add(s);
  }
}

void PrintExpFormatted(const std::string& text) {
  TextTapScope tap(TextSurface::Explanation, 0, text, kExplanation);
  ExplanationSurface surface;
  markup::Options options;
  // The custom width replaces the wrap width only while gExpCustomWidthOn is 1, which
  // PrintExpHangingWidth sets for one call.
  options.wrapWidth = gExpCustomWidthOn == 1 ? gExpCustomWidth : gExpWrapWidth;
  options.defaultColour = gExpDefaultColor;
  options.stayOnLine = gExpStayOnLine != 0;
  markup::Print(text, surface, options);
}

void PrintExpFormattedPart(const std::string& text) {
  TextTapScope tap(TextSurface::Explanation, 0, text, kExplanation);
  // The old value is restored, so a caller that already had gExpStayOnLine set keeps it.
  const int saved = gExpStayOnLine;
  gExpStayOnLine = 1;
  PrintExpFormatted(text);
  gExpStayOnLine = saved;
}

void PrintExpHanging(const std::string& text, float hangCol) {
  TextTapScope tap(TextSurface::Explanation, 0, text, kExplanation);
  gExpIndentOn = 1;
  gExpIndentColumn = hangCol;
  PrintExpFormatted(text);
  gExpIndentOn = 0;
  // Puts x back at the left margin. The printer's own final new line has already moved to the next
  // row.
  gExpX = gExpLeftMargin;
}

void PrintExpHangingWidth(const std::string& text, float hangCol, int width) {
  TextTapScope tap(TextSurface::Explanation, 0, text, kExplanation);
  gExpCustomWidthOn = 1;
  gExpCustomWidth = static_cast<float>(width);
  PrintExpHanging(text, hangCol);
  gExpCustomWidthOn = 0;
}
