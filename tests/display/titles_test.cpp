/*
 * Checks titles, vector names and graph boxes on the lesson panel through the shared
 * problem-screen fixture's draw logs. PrintTitle draws in its own font and colour, then puts back
 * the default lesson font without moving the lesson cursor. PrintVectorName draws an arrow with
 * lines and then the name beneath it. PlaceGraphBox sizes and clears a graph box in cell units.
 * Bad arguments stop the program with exit code 3 and a STOP message naming the routine.
 */
#include "display/titles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "display/lesson_glyphs.h"
#include "display/lesson_panel.h"
#include "platform/controls.h"
#include "platform/vb.h"
#include "support/problem_screen_fixture.h"

namespace {

using testing_support::ProblemScreenTest;
using Kind = vb::DrawOp::Kind;

// Colour values the titles are drawn in, compared against what the panel records.
constexpr long kCyan = 0xFFFF00, kTitleWhite = 0xFFFFFF, kTitleRed = 0xFF, kGrey = 0x808080;

// One text draw with the size and colour it used, so the font changes inside a title show up.
struct ShownTitle {
  double x, y;
  std::string text;
  double size;
  long colour;
  bool operator==(const ShownTitle&) const = default;
};

std::ostream& operator<<(std::ostream& os, const ShownTitle& s) {
  return os << "(" << s.x << ", " << s.y << ") \"" << s.text << "\" size " << s.size << " colour "
            << std::hex << s.colour << std::dec;
}

// Adds helpers that read the panel's draw log and measure text in a given font.
class Titles : public ProblemScreenTest {
 protected:
  std::vector<ShownTitle> Texts() {
    std::vector<ShownTitle> out;
    for (const vb::DrawOp& op : Panel().DrawLog())
      if (op.kind == Kind::Text) out.push_back({op.x1, op.y1, op.text, op.fontSize, op.color});
    return out;
  }
  // The width of a text in the given font, measured on the panel.
  double Width(const std::string& text, const char* font, int size) {
    // The panel's font is restored after measuring so the measurement does not change the font
    // that later draws use.
    const QFont saved = Panel().Font();
    Panel().SetFont(font, size, true);
    const double w = Panel().TextWidth(text);
    Panel().SetFont(saved);
    return w;
  }
};

// Column -1 centres the title across the 668-pixel panel: x = CInt((668 - w) / 2), and row 2 puts
// it at y 5.
TEST_F(Titles, AHeadingIsCentredOnTheFirstRow)
{
    const double w = Width("PROBLEM TYPE 7", "Arial", 24);
    PrintTitle(0, "PROBLEM TYPE 7", 2, -1, "Arial", true, false, 24, kCyan, kTitleWhite, 0, 0);
    const double x = vb::CInt((668 - w) / 2);
    EXPECT_EQ(Texts(), (std::vector<ShownTitle>{{x, 5, "PROBLEM TYPE 7", 24, kCyan}}));
    const vb::DrawOp& op = Panel().DrawLog().back();
    EXPECT_EQ(op.fontName, "Arial");
    EXPECT_TRUE(op.bold);
    // The default lesson font comes back; the lesson cursor is untouched.
    EXPECT_EQ(Panel().FontName(), "Courier New");
    EXPECT_EQ(Panel().FontSize(), 20);
    EXPECT_EQ(Panel().ForeColor, kTitleWhite);
    EXPECT_EQ(gCursorX, 16);
    EXPECT_EQ(gCursorY, 30);
}

// The carets are not measured, and the centred start moves one 16-pixel cell right. Each later
// piece starts at the previous x plus its measured width, rounded by CInt; digits between carets
// use size 16, and the dot between them is drawn at size 19.
TEST_F(Titles, SuperscriptsAreSmallerAndStandOneCellRightOfCentre)
{
    const double w = Width("x2.5", "Arial", 24);
    PrintTitle(0, "x^2.5^", 2, -1, "Arial", true, false, 24, kCyan, kTitleWhite, 0, 0);
    const double x = 16 + vb::CInt((668 - w) / 2);
    const std::vector<ShownTitle> texts = Texts();
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], (ShownTitle{x, 5, "x", 24, kCyan}));
    const double x2 = vb::CInt(x + Width("x", "Arial", 24));
    EXPECT_EQ(texts[1], (ShownTitle{x2, 5, "2", 16, kCyan}));
    const double x3 = vb::CInt(x2 + Width("2", "Arial", 16));
    EXPECT_EQ(texts[2], (ShownTitle{x3, 5, ".", 19, kCyan}));
    const double x4 = vb::CInt(x3 + Width(".", "Arial", 19));
    EXPECT_EQ(texts[3], (ShownTitle{x4, 5, "5", 16, kCyan}));
}

// Row 3, column 5 is (80, 30). Each of the two grey shadow layers is drawn one pixel left and down
// of the one before, and the red text lands at (78, 32).
TEST_F(Titles, ShadowLayersLieUpAndToTheRight)
{
    // The empty font name is expected to come out as Times New Roman.
    PrintTitle(0, "Hi", 3, 5, "", false, true, 20, kTitleRed, kGrey, 2, 0);
    EXPECT_EQ(Texts(), (std::vector<ShownTitle>{{80, 30, "Hi", 20, kGrey}, {79, 31, "Hi", 20, kGrey},
                                           {78, 32, "Hi", 20, kTitleRed}}));
    const vb::DrawOp& op = Panel().DrawLog().back();
    EXPECT_EQ(op.fontName, "Times New Roman");  // an empty name
    EXPECT_TRUE(op.italic);
    EXPECT_FALSE(op.bold);
}

