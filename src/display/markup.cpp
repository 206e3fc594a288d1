/*
 * Reads the display mark-up and word-wraps it onto any Surface. Print first turns every ~ into a
 * double quote and cuts the text into colour segments. A Printer then takes each segment through
 * carriage-return lines, caret pieces and a greedy wrap, asking the surface for the column and
 * telling it to draw, advance or start a line. Each step passes on whether the following text
 * continues the current word, so a word split by a colour change or a superscript is not broken at
 * the join. The surface owns the cursor, and the Printer keeps only references to the surface and
 * options.
 */
#include "display/markup.h"

#include <algorithm>

#include "platform/vb.h"
#include "platform/wait.h"

namespace markup {

// Colour values are in BGR order, so 0xFF is red and 0xFF0000 is blue; z gives the caller's
// default.
long ColourOfLetter(char letter, long defaultColour) {
  switch (letter) {
    case 'b': case 'B': return 0xFF0000;
    case 'c': case 'C': return 0xFFFF00;
    case 'g': case 'G': return 0xFF00;
    case 'k': case 'K': return 0;
    case 'm': case 'M': return 0xFF00FF;
    case 'r': case 'R': return 0xFF;
    case 'w': case 'W': return 0xFFFFFF;
    case 'y': case 'Y': return 0xFFFF;
    case 'z': case 'Z': return defaultColour;
    default: break;
  }
  // Reached for any other letter; a missing letter shows as a blank in the message.
  vb::StopProgram(std::string("Invalid colour code in display text: \\") + (letter ? letter : ' '));
}

std::vector<ColourSegment> SplitColourSegments(const std::string& text, long defaultColour) {
  // Text without a backslash is a single segment in the default colour.
  if (text.find('\\') == std::string::npos) return {{text, defaultColour}};
  std::vector<ColourSegment> segments;
  size_t i = 0;
  // A leading colour code gives the first segment that colour instead of the default.
  if (text[0] == '\\') {
    segments.push_back({"", ColourOfLetter(text.size() > 1 ? text[1] : '\0', defaultColour)});
    i = 2;
  } else {
    segments.push_back({"", defaultColour});
  }
  for (; i < text.size(); ++i) {
    if (text[i] != '\\') {
      segments.back().text += text[i];
      continue;
    }
    // For example, "ab\rcd" gives {"ab", default} and {"cd", 0xFF}, but "ab\g" gives only {"ab",
    // default}. A lone backslash at the very end reaches ColourOfLetter with no letter and stops
    // the program.
    if (i + 2 == text.size()) break;  // a colour change with nothing after it
    segments.push_back({"", ColourOfLetter(i + 1 < text.size() ? text[i + 1] : '\0', defaultColour)});
    ++i;
  }
  return segments;
}

// Carets are dropped and toggle raising, and an unmatched caret leaves the rest of the line
// raised. For example, x^2^y gives x, a raised 2, and y.
std::vector<CaretPiece> SplitCaretPieces(const std::string& line) {
  std::vector<CaretPiece> pieces;
  bool raised = false;
  for (const char ch : line) {
    if (ch == '^') {
      raised = !raised;
    } else if (raised) {
      pieces.push_back({std::string(1, ch), true});
    } else if (pieces.empty() || pieces.back().superscript) {
      pieces.push_back({std::string(1, ch), false});
    } else {
      pieces.back().text += ch;
    }
  }
  return pieces;
}

namespace {

bool StartsWithBlank(const std::string& s) { return !s.empty() && s[0] == ' '; }

class Printer {
 public:
  Printer(Surface& surface, const Options& options) : s_(surface), o_(options) {}

  // joinNext: what follows this text directly continues its last word.
  void Segment(const std::string& text, bool joinNext) {
    // Empty lines between carriage returns still give one new line each.
    size_t from = 0;
    for (size_t cr; (cr = text.find('\r', from)) != std::string::npos; from = cr + 1) {
      // Nothing follows a line that a carriage return ends, so it is never glued to the next piece.
      if (cr > from) Line(text.substr(from, cr - from), false);
      s_.NewLine();
    }
    if (from < text.size()) Line(text.substr(from), joinNext);
  }

