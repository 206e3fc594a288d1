/*
 * Lays text out on a picture box in its current font. Paragraph splits text at single blanks,
 * measures each word through Word with copies of the colour and raised flags, wraps when it would
 * pass left + width, then prints it with the real flags, so marks carry across words. Word gathers
 * plain characters into a run and flushes it at each mark.
 */
#include "assets/card_writer.h"

#include <sstream>
#include <vector>

#include "platform/picturebox.h"

namespace assets {

namespace {

constexpr long kBlack = 0;
constexpr long kRedColour = 0x0000FF;
constexpr double kRaisedSize = 0.65;  // of the card's font size
constexpr double kRaise = 0.2;        // of the line's text height

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  std::istringstream in(text);
  while (std::getline(in, word, ' ')) words.push_back(word);
  return words;
}

}  // namespace

CardWriter::CardWriter(vb::PictureBox& card, double left, double width, double pitch)
    : card_(card), left_(left), width_(width), pitch_(pitch) {}

double CardWriter::Word(double x, double y, const std::string& word, bool print, bool& red,
                        bool& raised) const {
  const double size = card_.FontSize();
  const double height = card_.TextHeight();
  std::string run;
  // Prints the pending run, when raised in the smaller size and lifted by kRaise of the normal
  // text height, advances x by its width in that size, and always puts the card's size back.
  auto flush = [&] {
    if (run.empty()) return;
    if (raised) card_.SetFontSize(size * kRaisedSize);
    if (print) {
      card_.ForeColor = red ? kRedColour : kBlack;
      card_.CurrentX = x;
      card_.CurrentY = raised ? y - kRaise * height : y;
      card_.PrintSameLine(run);
    }
    x += card_.TextWidth(run);
    card_.SetFontSize(size);
    run.clear();
  };
  for (const char c : word) {
    // A mark ends the run first, so its switch applies only to the characters after it.
    if (c == kRed || c == '^' || c == kWedge) flush();
    if (c == kRed) {
      red = !red;
    } else if (c == '^') {
      raised = !raised;
    } else if (c == kWedge) {
      // The wedge is as wide as an 'n'; its strokes go from 0.75 to 0.3 of the text height and
      // back, 2 wide, with the caller's draw width restored.
      const double w = card_.TextWidth("n");
      if (print) {
        const int noted = card_.DrawWidth;
        card_.DrawWidth = 2;
        const long colour = red ? kRedColour : kBlack;
        card_.Line(x + 1, y + 0.75 * height, x + w / 2, y + 0.3 * height, colour);
        card_.Line(x + w / 2, y + 0.3 * height, x + w - 1, y + 0.75 * height, colour);
        card_.DrawWidth = noted;
      }
      x += w;
    } else {
      run += c;
    }
  }
  flush();
  return x;
}

double CardWriter::Paragraph(double y, const std::string& text) {
  const double space = card_.TextWidth(" ");
  bool red = false, raised = false;
  double x = left_;
  bool lineStart = true;
  for (const std::string& word : Words(text)) {
    bool r = red, up = raised;
    const double w = Word(0, y, word, false, r, up);
    // A word at a line's start is never moved on, so a word wider than the line runs past its end.
    if (!lineStart && x + space + w > left_ + width_) {
      y += pitch_;
      x = left_;
      lineStart = true;
    }
    if (!lineStart) x += space;
    x = Word(x, y, word, true, red, raised);
    lineStart = false;
  }
  return y + pitch_;
}

double CardWriter::Line(double x, double y, const std::string& text) {
  bool red = false, raised = false;
  return Word(x, y, text, true, red, raised);
}

double CardWriter::Width(const std::string& text) const {
  bool red = false, raised = false;
  return Word(0, 0, text, false, red, raised);
}

}  // namespace assets
