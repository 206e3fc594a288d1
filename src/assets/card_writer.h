#pragma once

// Text of the stored lesson cards: paragraphs word-wrapped at blanks in one bold face on a card
// drawn in pixels, with a few marks inside the text: kRed switches red on and off, a pair of "^"
// raises the text between them in a smaller size, and kWedge draws the AND sign (an upward wedge),
// which no character of the code set shows.

#include <string>

namespace vb {
class PictureBox;
}

namespace assets {

class CardWriter {
 public:
  static constexpr char kRed = '\x01';
  static constexpr char kWedge = '\x02';

  // Lines start at x = left and end before left + width; pitch is the distance of two lines.
  CardWriter(vb::PictureBox& card, double left, double width, double pitch);

  // Prints text from the top y and returns the top of the line after its last line.
  double Paragraph(double y, const std::string& text);
  // One line from (x, y) without wrapping; returns the x after it.
  double Line(double x, double y, const std::string& text);
  // The width that Line would print.
  double Width(const std::string& text) const;

  double Pitch() const { return pitch_; }

 private:
  // Prints (or, with print false, only measures) a word from x; returns the x after it. The
  // colour and raised states carry over from word to word.
  double Word(double x, double y, const std::string& word, bool print, bool& red,
              bool& raised) const;

  vb::PictureBox& card_;
  double left_, width_, pitch_;
};

}  // namespace assets
