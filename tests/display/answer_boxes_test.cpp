/*
 * Checks where the answer boxes of the problem screen go and how they are set up.
 * picAnswerSetParameters stores a layout (type, row, three columns, box width, height, gap, and
 * optionally a font and a text offset), and ShowAnswerBoxes places and shows the boxes from it.
 * The font and cursor routines act on one box at a time. Places are read back in twips, and the
 * fixture has already shown the boxes once, which the disc tests rely on.
 */
#include "display/answer_boxes.h"

#include <gtest/gtest.h>

#include <QLabel>

#include <array>
#include <string>

#include "engine/frmZel.h"
#include "platform/controls.h"
#include "support/answer_box_fixture.h"

namespace {

using testing_support::AnswerBoxTest;
using Kind = vb::DrawOp::Kind;

class AnswerBoxLayoutTest : public AnswerBoxTest {};

struct Place {
  double left, top;
};

// Width counts 240-twip columns, while height and gap count 15-twip pixels: in TwoColumnsEUnderC,
// width 18 gives 4320 and height 45 gives 675, and the second row sits 675 + 18 × 15 = 945 below
// the first, at 7080.
struct LayoutCase {
  const char* name;
  int type;
  double row, col1, col2, col3, width, height, gap;
  double boxWidth, boxHeight;  // twips
  std::array<Place, 5> boxes;  // A..E, twips
};

// The panel lies at (1500, 60) twips; 15 twips to the pixel.
const LayoutCase kLayouts[] = {
    {"TwoColumnsEUnderC", 2, 18, 1, 21, 0, 18, 45, 18, 4320, 675,
     {{{1740, 6135}, {6540, 6135}, {1740, 7080}, {6540, 7080}, {1740, 8025}}}},
    {"OneColumn", 1, 14, 1, 21, 0, 38, 45, 11, 9120, 675,
     {{{1740, 4635}, {1740, 5475}, {1740, 6315}, {1740, 7155}, {1740, 7995}}}},
    {"TwoColumnsECentred", 3, 18, 1, 21, 0, 18, 45, 18, 4320, 675,
     {{{1740, 6135}, {6540, 6135}, {1740, 7080}, {6540, 7080}, {4380, 8025}}}},
    {"ThreeThenTwo", 4, 16, 1, 14, 27, 12, 66, 15, 2880, 990,
     {{{1740, 5385}, {4860, 5385}, {7980, 5385}, {1740, 6600}, {4860, 6600}}}},
};

TEST_F(AnswerBoxLayoutTest, PlacesTheFiveBoxesOfEveryLayoutType) {
  for (const LayoutCase& c : kLayouts) {
    SCOPED_TRACE(c.name);
    picAnswerSetParameters(c.type, c.row, c.col1, c.col2, c.col3, c.width, c.height, c.gap);
    ShowAnswerBoxes();
    for (int i = 1; i <= 5; ++i) {
      const QWidget* box = &Box(i);
      EXPECT_DOUBLE_EQ(vb::LeftOf(box), c.boxes[i - 1].left) << "box " << i;
      EXPECT_DOUBLE_EQ(vb::TopOf(box), c.boxes[i - 1].top) << "box " << i;
      EXPECT_DOUBLE_EQ(vb::WidthOf(box), c.boxWidth) << "box " << i;
      EXPECT_DOUBLE_EQ(vb::HeightOf(box), c.boxHeight) << "box " << i;
    }
  }
}

TEST_F(AnswerBoxLayoutTest, RowsAndColumnsMayBeFractionalAndOfEitherCase) {
  struct Case {
    const char* kind;
    double value, twips;
  };
  // The expected values fit a 240-twip column step from the panel's left edge (C 0 is 1500, C 3.5
  // is 1500 + 840) and a 375-twip row step (R 15.5 and R 19.5 are 4 × 375 = 1500 apart); lower and
  // upper case give the same result.
  const Case cases[] = {
      {"R", 2, 135},     {"r", 19.5, 6697.5}, {"R", 15.5, 5197.5}, {"C", 1, 1740},
      {"c", 3.5, 2340},  {"C", 2.1, 2004},    {"C", 40.4, 11196},  {"C", 0, 1500},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(RowOrColumnInTwips(c.kind, c.value), c.twips, 1e-9) << c.kind << " " << c.value;
}

TEST_F(AnswerBoxLayoutTest, ImproperKindEndsTheProgram) {
  // A kind other than R or C stops the program with exit code 3, and EXPECT_EXIT matches the STOP
  // text as a regex.
  EXPECT_EXIT(RowOrColumnInTwips("X", 3), testing::ExitedWithCode(3),
              "STOP: Function RowOrColumnInTwips: Improper parameter");
}

TEST_F(AnswerBoxLayoutTest, UnsetChoiceCountEndsTheProgram) {
  gChoiceCount = 0;
  EXPECT_EXIT(ShowAnswerBoxes(), testing::ExitedWithCode(3), "STOP: gChoiceCount% hasn't been set!");
}

TEST_F(AnswerBoxLayoutTest, UnknownLayoutTypeEndsTheProgram) {
  // Types 1 to 4 are laid out in the table above; type 5 stops the program, and the message names
  // the type.
  picAnswerSetParameters(5, 18, 1, 21, 0, 18, 45, 18);
  EXPECT_EXIT(ShowAnswerBoxes(), testing::ExitedWithCode(3), "STOP: .*layout type 5");
}

TEST_F(AnswerBoxLayoutTest, BoxesBeyondTheChoiceCountAreMovedButNotShown) {
  frmZel& z = frmZel::Get();
  // Every box and the prompt label start hidden, so only this call decides what is shown.
  for (int i = 1; i <= 5; ++i) z.picAnswer[i]->hide();
  z.lblSelectBest->hide();
  gChoiceCount = 4;
  picAnswerSetParameters(1, 14, 1, 21, 0, 38, 45, 11);
  ShowAnswerBoxes();
  for (int i = 1; i <= 4; ++i) EXPECT_FALSE(Box(i).isHidden()) << i;
  EXPECT_TRUE(Box(5).isHidden());
  EXPECT_DOUBLE_EQ(vb::TopOf(&Box(5)), 7995);
  EXPECT_DOUBLE_EQ(vb::WidthOf(&Box(5)), 9120);
  EXPECT_FALSE(z.lblSelectBest->isHidden());
}

// A 45-pixel box has 41 pixels inside its frame: the disc goes to (5, 4), its stored place is
// painted over in the back colour.
TEST_F(AnswerBoxLayoutTest, MovesTheLetteredDiscToTheLeftEdge) {
  for (int i = 1; i <= 5; ++i) {
    const auto& log = Box(i).DrawLog();
    ASSERT_EQ(log.size(), 2u) << i;
    EXPECT_EQ(log[0].kind, Kind::Blit);
    EXPECT_EQ(log[0].px, QRectF(5, 4, 34, 34));
    EXPECT_EQ(QPointF(log[0].x2, log[0].y2), QPointF(100, 0));
    EXPECT_EQ(log[1].kind, Kind::FillRect);
    EXPECT_EQ(QRectF(QPointF(log[1].x1, log[1].y1), QPointF(log[1].x2, log[1].y2)),
              QRectF(QPointF(100, 0), QPointF(134, 34)));
    // The log's 0xFFFF80 holds red in its low byte, which gives the (128, 255, 255) that the next
    // test finds in the pixels.
    EXPECT_EQ(log[1].color, 0xFFFF80);
    EXPECT_EQ(Box(i).GetScaleMode(), vb::ScaleMode::Pixels);
  }
}

TEST_F(AnswerBoxLayoutTest, ShowingTwiceLeavesOneDiscAtTheLeftEdge) {
  const QImage once = Box(3).Image();
  ShowAnswerBoxes();
  const QImage& twice = Box(3).Image();
  // A second ShowAnswerBoxes gives the same image, so the disc already at the left edge is not
  // moved or painted over again.
  EXPECT_EQ(once, twice);
  EXPECT_EQ(twice.pixelColor(21, 20), QColor(Qt::white));  // the disc's middle
  for (int x = 100; x < 134; ++x)
    for (int y = 0; y < 34; ++y)
      ASSERT_EQ(twice.pixelColor(x, y), QColor(128, 255, 255)) << x << "," << y;
}

TEST_F(AnswerBoxLayoutTest, BoxesGetTheLayoutsFont) {
  struct Case {
    std::optional<std::string> name;
    std::optional<int> size;
    const char* family;
    double points;
  };
  // An absent name falls back to Courier New and an absent size falls back to 20, each on its own;
  // TNR in any letter case becomes Times New Roman, and bold is set in every case.
  const Case cases[] = {
      {std::nullopt, std::nullopt, "Courier New", 20}, {"TNR", 18, "Times New Roman", 18},
      {"tnr", 15, "Times New Roman", 15},              {"Tnr", std::nullopt, "Times New Roman", 20},
      {std::nullopt, 18, "Courier New", 18},           {"Arial", 16, "Arial", 16},
  };
  for (const Case& c : cases) {
    picAnswerSetParameters(2, 18, 1, 21, 0, 19, 45, 18, c.name, c.size);
    ShowAnswerBoxes();
    for (int i = 1; i <= 5; ++i) {
      EXPECT_EQ(Box(i).FontName(), c.family) << c.name.value_or("-");
      EXPECT_EQ(Box(i).FontSize(), c.points) << c.name.value_or("-");
      EXPECT_TRUE(Box(i).FontBold());
    }
  }
}

TEST_F(AnswerBoxLayoutTest, TheLayoutCallSetsTheTextOffset) {
  picAnswerSetParameters(2, 18, 1, 21, 0, 18, 45, 18, "TNR", 18, -6);
  EXPECT_EQ(gAnswerTextYOffset, -6);
  // Leaving out the eleventh argument sets the offset back to 0 rather than keeping -6, and the
  // default font goes back to Courier New 20.
  picAnswerSetParameters(2, 18, 1, 21, 0, 18, 45, 18);
  EXPECT_EQ(gAnswerTextYOffset, 0);
  EXPECT_EQ(gAnswerBoxLayout.fontName, "Courier New");
  EXPECT_EQ(gAnswerBoxLayout.fontSize, 20);
}

TEST_F(AnswerBoxLayoutTest, AnswerLocateAddsTheTextOffset) {
  gAnswerTextYOffset = -4;
  // AnswerLocate takes the row before the column: y 12 plus the offset -4 gives 8, while x 55 is
  // stored unchanged, both in the globals and in the box's own cursor.
  AnswerLocate(1, 12, 55);
  EXPECT_EQ(gAnswerX[1], 55);
  EXPECT_EQ(gAnswerY[1], 8);
  EXPECT_EQ(Box(1).CurrentX, 55);
  EXPECT_EQ(Box(1).CurrentY, 8);
  EXPECT_EQ(gAnswerX[2], 0);  // the other boxes keep their cursors
}

TEST_F(AnswerBoxLayoutTest, FontRoutines) {
  SetAnswerBoxFont(2, "tNr", false, 16);
  EXPECT_EQ(Box(2).FontName(), "Times New Roman");
  EXPECT_FALSE(Box(2).FontBold());
  EXPECT_EQ(Box(2).FontSize(), 16);
  // Changing the size keeps the name. RestoreAnswerFontSize returns to the layout's 20 but leaves
  // bold as SetAnswerBoxFont set it, while SetAnswerFont restores name, bold and size together.
  SetAnswerFontSize(2, 12);
  EXPECT_EQ(Box(2).FontName(), "Times New Roman");
  EXPECT_EQ(Box(2).FontSize(), 12);
  RestoreAnswerFontSize(2);
  EXPECT_EQ(Box(2).FontSize(), 20);
  EXPECT_FALSE(Box(2).FontBold());
  SetAnswerBoxFont(2, "Verdana", true, 14);
  EXPECT_EQ(Box(2).FontName(), "Verdana");
  SetAnswerFont(2);
  EXPECT_EQ(Box(2).FontName(), "Courier New");
  EXPECT_TRUE(Box(2).FontBold());
  EXPECT_EQ(Box(2).FontSize(), 20);
}

}  // namespace
