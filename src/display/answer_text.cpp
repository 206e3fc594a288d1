// The answer-box printer: ordinary text, the answer boxes' own symbol drawings, "^" superscripts.

#include <initializer_list>
#include <utility>
#include <vector>

#include "display/answer_box_control.h"
#include "display/answer_boxes.h"
#include "display/lesson_panel.h"
#include "display/routines.h"
#include "display/symbol_codes.h"
#include "display/text_tap.h"
#include "platform/picturebox.h"
#include "platform/vb.h"
#include "platform/wait.h"

namespace {

struct Segment {
  size_t first;  // 0-based
  size_t length;
  int code;  // 0 for a run of ordinary characters
};

// Each symbol code the boxes draw is a segment of its own; the characters between make one run.
std::vector<Segment> CutIntoSegments(const std::string& text) {
  std::vector<Segment> segments;
  // Example: "a", a drawn code, then "bc" gives {0,1,0}, {1,1,code} and {2,2,0}. An empty text
  // gives no segments.
  bool startRun = true;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto code = static_cast<unsigned char>(text[i]);
    if (DrawnBy(code, kAnswerBoxes)) {
      segments.push_back({i, 1, code});
      // Setting startRun after each symbol makes the next ordinary character open a fresh run
      // instead of lengthening the symbol's segment.
      startRun = true;
    } else if (startRun) {
      segments.push_back({i, 1, 0});
      startRun = false;
    } else {
      ++segments.back().length;
    }
  }
  return segments;
}

// Strokes of one glyph in pixels from the top-left corner of its cell; the pen goes back to 1.
class Glyph {
 public:
  // Strokes are offsets from (x, y). The destructor resets DrawWidth, so a glyph drawn with pen 3
  // never leaves a thick pen behind for the next text.
  Glyph(vb::PictureBox& box, int x, int y) : b_(box), x_(x), y_(y) {}
  ~Glyph() { b_.DrawWidth = 1; }
  Glyph(const Glyph&) = delete;
  Glyph& operator=(const Glyph&) = delete;

  Glyph& Pen(int width) {
    b_.DrawWidth = width;
    return *this;
  }
  Glyph& Line(int x1, int y1, int x2, int y2) {
    b_.Line(x_ + x1, y_ + y1, x_ + x2, y_ + y2);
    return *this;
  }
  Glyph& Polyline(std::initializer_list<std::pair<int, int>> points) {
    // prev points into the initializer list, which lives for the whole call, so each point joins
    // the one before it. A single point draws nothing.
    const std::pair<int, int>* prev = nullptr;
    for (const auto& pt : points) {
      if (prev) Line(prev->first, prev->second, pt.first, pt.second);
      prev = &pt;
    }
    return *this;
  }
  // Horizontal lines from x1 to x2 on each of the rows.
  Glyph& Rows(int x1, int x2, std::initializer_list<int> rows) {
    for (const int r : rows) Line(x1, r, x2, r);
    return *this;
  }
  // Vertical lines from y1 to y2 in each of the columns.
  Glyph& Columns(std::initializer_list<int> columns, int y1, int y2) {
    for (const int c : columns) Line(c, y1, c, y2);
    return *this;
  }
  Glyph& Text(const char* s, int dx, int dy) {
    b_.CurrentX = x_ + dx;
    b_.CurrentY = y_ + dy;
    // PrintSameLine leaves the box's cursor after the text rather than on a new line.
    b_.PrintSameLine(s);
    return *this;
  }

 private:
  vb::PictureBox& b_;
  const int x_, y_;
};

