/*
 * Checks the lesson panel's text grid through the draw log the shared problem-screen fixture
 * records. Each fixture starts with the cursor at (16, 30), the left margin of row 3; a cell is 16
 * pixels wide and a row 25 pixels deep. Locate turns a row and column into pixels, UpdateRowCol
 * turns pixels back into a row and column, and the printing routines wrap, break and advance the
 * cursor on that grid. Each fixture holds its own panel, so a test clears it with Cls before
 * drawing again in a loop.
 */
#include "display/lesson_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/lesson_markup.h"
#include "support/problem_screen_fixture.h"

namespace {

using testing_support::ProblemScreenTest;
using Kind = vb::DrawOp::Kind;

// One text draw, reduced to its pixel position and string so that whole draw logs compare with a
// single equality.
struct Placed {
  int x, y;
  std::string text;
  bool operator==(const Placed&) const = default;
};

// Lets gtest print a Placed when an expectation fails.
std::ostream& operator<<(std::ostream& os, const Placed& p) {
  return os << "(" << p.x << ", " << p.y << ") \"" << p.text << "\"";
}

class LessonGrid : public ProblemScreenTest {
 protected:
  // Keeps only the text draws, in the order they were made, and drops lines, fills and the rest.
  std::vector<Placed> Texts() {
    std::vector<Placed> out;
    for (const vb::DrawOp& op : Panel().DrawLog())
      if (op.kind == Kind::Text) out.push_back({int(op.x1), int(op.y1), op.text});
    return out;
  }
};

// Locate puts column c at x = 16 * c and row r at y = 25 * r - 45, so row 2 is y 5, row 1 lies
// above the panel at -20, and exact halves round to the even pixel.
TEST_F(LessonGrid, LocateRoundsHalvesToEven)
{
    struct Case {
        double row, col;
        int x, y;
    } cases[] = {
        {2, 1, 16, 5},     {3, 1, 16, 30},          {2.5, 1.5, 24, 18},  // 17.5 -> 18
        {2.3, 1, 16, 12},  // 12.5 -> 12
        {3, 1.03125, 16, 30},  // 16.5 -> 16
        {3, 1.09375, 18, 30},  // 17.5 -> 18
        {1, 1, 16, -20},   {4, 40, 640, 55},
    };
    for (const Case& c : cases) {
        Locate(c.row, c.col);
        EXPECT_EQ(gCursorX, c.x) << c.row << ", " << c.col;
        EXPECT_EQ(gCursorY, c.y) << c.row << ", " << c.col;
    }
}

// Offsets smaller than a cell map back to fractions: 8 pixels is half of a 16-pixel cell and 5
// pixels is a fifth of a 25-pixel row.
TEST_F(LessonGrid, UpdateRowColGivesFractionsBetweenCells)
{
    Locate(4, 10);
    UpdateRowCol();
    EXPECT_FLOAT_EQ(gCurrentColumn, 10);
    EXPECT_FLOAT_EQ(gCurrentRow, 4);
    gCursorX += 8;
    gCursorY += 5;
    UpdateRowCol();
    EXPECT_FLOAT_EQ(gCurrentColumn, 10.5f);
    EXPECT_FLOAT_EQ(gCurrentRow, 4.2f);
}

// The first line takes 41 - col cells, rounded half to even, and the rest of the 45 characters
// goes on the next line from the left margin; the cursor then ends one row lower again, at (16,
// 80).
TEST_F(LessonGrid, PrintPlainWrapsHardAtTheLineWidth)
{
    const std::string text(45, 'x');
    struct Case {
        double col;
        int firstLength;
    } cases[] = {
        {1, 40},
        {31, 10},
        {2.5, 38},  // 38.5 cells left: rounds to the even 38
        {1.5, 40},  // 39.5 rounds to 40
    };
    for (const Case& c : cases) {
        Panel().Cls();
        Locate(3, c.col);
        const int x = gCursorX;
        PrintPlain(text);
        const std::vector<Placed> expected = {
            {x, 30, std::string(c.firstLength, 'x')},
            {16, 55, std::string(45 - c.firstLength, 'x')},
        };
        EXPECT_EQ(Texts(), expected) << "column " << c.col;
        EXPECT_EQ(gCursorX, 16);
        EXPECT_EQ(gCursorY, 80);
    }
}

// Each carriage return starts a new line at the left margin, and the piece after the last one is
// printed even when it is empty.
TEST_F(LessonGrid, PrintPlainBreaksAtEveryCarriageReturn)
{
    PrintPlain("ab\rcd");
    EXPECT_EQ(Texts(), (std::vector<Placed>{{16, 30, "ab"}, {16, 55, "cd"}}));
    EXPECT_EQ(gCursorY, 80);

    Panel().Cls();
    Locate(3, 1);
    PrintPlain("ab\rcd\r");
    EXPECT_EQ(gCursorY, 105);  // the final empty piece makes one more line

    // A line feed is an ordinary character.
    Panel().Cls();
    Locate(3, 1);
    PrintPlain("a\nb");
    EXPECT_EQ(Texts(), (std::vector<Placed>{{16, 30, "a\nb"}}));
}

TEST_F(LessonGrid, ManyCarriageReturnPiecesAllPrint)
{
    std::string text;
    for (int i = 0; i < 14; ++i) text += std::string(1, char('a' + i)) + "\r";
    PrintPlain(text);
    const std::vector<Placed> texts = Texts();
    ASSERT_EQ(texts.size(), 14u);
    EXPECT_EQ(texts.back(), (Placed{16, 30 + 13 * 25, "n"}));
    EXPECT_EQ(gCursorY, 30 + 15 * 25);
}

// Same-line printing advances x by 16 for each character printed and leaves y alone; carriage
// returns here separate pieces but do not move down.
TEST_F(LessonGrid, SameLinePrintingKeepsTheCursorOnTheLine)
{
    PrintPlainSameLine("abc");
    EXPECT_EQ(gCursorX, 64);
    EXPECT_EQ(gCursorY, 30);
    EXPECT_EQ(gStayOnLine, 0);

    // Pieces between carriage returns follow one another on the line.
    PrintPlainSameLine("de\rf");
    EXPECT_EQ(Texts(), (std::vector<Placed>{{16, 30, "abc"}, {64, 30, "de"}, {96, 30, "f"}}));
    EXPECT_EQ(gCursorX, 112);

    gStayOnLine = 1;
    PrintPlainSameLine("g");
    EXPECT_EQ(gStayOnLine, 1);
}

// A start column past 40 leaves no room on the current line, so the whole text goes to the margin
// of the next one.
TEST_F(LessonGrid, ACursorBeyondTheLineStartsTheTextOnTheNextLine)
{
    for (const double col : {41.0, 45.0, 60.5}) {
        Panel().Cls();
        Locate(3, col);
        PrintPlain("abc");
        EXPECT_EQ(Texts(), (std::vector<Placed>{{16, 55, "abc"}})) << "column " << col;
        EXPECT_EQ(gCursorY, 80);
    }
}

// Numbers print in their shortest form, and only the same-line call keeps the next print on the
// line.
TEST_F(LessonGrid, PrintPlainTakesNumbers)
{
    PrintPlainSameLine("n=");
    PrintPlain(12);
    PrintPlain(2.5);
    EXPECT_EQ(Texts(), (std::vector<Placed>{{16, 30, "n="}, {48, 30, "12"}, {16, 55, "2.5"}}));
}

// Each move starts from (112, 30) and ends at the left margin; NewLines(0.5) moves 12.5 pixels,
// giving 42.5, which rounds to the even 42.
TEST_F(LessonGrid, NewLinesMoveDownFromTheLeftMargin)
{
    struct Case {
        const char* what;
        void (*move)();
        int y;
    } cases[] = {
        {"NewLines()", [] { NewLines(); }, 55},
        {"NewLines(2)", [] { NewLines(2); }, 80},
        {"NewLines(0.5)", [] { NewLines(0.5); }, 42},  // 42.5 rounds to the even 42
        {"PrintPlain()", [] { PrintPlain(); }, 55},
    };
    for (const Case& c : cases) {
        Locate(3, 7);
        c.move();
        EXPECT_EQ(gCursorX, 16) << c.what;
        EXPECT_EQ(gCursorY, c.y) << c.what;
    }
    EXPECT_TRUE(Texts().empty());
}

// The default lesson font is bold Courier New at size 20 in white, and SetLessonColor also sets
// the default colour that the mark-up's reset letter uses.
TEST_F(LessonGrid, FontAndColourRoutines)
{
    SetLessonFont("Arial", false, 12);
    EXPECT_EQ(Panel().FontName(), "Arial");
    EXPECT_FALSE(Panel().FontBold());
    EXPECT_EQ(Panel().FontSize(), 12);
    EXPECT_FALSE(Panel().Font().italic());

    SetLessonFontSize(14);
    EXPECT_EQ(Panel().FontSize(), 14);
    RestoreLessonFontSize();
    EXPECT_EQ(Panel().FontSize(), 20);

    SetLessonColor(0xFFFF);
    EXPECT_EQ(Panel().ForeColor, 0xFFFF);
    EXPECT_EQ(gDefaultColor, 0xFFFF);
    // The mark-up's z now means yellow, until the default font comes back.
    PrintMarkup("\\rab\\zcd");
    ASSERT_EQ(Panel().DrawLog().back().text, "cd");
    EXPECT_EQ(Panel().DrawLog().back().color, 0xFFFF);

    SetDefaultLessonFont();
    EXPECT_EQ(Panel().FontName(), "Courier New");
    EXPECT_TRUE(Panel().FontBold());
    EXPECT_EQ(Panel().FontSize(), 20);
    EXPECT_EQ(Panel().ForeColor, 0xFFFFFF);
    EXPECT_EQ(gDefaultColor, 0xFFFFFF);
}

// Forty characters of the lesson font measure exactly 640 pixels, the 40 cells that line wrapping
// counts on.
TEST_F(LessonGrid, TheLessonFontAdvancesOneCellPerCharacter)
{
    EXPECT_DOUBLE_EQ(Panel().TextWidth(std::string(40, 'M')), 40 * 16);
    EXPECT_EQ(Panel().ScaleWidth(), 668);
}

}  // namespace
