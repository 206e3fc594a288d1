// The truth-table card: how a truth table settles s = (p V q) AND (r'), with the problem screen's
// own table and symbol box for that proposition.
#include <QPainter>

#include <utility>

#include "assets/card_writer.h"
#include "assets/explanation_cards.h"
#include "assets/truth_table_figure.h"
#include "display/text_tap.h"
#include "platform/picturebox.h"

namespace assets {

namespace {

constexpr long kLightCyan = 0xFFFFBF;
constexpr long kWhite = 0xFFFFFF;
constexpr long kBlack = 0;
// One-character strings of CardWriter's markers, spliced into the card's text; kRed is used in a
// pair around "truth table".
const std::string kRed(1, CardWriter::kRed);
const std::string kWedge(1, CardWriter::kWedge);

// The card's texts are pictures, not problem text: the transcript must not see them.
class QuietTextTap {
 public:
  // Takes the global tap and leaves nullptr in its place for the object's lifetime. The destructor
  // puts the tap back, also when drawing leaves by an exception.
  QuietTextTap() : saved_(std::exchange(gTextTap, nullptr)) {}
  ~QuietTextTap() { gTextTap = std::move(saved_); }
  // Copying is forbidden so that each saved tap is restored by exactly one object.
  QuietTextTap(const QuietTextTap&) = delete;
  QuietTextTap& operator=(const QuietTextTap&) = delete;

 private:
  TextTap saved_;
};

// A figure drawn on a box of the problem screen's kind (with its sunken frame), placed on the card.
void PlaceFigure(vb::PictureBox& card, int x, int y, int width, int height,
                 void (*draw)(vb::PictureBox&, int)) {
  // The figure is drawn on a temporary box with border style 1. The whole widget, frame included,
  // is then rendered into a same-sized image and pasted onto the card at (x, y).
  vb::PictureBox box;
  box.SetBorderStyle(1);
  box.resize(width, height);
  draw(box, 0);
  QImage image(width, height, QImage::Format_RGB32);
  box.render(&image);
  card.PaintPicture(image, x, y);
}

// The row s of the worked example alone, ruled as the problem's table.
void DrawAnswerRow(vb::PictureBox& row) {
  row.SetBackColor(kWhite);
  row.ForeColor = kBlack;
  // The row spans 9 columns by 2 units, with y running upward and 0.1 of margin on every side, so
  // the outline from 0 to 9 and 0 to 2 stays inside the widget.
  row.Scale(-0.1, 2.1, 9.1, -0.1);
  row.DrawWidth = 2;
  row.SetFont("MS Sans Serif", 9.75, true);
  row.Box(0, 2, 9, 0);
  // The lines at 0.9 and 1 give a double rule between the label column and the values.
  row.Line(0.9, 2, 0.9, 0);
  row.Line(1, 2, 1, 0);
  for (int x = 2; x <= 8; ++x) row.Line(x, 2, x, 0);
  row.CurrentX = 0.2;
  row.CurrentY = 1.5;
  row.Print("s");
  const std::string values = "FTFTFTFF";
  // Column k holds character k - 1 of values, printed 0.3 in from its left rule, so the 8 values
  // fill columns 1 to 8.
  for (int k = 1; k <= 8; ++k) {
    row.CurrentX = k + 0.3;
    row.CurrentY = 1.5;
    row.Print(values.substr(k - 1, 1));
  }
}

void PlaceAnswerRow(vb::PictureBox& card, int x, int y, int width, int height) {
  vb::PictureBox row;
  row.SetBorderStyle(0);
  row.resize(width, height);
  DrawAnswerRow(row);
  card.PaintPicture(row.Image(), x, y);
}

}  // namespace

void DrawTruthTableCard(vb::PictureBox& card) {
  // The tap stays silenced for the whole card, so no Paragraph, Line or figure below reaches it.
  const QuietTextTap quiet;
  card.SetScaleMode(vb::ScaleMode::Pixels);
  card.SetBackColor(kLightCyan);
  card.SetFont("Arial", 14, true);
  CardWriter w(card, 35, 515, 27);

  // Each paragraph is given its own fixed y, so moving or lengthening a text means checking that
  // it does not run into the next one.
  w.Paragraph(22, "A " + kRed + "truth table" + kRed +
                      " is a table that allows us to evaluate logical propositions.");
  w.Paragraph(100, "In a truth table, we show all possible true and false values for the statements "
                   "that make up a proposition.  We can then determine whether the proposition is "
                   "true or false for each possible scenario.");
  w.Paragraph(260, "Let's use a truth table to analyze the following proposition:");
  w.Line(169, 342, "s = (p V q) " + kWedge + " (r')");

  // Both figures sit at y 406 with height 157. The table is 336 wide at x 33 and the legend 127
  // wide at x 408, which leaves a 39-pixel gap between them.
  PlaceFigure(card, 33, 406, 336, 157, DrawTruthTableFigure);
  PlaceFigure(card, 408, 406, 127, 157, DrawSymbolLegend);

  w.Paragraph(592, "In order to find the truth values of s, the problem should first be separated "
                   "into two parts, (p V q) and (r').");
  w.Paragraph(697, "First, since p and q have the OR (V) symbol between them, at least one of the p "
                   "or q values must be true (T) in order for the first part to be true.");
  w.Paragraph(828, "Second, since the NOT (') symbol is by the r, the value of r must be false (F) "
                   "in order for the second part to be true.");
  w.Paragraph(936, "Finally, since the two parts have the AND (" + kWedge +
                       ") symbol between them, both the first part (p V q) and the second part (r') "
                       "must be true in order for the truth value of s to be true.");
  w.Paragraph(1099, "After solving, the final truth values of s will be the following:");
  // The answer row is 302 x 36 pixels at (69, 1179). It ends at y 1215, inside the 1249-pixel
  // card.
  PlaceAnswerRow(card, 69, 1179, 302, 36);
}

QImage TruthTableCard() {
  // A borderless box of exactly the card's size is drawn on, and its image is returned.
  vb::PictureBox card;
  card.SetBorderStyle(0);
  card.resize(kTruthTableCardWidth, kTruthTableCardHeight);
  DrawTruthTableCard(card);
  return card.Image();
}

}  // namespace assets