// Coordinates are pixels from the top-left of a cell that the caller advances by gCellWidth. Each
// code sets its own pen width. A code without a case stops the program.
void DrawGlyph(int index, vb::PictureBox& box, int code, int x, int y) {
  Glyph g(box, x, y);
  switch (code) {
    case 127: g.Pen(2).Polyline({{1, 22}, {8, 6}, {15, 22}, {1, 22}}); break;
    case 129: g.Text("O", 0, 0).Pen(3).Line(4, 15, 12, 15); break;
    case 130: g.Pen(1).Rows(5, 13, {10, 11}); break;
    case 131: g.Pen(3).Line(1, 5, 13, 11).Line(1, 17, 13, 11).Line(1, 21, 13, 21); break;
    case 132: g.Pen(3).Line(1, 11, 13, 5).Line(1, 11, 13, 17).Line(1, 21, 13, 21); break;
    case 133: g.Pen(3).Polyline({{1, 10}, {4, 8}, {9, 22}, {15, 0}}); break;
    case 134: g.Pen(1).Rows(2, 14, {14, 15, 16}).Rows(7, 10, {8, 9, 10, 21, 22, 23}); break;
    case 141: g.Pen(3).Line(3, 11, 12, 19).Line(3, 19, 12, 11); break;
    case 157: g.Pen(1).Rows(5, 13, {10, 11}).Columns({8, 9}, 6, 15); break;
    case 169: g.Pen(3).Columns({5, 10}, 4, 24); break;
    case 170: g.Pen(3).Line(7, 7, 7, 21).Line(1, 21, 13, 21); break;
    case 191: g.Pen(3).Line(1, 12, 13, 12).Line(7, 5, 7, 21).Line(1, 21, 13, 21); break;
    case 216:
      // The glyph prints at size 12, then the box is set to 20, not to the size it had before.
      SetAnswerFontSize(index, 12);
      g.Text("O", 2, -3);
      RestoreAnswerFontSize(index);
      break;
    case 217: g.Pen(3).Line(1, 21, 12, 5).Line(1, 21, 12, 21); break;
    case 219: g.Pen(1).Columns({7, 8, 9}, 6, 25); break;
    case 221: g.Pen(3).Line(12, 5, 2, 22).Line(1, 11, 13, 11).Line(1, 16, 13, 16); break;
    case 248: g.Pen(1).Rows(5, 9, {14, 15, 16, 17}); break;
    case 249:
      g.Pen(1).Rows(1, 15, {8, 9, 10}).Columns({3, 4, 5, 10, 11, 12}, 10, 22);
      g.Rows(2, 7, {20, 21, 22}).Rows(9, 14, {20, 21, 22});
      break;
    // This glyph is drawn straight on the box rather than through g, with the cell offset added by
    // hand.
    case 253: box.FilledBox(x + 4, y + 12, x + 11, y + 19); break;
    case 255: g.Text(" ", 0, 0); break;
    default: vb::StopProgram("PrintAnswerText: no answer-box glyph for code " + std::to_string(code));
  }
}

// Both the stored cursor and the box's own cursor move, so the next print and the next read of
// gAnswerX and gAnswerY agree.
void MoveAnswerCursor(int index, int x, int y) {
  vb::PictureBox& box = AnswerBoxControl(index);
  gAnswerX[index] = x;
  gAnswerY[index] = y;
  box.CurrentX = x;
  box.CurrentY = y;
}

}  // namespace

void PrintInAnswerBox(int index, const std::string& text) {
  const TextTapScope tap(TextSurface::AnswerBox, index, text, kAnswerBoxes);
  vb::PictureBox& box = AnswerBoxControl(index);
  // The box's cursor is set from the stored one. PrintAnswerText sets it again for every segment.
  box.CurrentX = gAnswerX[index];
  box.CurrentY = gAnswerY[index];
  PrintAnswerText(index, text);
}

void PrintInAnswerBoxSameLine(int index, const std::string& text) {
  const TextTapScope tap(TextSurface::AnswerBox, index, text, kAnswerBoxes);
  const int saved = gStayOnLine;
  // The old value is saved and put back, so a caller holding gStayOnLine at another value gets it
  // back after the nested print.
  gStayOnLine = 1;
  PrintInAnswerBox(index, text);
  gStayOnLine = saved;
}

