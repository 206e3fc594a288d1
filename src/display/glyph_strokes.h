#pragma once

// Strokes of a hand-drawn glyph, in pixels relative to a text cell's corner. The lesson panel and
// the explanation window each have their own glyph table; both draw it with these strokes. The pen
// goes back to one pixel afterwards.

#include <initializer_list>
#include <utility>

#include "platform/picturebox.h"

class Strokes {
 public:
  Strokes(vb::PictureBox& box, int x, int y) : b_(box), x_(x), y_(y) {}
  ~Strokes() { b_.DrawWidth = 1; }
  Strokes(const Strokes&) = delete;
  Strokes& operator=(const Strokes&) = delete;

  Strokes& Pen(int width) {
    b_.DrawWidth = width;
    return *this;
  }
  Strokes& Line(int x1, int y1, int x2, int y2) {
    b_.Line(x_ + x1, y_ + y1, x_ + x2, y_ + y2);
    return *this;
  }
  Strokes& Polyline(std::initializer_list<std::pair<int, int>> points) {
    const std::pair<int, int>* prev = nullptr;
    for (const auto& pt : points) {
      if (prev) Line(prev->first, prev->second, pt.first, pt.second);
      prev = &pt;
    }
    return *this;
  }
  // Horizontal lines from x1 to x2 on each of the rows.
  Strokes& Rows(int x1, int x2, std::initializer_list<int> rows) {
    for (const int r : rows) Line(x1, r, x2, r);
    return *this;
  }
  // Vertical lines from y1 to y2 in each of the columns.
  Strokes& Columns(int y1, int y2, std::initializer_list<int> columns) {
    for (const int c : columns) Line(c, y1, c, y2);
    return *this;
  }
  Strokes& Text(const char* s, int dx, int dy) {
    b_.TextOut(x_ + dx, y_ + dy, s);
    return *this;
  }

 private:
  vb::PictureBox& b_;
  const int x_, y_;
};
