/*
 * Checks the lesson-panel markup printer on a grid of 16 by 25 pixel cells, 40 columns wide unless
 * a wrapper narrows it. PrintMarkup wraps at the last blank that fits and breaks hard a word
 * longer than the line. It draws ^...^ as superscripts one cell each, switches colour on backslash
 * codes, breaks lines at carriage returns, prints ~ as a quote and keeps a hard blank with its
 * neighbours. It leaves the cursor in gCursorX/gCursorY. The SameLine, Indented and Width variants
 * work through gStayOnLine, gIndentOn and gCustomWidthOn, which the tests expect back at 0
 * afterwards. MarkupRowCount must predict the rows the printer fills without drawing anything.
 */
#include "display/lesson_markup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/lesson_panel.h"
#include "support/problem_screen_fixture.h"

namespace {

using testing_support::ProblemScreenTest;
using Kind = vb::DrawOp::Kind;

// Positions are cut to int because the expected values are whole pixels; size and colour come
// straight from the op.
struct Shown {
  int x, y;
  std::string text;
  double size;
  long colour;
  bool operator==(const Shown&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Shown& s) {
  return os << "(" << s.x << ", " << s.y << ") \"" << s.text << "\" size " << s.size << " colour "
            << std::hex << s.colour << std::dec;
}

constexpr long kWhite = 0xFFFFFF, kRed = 0xFF;

class LessonMarkup : public ProblemScreenTest {
 protected:
  std::vector<Shown> Texts() {
    std::vector<Shown> out;
    for (const vb::DrawOp& op : Panel().DrawLog())
      if (op.kind == Kind::Text) out.push_back({int(op.x1), int(op.y1), op.text, op.fontSize, op.color});
    return out;
  }
};

TEST_F(LessonMarkup, AFittingTextEndsOnTheNextLineOrStaysAfterIt)
{
    // Text that fits becomes one op, and the cursor then sits at the start of the next row, 30 +
    // 25 = 55. The SameLine variant instead leaves the cursor after its 5 characters, at 16 + 5 *
    // 16, on the same row.
    PrintMarkup("sin x");
    EXPECT_EQ(Texts(), (std::vector<Shown>{{16, 30, "sin x", 20, kWhite}}));
    EXPECT_EQ(gCursorX, 16);
    EXPECT_EQ(gCursorY, 55);

    PrintMarkupSameLine("cos x");
    EXPECT_EQ(gCursorX, 16 + 5 * 16);
    EXPECT_EQ(gCursorY, 55);
    EXPECT_EQ(gStayOnLine, 0);
}

TEST_F(LessonMarkup, WordsWrapAtTheLastBlankThatFits)
{
    // 51 characters; the last blank at or before position 41 is the 40th.
    const std::string text = "The angle of elevation of the sun is 40 degrees now";
    ASSERT_EQ(text.size(), 51u);
    PrintMarkup(text);
    EXPECT_EQ(Texts(), (std::vector<Shown>{{16, 30, "The angle of elevation of the sun is 40", 20, kWhite},
                                           {16, 55, "degrees now", 20, kWhite}}));
    // Two rows filled put the cursor at 30 + 2 * 25 = 80.
    EXPECT_EQ(gCursorY, 80);

    // The 41st character is a blank: the first 40 fill the line exactly.
    Panel().Cls();
    Locate(3, 1);
    // The first two parts take 19 + 1 + 20 = 40 columns and the 41st character is the blank. The
    // first row holds exactly 40 characters, the blank is dropped and "cc" starts the next row.
    PrintMarkup(std::string(19, 'a') + " " + std::string(20, 'b') + " cc");
    EXPECT_EQ(Texts()[0].text.size(), 40u);
    EXPECT_EQ(Texts()[1], (Shown{16, 55, "cc", 20, kWhite}));
}

TEST_F(LessonMarkup, AWordEndingInTheLastColumnGluedToASuperscriptMovesOn)
{
    const std::string words = std::string(30, 'a') + " " + std::string(9, 'x');  // ends in column 40
    // The superscript cannot follow a word that ends in column 40, so the word moves down with it.
    // The "2" lands in column 10 of the new row, at x 16 + 9 * 16 = 160, drawn at size 14.
    PrintMarkup(words + "^2^");
    const std::vector<Shown> expected = {
        {16, 30, std::string(30, 'a'), 20, kWhite},
        {16, 55, "xxxxxxxxx", 20, kWhite},
        {160, 55, "2", 14, kWhite},
    };
    EXPECT_EQ(Texts(), expected);
}

TEST_F(LessonMarkup, SuperscriptsTakeACellEach)
{
    // Each superscript digit takes a cell of its own at size 14, and the panel's font is set back
    // to 20 afterwards.
    PrintMarkup("x^10^");
    EXPECT_EQ(Texts(), (std::vector<Shown>{{16, 30, "x", 20, kWhite}, {32, 30, "1", 14, kWhite},
                                           {48, 30, "0", 14, kWhite}}));
    EXPECT_EQ(Panel().FontSize(), 20);
}

TEST_F(LessonMarkup, ColourSegments)
{
    // Cells run "red" 16..64, " plain" 64..160, then the superscript "2" at 160. After \R the
    // blank at 176 and the superscript "3" at 192 are red; the last \z returns to white, and
    // ForeColor ends at gDefaultColor.
    PrintMarkup("\\rred\\z plain^2^\\R ^3^\\z");
    const std::vector<Shown> expected = {
        {16, 30, "red", 20, kRed},
        {64, 30, " plain", 20, kWhite},
        {160, 30, "2", 14, kWhite},
        {176, 30, " ", 20, kRed},
        {192, 30, "3", 14, kRed},
    };
    EXPECT_EQ(Texts(), expected);
    EXPECT_EQ(Panel().ForeColor, gDefaultColor);

    // A colour change inside a caret pair ends the superscript.
    Panel().Cls();
    Locate(3, 1);
    PrintMarkup("a^1\\r2^");
    EXPECT_EQ(Texts(), (std::vector<Shown>{{16, 30, "a", 20, kWhite}, {32, 30, "1", 14, kWhite},
                                           {48, 30, "2", 20, kRed}}));
}

TEST_F(LessonMarkup, LineBreaksQuotesAndHardBlanks)
{
    // The ~ signs become double quotes. Two returns leave one empty row, so "c" is at 30 + 2 * 25
    // = 80.
    PrintMarkup("a ~b~\r\rc\r");
    EXPECT_EQ(Texts(), (std::vector<Shown>{{16, 30, "a \"b\"", 20, kWhite}, {16, 80, "c", 20, kWhite}}));
    EXPECT_EQ(gCursorY, 130);  // the text ends on a fresh line, and one more new line follows

    // The hard blank keeps "x" and "y" together on the next line.
    Panel().Cls();
    Locate(3, 1);
    // The 37 a's and a blank fill 38 columns. "x", the hard blank and "y" need 3 more, which would
    // pass column 40, so all three move down together.
    PrintMarkup(std::string(37, 'a') + " x\xffy");
    const std::vector<Shown> texts = Texts();
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[1], (Shown{16, 55, "x", 20, kWhite}));
    EXPECT_EQ(texts[2], (Shown{32, 55, " ", 20, kWhite}));  // the hard blank's own cell
    EXPECT_EQ(texts[3], (Shown{48, 55, "y", 20, kWhite}));
}

TEST_F(LessonMarkup, IndentedTextContinuesAtTheIndentColumn)
{
    const std::string text = std::string(35, 'a') + " " + std::string(30, 'b') + " " + std::string(20, 'c');
    // Only continuation rows are indented, to 16 + 3 * 16 = 48. The b's from column 4 end at
    // column 33, so a blank and 20 c's cannot follow. The cursor ends at column start 16 on row 4
    // (105), and gIndentOn is back at 0.
    PrintMarkupIndented(text, 3);
    EXPECT_EQ(Texts(), (std::vector<Shown>{{16, 30, std::string(35, 'a'), 20, kWhite},
                                           {48, 55, std::string(30, 'b'), 20, kWhite},
                                           {48, 80, std::string(20, 'c'), 20, kWhite}}));
    EXPECT_EQ(gCursorX, 16);
    EXPECT_EQ(gCursorY, 105);
    EXPECT_EQ(gIndentOn, 0);
}

TEST_F(LessonMarkup, WidthWrappers)
{
    const std::string text = std::string(30, 'a') + " " + std::string(8, 'b');  // 39 characters
    PrintMarkupNarrow(text);
    EXPECT_EQ(Texts().size(), 2u);  // 38 columns: the b's go to the next line
    EXPECT_EQ(gCustomWidthOn, 0);

    Panel().Cls();
    Locate(3, 1);
    // Width 30 and indent 5. The 30 a's fill the first row. Continuation rows start at 16 + 5 * 16
    // = 80, and the b's end at column 13, leaving no room for 20 c's before column 30.
    PrintMarkupIndentedWidth(text + " " + std::string(20, 'c'), 5, 30);
    EXPECT_EQ(Texts(), (std::vector<Shown>{{16, 30, std::string(30, 'a'), 20, kWhite},
                                           {80, 55, std::string(8, 'b'), 20, kWhite},
                                           {80, 80, std::string(20, 'c'), 20, kWhite}}));
    EXPECT_EQ(gCustomWidthOn, 0);
    EXPECT_EQ(gIndentOn, 0);
}

// The rows counted without drawing are the rows the printer fills: wrapped words, a word glued
// to a superscript at the line's end, carriage returns, colours, a word broken hard.
TEST_F(LessonMarkup, RowCountIsTheRowsThePrinterFills)
{
    const struct {
        std::string text;
        int width;
        int rows;
    } cases[] = {
        {"", 38, 1},
        {"In 4 years, he will buy 128 comic books.", 38, 2},
        {"In 4 years, he will buy 128 comic books.", 40, 1},
        {"How many comic books will he buy in each of the intervening years, respectively?", 38, 3},
        {std::string(36, 'a') + " x^2^", 38, 2},
        {std::string(35, 'a') + " x^2^", 38, 1},
        {"one\rtwo\r\rfour", 38, 4},
        {"\\rred\\z and " + std::string(40, 'w'), 38, 3},
        {std::string(90, 'w'), 38, 3},
    };
    // Widths 38 and 40 show how the limit moves a wrap. "x^2^" after 36 a's ends at column 38, so
    // the superscript forces a second row; after 35 a's it fits. 40 w's after "red and" are broken
    // at 38, giving 3 rows, and 90 w's make 38 + 38 + 14, also 3 rows. An empty text still counts
    // one row.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " at " + std::to_string(c.width));
        Panel().Cls();
        Locate(2, 1);
        PrintMarkupWidth(c.text, c.width);
        EXPECT_EQ((gCursorY - gTopMargin) / gLineHeight, c.rows);
        EXPECT_EQ(MarkupRowCount(c.text, c.width), c.rows);
    }
}