// At row 4, column 5 the name's cell is (80, 55); with two letters the cursor ends at 80 + 2 * 16
// = 112.
TEST_F(Titles, AVectorNameHasAnArrowAbove)
{
    SetLessonColor(kCyan);
    PrintVectorName("AB", kTitleRed, 4, 5);
    const auto& log = Panel().DrawLog();
    std::vector<std::vector<double>> lines;
    // Keeps only the line draws and requires every arrow stroke to be in the requested colour.
    for (const vb::DrawOp& op : log) {
        if (op.kind != Kind::Line) continue;
        EXPECT_EQ(op.color, kTitleRed);
        lines.push_back({op.x1, op.y1, op.x2, op.y2});
    }
    // The name's cell is (80, 55): the shaft runs at y0 - 2.5 from x0 + 1.6 to x0 + 28, the barbs
    // meet at (x0 + 28.8, y0 - 2.5).
    const std::vector<std::vector<double>> expected = {
        {81.6, 52.5, 108, 52.5}, {102.4, 46.25, 108.8, 52.5}, {102.4, 58.75, 108.8, 52.5}};
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i)
        for (size_t j = 0; j < 4; ++j) EXPECT_NEAR(lines[i][j], expected[i][j], 1e-9) << i << "," << j;
    // The name is printed under it without erasing the arrow, in the colour.
    for (const vb::DrawOp& op : log) EXPECT_NE(op.kind, Kind::FillRect);
    ASSERT_EQ(log.back().kind, Kind::Text);
    EXPECT_EQ(log.back().text, "AB");
    EXPECT_EQ(log.back().x1, 80);
    EXPECT_EQ(log.back().y1, 55);
    EXPECT_EQ(log.back().color, kTitleRed);
    // The cursor stays after the name; the colour is put back and stays the default.
    EXPECT_EQ(gCursorX, 112);
    EXPECT_EQ(gCursorY, 55);
    EXPECT_EQ(Panel().ForeColor, kCyan);
    EXPECT_EQ(gDefaultColor, kCyan);
    EXPECT_EQ(gSkipErase, 0);
    EXPECT_EQ(Panel().DrawWidth, 1);
}

// Without a row and column the name goes at the cursor: (160, 105) for row 6, column 10, and two
// cells later x is 192.
TEST_F(Titles, AVectorNameWithoutAPlaceGoesAtTheCursor)
{
    Locate(6, 10);
    PrintVectorName("  ", kTitleWhite);
    EXPECT_EQ(Panel().DrawLog().back().x1, 160);
    EXPECT_EQ(Panel().DrawLog().back().y1, 105);
    EXPECT_EQ(gCursorX, 192);
}

// A 10 by 4 cell box is 160 by 100 pixels, and the placement is checked in twips, 15 to a pixel.
TEST_F(Titles, GraphBoxesArePlacedInCellUnitsAndCleared)
{
    // Box 2 of the fixture's graph boxes is drawn on first so the test can tell whether placing it
    // clears the box.
    vb::PictureBox& box = *screen_->picGraph2D[2];
    box.Line(0, 0, 100, 100);
    PlaceGraphBox(2, 3, 1, 10, 4);
    // Column 1 puts the left edge 32 pixels right of the panel's, row 3 at its text top.
    EXPECT_EQ(vb::LeftOf(&box), vb::LeftOf(screen_->pnlLesson) + 32 * 15);
    EXPECT_EQ(vb::TopOf(&box), vb::TopOf(screen_->pnlLesson) + 30 * 15);
    EXPECT_EQ(vb::WidthOf(&box), 160 * 15);
    EXPECT_EQ(vb::HeightOf(&box), 100 * 15);
    EXPECT_TRUE(box.DrawLog().empty());

    // PrintInGraphBox uses the box's own scale, so the text lands at the user coordinates given.
    box.Scale(-5, 5, 5, -5);
    PrintInGraphBox(2, 1.5, -2, "P");
    ASSERT_EQ(box.DrawLog().size(), 1u);
    EXPECT_EQ(box.DrawLog()[0].x1, 1.5);
    EXPECT_EQ(box.DrawLog()[0].y1, -2);
    EXPECT_EQ(box.DrawLog()[0].text, "P");
}

using TitlesDeathTest = Titles;

// Columns 41 and 0 and a shadow count of 4 stop PrintTitle; a three-letter name stops
// PrintVectorName.
TEST_F(TitlesDeathTest, ProgrammingErrorsStop)
{
    EXPECT_EXIT(PrintTitle(0, "x", 2, 41, "Arial", true, false, 24, kCyan, kTitleWhite, 0, 0),
                testing::ExitedWithCode(3), "STOP: PrintTitle");
    EXPECT_EXIT(PrintTitle(0, "x", 2, 0, "Arial", true, false, 24, kCyan, kTitleWhite, 0, 0),
                testing::ExitedWithCode(3), "STOP: PrintTitle");
    EXPECT_EXIT(PrintTitle(0, "x", 2, -1, "Arial", true, false, 24, kCyan, kTitleWhite, 4, 0),
                testing::ExitedWithCode(3), "STOP: PrintTitle");
    EXPECT_EXIT(PrintVectorName("ABC", kTitleRed), testing::ExitedWithCode(3), "STOP: PrintVectorName");
}

}  // namespace