 private:
  void Line(const std::string& line, bool joinNext) {
    if (line.find('^') == std::string::npos) {
      Wrap(line, false, joinNext);
      return;
    }
    const std::vector<CaretPiece> pieces = SplitCaretPieces(line);
    for (size_t k = 0; k < pieces.size(); ++k) {
      // A piece is glued to the next one when that piece does not start with a blank; the last
      // piece takes the segment's own flag.
      const bool glued = k + 1 < pieces.size() ? !StartsWithBlank(pieces[k + 1].text) : joinNext;
      Wrap(pieces[k].text, pieces[k].superscript, glued);
    }
  }

  // Greedy word wrap of a piece without line breaks or carets. A piece that has no blank to
  // break at on a fresh line is broken hard at the wrap column.
  void Wrap(std::string t, bool superscript, bool joinNext) {
    if (t.empty()) return;
    const double w = o_.wrapWidth;
    bool freshLine = false;  // this piece has just moved to a new line
    for (;;) {
      // Each pass looks at the cursor's column c and the text that is left, and emits the text
      // whole if it fits up to column w. Text that ends exactly on w still breaks when a glued
      // continuation follows, because its word goes on past w.
      const double c = s_.Column();
      const int n = vb::Len(t);
      double limit;
      if (c - 1 + n == w && joinNext) {
        limit = w - 1;
      } else if (c - 1 + n <= w) {
        Emit(t, superscript, false);
        return;
      } else {
        limit = w;
      }
      int blank = 0;
      // The blank may sit at most one column past w, so the head before it ends by column w. For
      // example, with w = 40, c = 35 and "ab cd efgh", the blank at position 6 is found, "ab cd"
      // fills columns 35..39, and "efgh" is retried from column 41, where it moves to a new line.
      for (int i = std::min(vb::CInt(limit - c + 2), n); i >= 1; --i) {
        if (t[i - 1] == ' ') {
          blank = i;
          break;
        }
      }
      std::string rest;
      if (blank > 0) {
        Emit(t.substr(0, blank - 1), superscript, true);
        rest = t.substr(blank);
      } else if (freshLine || (c <= s_.LineStartColumn() && c <= w)) {
        // A new line would give no more room than this one has.
        const int place = std::clamp(vb::CInt(w - c + 1), 1, n);
        Emit(t.substr(0, place), superscript, false);
        rest = t.substr(place);
      } else {
        s_.NewLine();
        freshLine = true;
        continue;
      }
      // The rest continues after the head on the same line, so freshLine is cleared.
      t = vb::LTrim(rest);
      if (t.empty()) return;
      freshLine = false;
    }
  }

  void Emit(const std::string& head, bool superscript, bool blankConsumed) {
    // A superscript head holds at most one character, since each caret piece has one, and the
    // surface moves past it itself. A normal run is drawn in place and then stepped over, with the
    // consumed blank counted as one more cell.
    if (superscript) {
      if (!head.empty()) s_.Superscript(head);
      if (blankConsumed) s_.Advance(1);
    } else {
      s_.Draw(head);
      s_.Advance(vb::Len(head) + (blankConsumed ? 1 : 0));
    }
  }

  Surface& s_;
  const Options& o_;
};

}  // namespace

void Print(const std::string& text, Surface& surface, const Options& options) {
  std::string t = text;
  // Done before any other parsing, so a ~ is never read as part of a colour code.
  std::replace(t.begin(), t.end(), '~', '"');
  const std::vector<ColourSegment> segments = SplitColourSegments(t, options.defaultColour);
  Printer printer(surface, options);
  for (size_t k = 0; k < segments.size(); ++k) {
    surface.SetColour(segments[k].colour);
    // A colour change inside a word keeps the word together: the segment is told that its last
    // word continues unless the next segment starts with a blank.
    const bool joinNext = k + 1 < segments.size() && !StartsWithBlank(segments[k + 1].text);
    printer.Segment(segments[k].text, joinNext);
  }
  // The colour goes back to the default even when the cursor stays on the line.
  if (!options.stayOnLine) surface.NewLine();
  surface.SetColour(options.defaultColour);
}

}  // namespace markup