TEST_F(LessonMarkup, AWordLongerThanTheLineIsBrokenNotLoopedOn)
{
    // The 50 w's are broken after column 40 rather than wrapped forever, leaving 10 on row 4 and
    // the cursor at 80.
    PrintMarkup(std::string(50, 'w'));
    EXPECT_EQ(Texts(), (std::vector<Shown>{{16, 30, std::string(40, 'w'), 20, kWhite},
                                           {16, 55, std::string(10, 'w'), 20, kWhite}}));
    EXPECT_EQ(gCursorY, 80);

    // From the middle of a line the word first moves to a fresh line.
    Panel().Cls();
    // Starting in column 31, the word first moves to a fresh row at 55 before being broken into 40
    // + 5.
    Locate(3, 31);
    PrintMarkup(std::string(45, 'w'));
    EXPECT_EQ(Texts(), (std::vector<Shown>{{16, 55, std::string(40, 'w'), 20, kWhite},
                                           {16, 80, std::string(5, 'w'), 20, kWhite}}));
}

TEST_F(LessonMarkup, SuperscriptPlacement)
{
    struct Case {
        int size;
        std::string ch;
        int x, y;
    } cases[] = {
        // Rows are worked out in double precision: 3 - 0.1 lands a hair below 27.5 pixels and
        // 3 - 0.3 a hair above 22.5.
        {10, "a", 17, 31},  // row + 0.05, column + 0.05
        {10, ".", 17, 27},  // row - 0.1
        {12, "a", 16, 23},  // row - 0.3
        {12, ".", 16, 23},
        {14, "a", 16, 30},
        {14, ".", 17, 27},
        {14, "p", 19, 30},  // p sits 0.2 column further right
        {15, "a", 16, 27},
        {11, "a", 16, 30},
        {13, "a", 16, 30},
    };
    for (const Case& c : cases) {
        Panel().Cls();
        Locate(3, 1);
        // The placement offsets are fractions of a cell and are rounded to whole pixels. For size
        // 10 "a": y 30 + 0.05 * 25 = 31.25 gives 31, and x 16 + 0.05 * 16 = 16.8 gives 17. The
        // cursor moves one cell whatever the size, and the font returns to 20.
        PrintSuperscript(c.ch, c.size);
        EXPECT_EQ(Texts(), (std::vector<Shown>{{c.x, c.y, c.ch, double(c.size), kWhite}})) << c.size << c.ch;
        EXPECT_EQ(gCursorX, 32);
        EXPECT_EQ(gCursorY, 30);
        EXPECT_EQ(Panel().FontSize(), 20);
    }
}

