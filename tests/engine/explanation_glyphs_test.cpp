/*
 * Tests DrawExpText, which erases the cells it covers in the explanation's content box and then
 * draws plain characters as text runs and each special code as a cell of its own made of lines,
 * boxes or small text. It also tests the small-print printers. Drawn turns the content box's draw
 * log into positions relative to the cell, so the stroke table does not depend on where the cursor
 * is. Cells are 16 pixels wide and 25 high; a cursor at row r, column c sits at x = 8 + 16 * (c -
 * 1), y = 4 + 25 * (r - 1). The death test expects exit code 3 and a STOP message for sizes out of
 * range.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "engine/explanation_fixture.h"

using namespace explanation_testing;
using Kind = vb::DrawOp::Kind;
using Lines = std::vector<std::string>;

namespace {

// One draw step as the tests compare it; a text step keeps only its position, with its second
// point left at zero.
struct Op {
  Kind kind;
  double x1, y1, x2, y2;  // relative to the cell (text: only x1, y1)
  bool operator==(const Op&) const = default;
};

// Lets gtest print an Op in a failure message; the kind appears as its number.
std::ostream& operator<<(std::ostream& os, const Op& o) {
  return os << "kind " << int(o.kind) << " (" << o.x1 << ", " << o.y1 << ")-(" << o.x2 << ", " << o.y2 << ")";
}

class ExplanationGlyphs : public ExplanationTest {
 protected:
  // The drawing after the erase, relative to the cell at (x0, y0).
  std::vector<Op> Drawn(int x0, int y0) {
    std::vector<Op> out;
    for (const vb::DrawOp& op : Content().DrawLog()) {
      // Every FillRect is dropped, so only the strokes and text are compared.
      if (op.kind == Kind::FillRect) continue;
      if (op.kind == Kind::Text)
        out.push_back({op.kind, op.x1 - x0, op.y1 - y0, 0, 0});
      else
        out.push_back({op.kind, op.x1 - x0, op.y1 - y0, op.x2 - x0, op.y2 - y0});
    }
    return out;
  }
};

TEST_F(ExplanationGlyphs, TextIsOneRunOverErasedCellsAndTheCursorStays) {
  SetExpCursor(3, 4);  // (56, 54)
  DrawExpText("sin x");
  const auto& log = Content().DrawLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].kind, Kind::FillRect);
  // The erase covers the five cells of the run: x from 56 to 56 + 5 * 16 - 1 = 135, and y from 4
  // below the cursor to 29 below it, one 25-pixel row.
  EXPECT_EQ(std::tie(log[0].x1, log[0].y1, log[0].x2, log[0].y2), std::make_tuple(56.0, 58.0, 135.0, 83.0));
  EXPECT_EQ(log[0].color, Content().BackColor());
  EXPECT_EQ(Texts(), (std::vector<Shown>{{56, 54, "sin x", 20, 0}}));
  // Drawing does not move the cursor.
  EXPECT_EQ(std::tie(gExpX, gExpY), std::make_tuple(56, 54));

  // Codes the explanation does not draw are the font's own characters.
  Content().Cls();
  DrawExpText("\x87\xA1\xDA\xFA");
  EXPECT_EQ(TextStrings(), (Lines{"\x87\xA1\xDA\xFA"}));

  // More runs and symbols than any caller needs: there is no fixed number of segments.
  Content().Cls();
  std::string many;
  for (int i = 0; i < 30; ++i) many += "a\xF8";
  // Each 'a' is its own run because the symbol after it ends the run, giving 30 texts; the last
  // 'a' is the 59th cell, at 56 + 16 * 58.
  DrawExpText(many);
  EXPECT_EQ(Texts().size(), 30u);
  EXPECT_EQ(Texts().back().x, 56 + 16 * 58);

  Content().Cls();
  // An empty string draws nothing, not even the erase.
  DrawExpText("");
  EXPECT_TRUE(Content().DrawLog().empty());
}

TEST_F(ExplanationGlyphs, ASymbolIsACellOfItsOwnBetweenTextRuns) {
  SetExpCursor(2, 1);
  Content().ForeColor = 0xFF;
  DrawExpText("a\xD9" "b");
  EXPECT_EQ(Content().DrawLog()[0].kind, Kind::FillRect);
  // Three cells are erased, ending at 8 + 3 * 16 - 1 = 55.
  EXPECT_EQ(Content().DrawLog()[0].x2, 8 + 48 - 1);
  // The symbol takes the middle cell, so its strokes start 16 pixels in and the 'b' after it sits
  // at 32.
  EXPECT_EQ(Drawn(8, 29), (std::vector<Op>{{Kind::Text, 0, 0, 0, 0},
                                           {Kind::Line, 17, 21, 28, 5},
                                           {Kind::Line, 17, 21, 28, 21},
                                           {Kind::Text, 32, 0, 0, 0}}));
  for (const vb::DrawOp& op : Content().DrawLog()) {
    if (op.kind != Kind::FillRect) {
      // Strokes and text both use the box's ForeColor; only the erase uses the background colour.
      EXPECT_EQ(op.color, 0xFF);
    }
  }
  // DrawWidth is back at 1 after the strokes, and the cursor x has not moved.
  EXPECT_EQ(Content().DrawWidth, 1);
  EXPECT_EQ(gExpX, 8);
}

TEST_F(ExplanationGlyphs, EachOfTheTwentyCodesHasItsStrokes) {
  struct Case {
    int code;
    size_t count;
    Op first, last;
  };
  const Kind L = Kind::Line, T = Kind::Text;
  const std::vector<Case> cases = {
      {127, 3, {L, 1, 22, 8, 6}, {L, 15, 22, 1, 22}},
      {129, 2, {T, 0, 0, 0, 0}, {L, 4, 15, 12, 15}},
      {130, 2, {L, 5, 10, 13, 10}, {L, 5, 11, 13, 11}},
      {131, 3, {L, 1, 5, 13, 11}, {L, 1, 21, 13, 21}},
      {132, 3, {L, 1, 11, 13, 5}, {L, 1, 21, 13, 21}},
      {133, 3, {L, 1, 10, 4, 8}, {L, 9, 22, 15, 0}},
      {134, 9, {L, 2, 14, 14, 14}, {L, 7, 23, 10, 23}},
      {141, 2, {L, 3, 11, 12, 19}, {L, 3, 19, 12, 11}},
      {157, 4, {L, 5, 10, 13, 10}, {L, 9, 6, 9, 15}},
      {169, 2, {L, 5, 4, 5, 24}, {L, 10, 4, 10, 24}},
      {170, 2, {L, 7, 7, 7, 21}, {L, 1, 21, 13, 21}},
      {191, 3, {L, 1, 12, 13, 12}, {L, 1, 21, 13, 21}},
      {216, 1, {T, 2, -3, 0, 0}, {T, 2, -3, 0, 0}},
      {217, 2, {L, 1, 21, 12, 5}, {L, 1, 21, 12, 21}},
      {219, 3, {L, 7, 6, 7, 25}, {L, 9, 6, 9, 25}},
      {221, 3, {L, 12, 5, 2, 22}, {L, 1, 16, 13, 16}},
      {248, 4, {L, 5, 14, 9, 14}, {L, 5, 17, 9, 17}},
      {249, 15, {L, 1, 8, 15, 8}, {L, 9, 22, 14, 22}},
      {253, 1, {Kind::FilledBox, 4, 12, 11, 19}, {Kind::FilledBox, 4, 12, 11, 19}},
      {255, 1, {T, 0, 0, 0, 0}, {T, 0, 0, 0, 0}},
  };
  // Keeps the table and the test's name in step: exactly twenty codes.
  ASSERT_EQ(cases.size(), 20u);
  for (const Case& c : cases) {
    Content().Cls();
    SetExpCursor(3, 4);
    // Each code is drawn alone in a freshly cleared box at the same cell, so its first and last
    // steps compare directly with the table.
    DrawExpText(std::string(1, static_cast<char>(c.code)));
    const std::vector<Op> drawn = Drawn(56, 54);
    ASSERT_EQ(drawn.size(), c.count) << c.code;
    EXPECT_EQ(drawn.front(), c.first) << c.code;
    EXPECT_EQ(drawn.back(), c.last) << c.code;
    // Every symbol must leave the pen width and font size as it found them.
    EXPECT_EQ(Content().DrawWidth, 1) << c.code;
    EXPECT_EQ(Content().FontSize(), 20) << c.code;
  }
  // The text parts: a letter O (barred for theta, small and raised for the degree sign), a blank.
  Content().Cls();
  DrawExpText("\x81\xD8\xFF");
  // Each of the three codes takes one cell from 56. The first O fills its cell, the second is
  // drawn at size 12 moved 2 right and 3 up (72 + 2, 54 - 3), and the blank is at 88.
  EXPECT_EQ(Texts(), (std::vector<Shown>{{56, 54, "O", 20, 0}, {74, 51, "O", 12, 0}, {88, 54, " ", 20, 0}}));
}

TEST_F(ExplanationGlyphs, SmallPrintSitsInItsCellsAndTheCursorMovesOnByCells) {
  struct Case {
    std::string text;
    int size;
    std::vector<Shown> shown;
  };
  const std::vector<Case> cases = {
      {"2", 14, {{8, 29, "2", 14, 0}}},
      {"p", 14, {{11, 29, "p", 14, 0}}},
      {".", 14, {{9, 26, ".", 14, 0}}},
      {"ab", 12, {{8, 22, "a", 12, 0}, {24, 22, "b", 12, 0}}},  // 21.5 rounds to even
      {"1", 10, {{9, 30, "1", 10, 0}}},
      {"1", 15, {{8, 26, "1", 15, 0}}},
      {"1", 11, {{8, 29, "1", 20, 0}}},
      {"", 14, {}},
  };
  for (const Case& c : cases) {
    Content().Cls();
    SetExpCursor(2, 1);
    // Each character goes into its own 16-pixel cell, moved by an offset that depends on the
    // character and size. The cursor moves one cell per character but stays on its row, and the
    // font goes back to 20.
    PrintExpSmall(c.text, c.size);
    EXPECT_EQ(Texts(), c.shown) << c.text << " " << c.size;
    EXPECT_EQ(std::tie(gExpX, gExpY), std::make_tuple(8 + 16 * static_cast<int>(c.text.size()), 29)) << c.text;
    EXPECT_EQ(Content().FontSize(), 20);
  }
}

TEST_F(ExplanationGlyphs, ShiftedSmallPrintIsLoweredWithoutCarryingOver) {
  SetExpCursor(2, 1);
  PrintExpSmallShifted("10", 14);
  // Shifted print lowers the characters by 18 pixels (29 + 18 = 47) but leaves the cursor's row at
  // 29, only moving it two cells on, to 40.
  EXPECT_EQ(Texts(), (std::vector<Shown>{{8, 47, "1", 14, 0}, {24, 47, "0", 14, 0}}));
  EXPECT_EQ(std::tie(gExpX, gExpY), std::make_tuple(40, 29));

  Content().Cls();
  PrintExpSmallShifted("p", 14, 1);  // no extra shift for p; one row further down
  // From x 40, the row further down puts the text at 47 + 25 = 72, and the cursor moves one cell
  // on, to 56.
  EXPECT_EQ(Texts(), (std::vector<Shown>{{40, 72, "p", 14, 0}}));
  EXPECT_EQ(std::tie(gExpX, gExpY), std::make_tuple(56, 29));
}

TEST(ExplanationGlyphsDeathTest, ASizeOutsideTenToFifteenStopsTheProgram) {
  // Size 9 is one below the lowest allowed and 16 one above the highest; each call runs in its own
  // child process.
  EXPECT_EXIT(
      {
        RegisterProblemScreen();
        PrintExpSmall("2", 9);
      },
      ::testing::ExitedWithCode(3), "STOP: PrintExpSmall: size 9");
  EXPECT_EXIT(
      {
        RegisterProblemScreen();
        PrintExpSmallShifted("2", 16);
      },
      ::testing::ExitedWithCode(3), "STOP: PrintExpSmallShifted: size 16");
}

}  // namespace
