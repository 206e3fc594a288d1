// The number-base lesson that type 26 shows as its explanation, read from its draw log: what it
// teaches, the rule between its two parts, and texts that stay inside their parts.
#include <gtest/gtest.h>

#include <QColor>

#include <map>
#include <string>
#include <vector>

#include "assets/explanation_cards.h"
#include "platform/picturebox.h"

namespace {

using Kind = vb::DrawOp::Kind;

class Modzel08Lesson : public ::testing::Test {
 protected:
  void SetUp() override {
    card.SetBorderStyle(0);
    card.resize(assets::kNumberBaseLessonWidth, assets::kNumberBaseLessonHeight);
    assets::DrawNumberBaseLesson(card);
    std::map<double, std::string> lines;
    for (const vb::DrawOp& op : card.DrawLog()) {
      if (op.kind != Kind::Text) continue;
      texts.push_back(op);
      std::string& line = lines[op.px.top()];
      line += (line.empty() ? "" : " ") + op.text;
    }
    for (const auto& [top, line] : lines) all += line + " ";
  }

  vb::PictureBox card;
  std::vector<vb::DrawOp> texts;
  std::string all;  // the lines from the top, words joined by blanks
};

}  // namespace

TEST_F(Modzel08Lesson, TeachesPlaceValueAndWorksAnOctalAddition) {
  for (const char* part : {"\"decimal\"", "2,437", "2000 + 400 + 30 + 7", "binary", "octal",
                           "hexadecimal", "A to F", "11101", "evaluates to 29",
                           "In octal, what is:", "2527 + 402 ?", "3131"})
    EXPECT_NE(all.find(part), std::string::npos) << part;
  // The powers are raised and smaller: 10 to the 3, 2, 1, 0 and 2 to the 4 .. 0.
  std::string raised;
  for (const vb::DrawOp& op : texts)
    if (op.fontSize < 12 && op.px.top() < 1053) raised += op.text;
  EXPECT_EQ(raised, "321043210");
}

// The lesson's upper part ends above the 3-pixel rule at y 1054, its lower part starts below it,
// lines stay inside their widths (545 and 460 pixels from x 13) and no two texts overlap.
TEST_F(Modzel08Lesson, ItsPartsKeepToTheirPlaces) {
  std::vector<QRectF> rules;
  for (const vb::DrawOp& op : card.DrawLog())
    if (op.kind == Kind::FilledBox) rules.push_back(op.px);
  ASSERT_EQ(rules.size(), 1u);
  EXPECT_EQ(rules[0].top(), 1053);
  EXPECT_EQ(rules[0].height(), 3);
  EXPECT_EQ(rules[0].left(), 13);
  EXPECT_EQ(rules[0].width(), 545);  // x 13 to 557

  for (const vb::DrawOp& op : texts) {
    SCOPED_TRACE(op.text);
    EXPECT_GE(op.px.left(), 13);
    const bool upper = op.px.top() < 1053;
    EXPECT_GE(op.px.top(), upper ? 14 : 1079);
    EXPECT_LE(op.px.bottom(), upper ? 1053 : 1793);
    EXPECT_LE(op.px.right(), upper ? 13 + 545 : 13 + 460);
  }
  for (size_t a = 0; a < texts.size(); ++a)
    for (size_t b = a + 1; b < texts.size(); ++b) {
      const QRectF both = texts[a].px.intersected(texts[b].px);
      EXPECT_FALSE(both.width() > 1 && both.height() > 4) << texts[a].text << " / " << texts[b].text;
    }
}

TEST_F(Modzel08Lesson, IsTheStoredPictureSize) {
  const QImage image = assets::NumberBaseLesson();
  ASSERT_EQ(image.size(), QSize(580, 1793));
  const QColor back = image.pixelColor(3, 3);
  EXPECT_GE(back.red(), 189);
  EXPECT_LE(back.red(), 198);
  EXPECT_EQ(back.green(), 255);
  EXPECT_EQ(back.blue(), 255);
}