TEST_F(LessonMarkup, SubscriptsAndRowOffsets)
{
    // Each subscript character takes its own cell, 0.7 row down (30 + 17.5). The cursor advances
    // two cells to 48 and keeps its row.
    PrintSubscript("np", 14);
    EXPECT_EQ(Texts(), (std::vector<Shown>{{16, 48, "n", 14, kWhite}, {32, 48, "p", 14, kWhite}}));  // 47.5 -> 48
    EXPECT_EQ(gCursorX, 48);
    EXPECT_EQ(gCursorY, 30);

    Panel().Cls();
    Locate(3, 1);
    PrintSuperscript("2", 14, -0.5);
    EXPECT_EQ(Texts(), (std::vector<Shown>{{16, 18, "2", 14, kWhite}}));  // 17.5 -> 18
    EXPECT_EQ(gCursorY, 30);
}

TEST_F(LessonMarkup, ExpandSuperscriptChars)
{
    struct Case {
        std::string in, out;
    } cases[] = {
        {"x\x91\x92", "x^23^"},
        {"x\x91\x93", "x^24^"},
        {"10\x82\x90", "10^-1^"},
        {"e\x99\x9a\x9b\x9c\x9d", "e^mnp.+^"},
        {"(\xb3\x82\x90\xb4", "(^(-1)^"},
        {"\x8f\x98", "^09^"},
        {"a\x91 b\x92", "a^2^ b^3^"},
        {"plain \xd8", "plain \xd8"},
    };
    // A run of adjacent codes becomes one caret pair, while a blank between codes yields two
    // separate pairs. A byte outside the expanded set, like the last case's, passes through
    // unchanged.
    for (const Case& c : cases) EXPECT_EQ(ExpandSuperscriptChars(c.in), c.out) << c.in;
}

using LessonMarkupDeathTest = LessonMarkup;

TEST_F(LessonMarkupDeathTest, GuardsStopTheProgram)
{
    // Superscript size 16, subscript size 9 and the unknown backslash code "\x" each end the
    // process with exit code 3 and a message starting "STOP: ".
    EXPECT_EXIT(PrintSuperscript("2", 16), testing::ExitedWithCode(3), "STOP: PrintSuperscript");
    EXPECT_EXIT(PrintSubscript("2", 9), testing::ExitedWithCode(3), "STOP: PrintSubscript");
    EXPECT_EXIT(PrintMarkup("a\\xb"), testing::ExitedWithCode(3), "STOP: ");
}

}  // namespace