void PrintAnswerText(int index, const std::string& text) {
  vb::PictureBox& box = AnswerBoxControl(index);
  // Each segment starts from the stored cursor and advances it by whole cells, not by the font's
  // measure. A two-character run at x 55 with gCellWidth 16 ends at 87; a symbol moves one cell. y
  // never changes, so the text stays on its line. Refresh after each segment shows the text as it
  // goes.
  for (const Segment& s : CutIntoSegments(text)) {
    int x = gAnswerX[index];
    const int y = gAnswerY[index];
    box.CurrentX = x;
    box.CurrentY = y;
    if (s.code == 0) {
      box.PrintSameLine(text.substr(s.first, s.length));
      x += static_cast<int>(s.length) * gCellWidth;
    } else {
      DrawGlyph(index, box, s.code, x, y);
      x += gCellWidth;
    }
    box.Refresh();
    gAnswerX[index] = x;
    gAnswerY[index] = y;
  }
}

void isPrintExponentExpression(int index, const std::string& text, int size) {
  const TextTapScope tap(TextSurface::AnswerBox, index, text, kAnswerBoxes);
  // The check comes before anything is printed, so an unbalanced text prints nothing.
  if (CountChar(text, "^") % 2 != 0)
    vb::StopProgram(
        "An incorrect number of ^ characters appears in the string \r\n"
        "supplied to SUB isPrintExponentExpression");
  // A text without any "^" goes out in one PrintInAnswerBox call, keeping the caller's
  // gStayOnLine.
  if (text.find('^') == std::string::npos) {
    PrintInAnswerBox(index, text);
    return;
  }
  bool raised = false;
  // Each "^" toggles raised. In "x^2^+1" the 2 is a superscript, while x, + and 1 print as
  // ordinary characters; each character prints in its own cell, one cell further on.
  for (const char ch : text) {
    if (ch == '^') {
      raised = !raised;
      continue;
    }
    const std::string one(1, ch);
    if (raised)
      PrintAnswerSuperscript(index, one, size);
    else
      PrintInAnswerBoxSameLine(index, one);
  }
}

void PrintAnswerSuperscript(int index, const std::string& text, int size) {
  if (size < 10 || size > 15)
    vb::StopProgram("PrintAnswerSuperscript: size " + std::to_string(size));
  if (text.empty()) return;
  // x0 and y0 anchor the run: every character is placed from them, not from wherever the previous
  // shifted character left the cursor.
  const int x0 = gAnswerX[index];
  const int y0 = gAnswerY[index];
  for (size_t i = 0; i < text.size(); ++i) {
    const int x = gAnswerX[index];
    const int y = gAnswerY[index];
    // Each size sets its font and an offset from the cursor: 10 moves one pixel right and down, 12
    // seven pixels up and 15 three up. With y0 = 8 at size 12, the character prints at y 1.
    switch (size) {
      case 10:
        SetAnswerFontSize(index, 10);
        MoveAnswerCursor(index, x + 1, y + 1);
        break;
      case 12:
        SetAnswerFontSize(index, 12);
        MoveAnswerCursor(index, x, y - 7);
        break;
      case 14: SetAnswerFontSize(index, 14); break;
      case 15:
        SetAnswerFontSize(index, 15);
        MoveAnswerCursor(index, x, y - 3);
        break;
      default: break;  // 11 and 13 print at the box's size, in place
    }
    PrintInAnswerBoxSameLine(index, text.substr(i, 1));
    RestoreAnswerFontSize(index);
    // The font goes back to 20 and the cursor to the anchor line, i+1 cells on. Shifts therefore
    // never accumulate, and the next character starts one cell to the right.
    MoveAnswerCursor(index, x0 + static_cast<int>(i + 1) * gCellWidth, y0);
  }
}
