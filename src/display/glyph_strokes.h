#pragma once

// What the lesson panel and the explanation window share in drawing their hand-drawn symbols:
// each surface has its own glyph table, cut its strings the same way and place small print by the
// same offsets.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/picturebox.h"

// A piece of a display string: one symbol code that the surface draws itself, or a run of
// ordinary characters between such codes.
struct GlyphSegment {
  size_t first;  // 0-based
  size_t length;
  int code;  // 0 for a run of ordinary text
};

// Cuts a string into segments; drawnHere tells which codes the surface draws with its own strokes.
template <class DrawnHere>
std::vector<GlyphSegment> CutIntoGlyphSegments(const std::string& text, DrawnHere drawnHere) {
  std::vector<GlyphSegment> segments;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto code = static_cast<unsigned char>(text[i]);
    if (drawnHere(code))
      segments.push_back({i, 1, code});
    else if (segments.empty() || segments.back().code != 0)
      segments.push_back({i, 1, 0});
    else
      ++segments.back().length;
  }
  return segments;
}

// Where a small superscript or subscript character goes relative to its cell, in rows and
// columns; sizes 11 and 13 (and any other) leave it where it is.
struct SmallCharOffset {
  double row, col;
};

inline SmallCharOffset SmallCharPlacement(int size, char ch) {
  const bool point = ch == '.';
  switch (size) {
    case 10: return point ? SmallCharOffset{-0.1, 0.05} : SmallCharOffset{0.05, 0.05};
    case 12: return {-0.3, 0};
    case 14: return point ? SmallCharOffset{-0.1, 0.05} : SmallCharOffset{0, 0};
    case 15: return {-0.1, 0};
    default: return {0, 0};
  }
}

// Strokes of a glyph, in pixels relative to a text cell's corner; the pen goes back to one pixel
// afterwards.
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
