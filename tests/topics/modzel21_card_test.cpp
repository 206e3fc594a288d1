// The truth-table card that type 25 shows as its explanation, read from its draw log: its
// texts, where they stand, and the problem screen's figures placed on it.
#include <gtest/gtest.h>

#include <QColor>

#include <map>
#include <string>
#include <vector>

#include "assets/explanation_cards.h"
#include "platform/picturebox.h"

namespace {

using Kind = vb::DrawOp::Kind;

// The words of a text joined by single blanks, as the draw log gives them back.
std::string CollapseBlanks(std::string s) {
  for (size_t at; (at = s.find("  ")) != std::string::npos;) s.erase(at, 1);
  return s;
}

class Modzel21Card : public ::testing::Test {
 protected:
  void SetUp() override {
    card.SetBorderStyle(0);
    card.resize(assets::kTruthTableCardWidth, assets::kTruthTableCardHeight);
    assets::DrawTruthTableCard(card);
    for (const vb::DrawOp& op : card.DrawLog()) {
      if (op.kind != Kind::Text) continue;
      texts.push_back(op);
      std::string& line = lines[op.px.top()];
      line += (line.empty() ? "" : " ") + op.text;
    }
    for (const auto& [top, line] : lines) all += line + " ";
    all = CollapseBlanks(all);
  }

  vb::PictureBox card;
  std::vector<vb::DrawOp> texts;
  std::map<double, std::string> lines;  // by text top, words joined by blanks
  std::string all;  // the lines from the top, words joined by single blanks
};

}  // namespace

TEST_F(Modzel21Card, SaysWhatATruthTableIsAndWorksTheExample) {
  for (const char* sentence : {
           "A truth table is a table that allows us to evaluate logical propositions.",
           "In a truth table, we show all possible true and false values for the statements that "
           "make up a proposition.  We can then determine whether the proposition is true or false "
           "for each possible scenario.",
           "Let's use a truth table to analyze the following proposition:",
           "s = (p V q) (r')",
           "In order to find the truth values of s, the problem should first be separated into two "
           "parts, (p V q) and (r').",
           "First, since p and q have the OR (V) symbol between them, at least one of the p or q "
           "values must be true (T) in order for the first part to be true.",
           "Second, since the NOT (') symbol is by the r, the value of r must be false (F) in order "
           "for the second part to be true.",
           "Finally, since the two parts have the AND ( ) symbol between them, both the first part "
           "(p V q) and the second part (r') must be true in order for the truth value of s to be "
           "true.",
           "After solving, the final truth values of s will be the following:"})
    EXPECT_NE(all.find(CollapseBlanks(sentence)), std::string::npos) << sentence;
  // Only the first "truth table" is red.
  ASSERT_GT(texts.size(), 3u);
  EXPECT_EQ(texts[1].text, "truth");
  EXPECT_EQ(texts[2].text, "table");
  for (size_t i = 0; i < texts.size(); ++i)
    EXPECT_EQ(texts[i].color, i == 1 || i == 2 ? 0x0000FF : 0) << texts[i].text;
}

// Paragraphs start at their places, lines 27 pixels apart, inside the margins and clear of the
// figures.
TEST_F(Modzel21Card, LinesKeepTheirPlacesAndStayClearOfTheFigures) {
  for (const double top : {22, 100, 260, 342, 592, 697, 828, 936, 1099})
    EXPECT_TRUE(lines.count(top)) << top;
  double previous = -100;
  for (const auto& [top, line] : lines) {
    EXPECT_GE(top - previous, 27) << line;
    previous = top;
  }
  const std::vector<QRectF> figures = {{33, 406, 336, 157}, {408, 406, 127, 157}, {69, 1179, 302, 36}};
  std::vector<QRectF> painted;
  for (const vb::DrawOp& op : card.DrawLog())
    if (op.kind == Kind::Picture) painted.push_back(op.px);
  EXPECT_EQ(painted, figures);
  for (const vb::DrawOp& op : texts) {
    EXPECT_GE(op.px.left(), 35) << op.text;
    EXPECT_LE(op.px.right(), 560) << op.text;
    for (const QRectF& f : figures) EXPECT_FALSE(op.px.intersects(f)) << op.text;
  }
  EXPECT_LE(lines.rbegin()->first + 27, 1179);
}

// The card is light cyan; the table on it has its open row in red and the legend its light yellow.
TEST_F(Modzel21Card, ShowsTheProblemScreensFigures) {
  const QImage image = assets::TruthTableCard();
  ASSERT_EQ(image.size(), QSize(580, 1249));
  EXPECT_EQ(image.pixelColor(3, 3), QColor(191, 255, 255));
  int red = 0;
  for (int y = 406 + 120; y < 406 + 150; ++y)
    for (int x = 33; x < 369; ++x) {
      const QColor c = image.pixelColor(x, y);
      red += c.red() > 200 && c.green() < 100 && c.blue() < 100;
    }
  EXPECT_GT(red, 8 * 10);
  EXPECT_EQ(image.pixelColor(530, 420), QColor(255, 255, 192));
  EXPECT_EQ(image.pixelColor(80, 1182), QColor(255, 255, 255));
}
