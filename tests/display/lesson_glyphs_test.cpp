/*
 * Checks how PrintAtCursor draws lesson-panel text. It first erases a band one line high behind
 * the whole string. It then cuts the string into runs of plain font text and single special codes.
 * Each special code fills one 16 by 25 pixel cell as lines, boxes, circles, small text or a block
 * copied from band one of the glyph chart. Glyphs::OpsRelative drops the erase and shifts the
 * panel's draw log to cell-relative ops, so stroke tables can be written once for any cursor
 * position. The file also checks DrawCellLine's cell-centre geometry and BlitGlyph's STOP on an
 * out-of-range code.
 */
#include "display/lesson_glyphs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/lesson_panel.h"
#include "display/symbol_codes.h"
#include "support/problem_screen_fixture.h"

namespace {

using testing_support::ProblemScreenTest;
using Kind = vb::DrawOp::Kind;

// A draw-log entry relative to the cell at (x0, y0); text ops carry their text.
struct Op {
  // The meaning of x2 and y2 depends on kind: far corner for Line, Box and FilledBox; radius in x2
  // for Circle; the chart's source corner for Blit; zero otherwise.
  Kind kind;
  double x1, y1, x2, y2;
  std::string text;
  // The defaulted equality lets whole op vectors be compared with EXPECT_EQ, and operator<< prints
  // them when a comparison fails.
  bool operator==(const Op&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Op& op) {
  return os << int(op.kind) << " (" << op.x1 << ", " << op.y1 << ")-(" << op.x2 << ", " << op.y2
            << ") \"" << op.text << "\"";
}

class Glyphs : public ProblemScreenTest {
 protected:
  // The ops after the background erase, relative to the cell at (x0, y0).
  std::vector<Op> OpsRelative(int x0, int y0) {
    std::vector<Op> out;
    for (const vb::DrawOp& op : Panel().DrawLog()) {
      if (op.kind == Kind::FillRect) continue;
      // Text ops keep their text, and every other kind carries an empty string, so the expected
      // tables write "" for strokes.
      Op r{op.kind, op.x1 - x0, op.y1 - y0, 0, 0, op.text};
      if (op.kind == Kind::Line || op.kind == Kind::Box || op.kind == Kind::FilledBox)
        r.x2 = op.x2 - x0, r.y2 = op.y2 - y0;
      if (op.kind == Kind::Circle) r.x2 = op.x2;  // the radius
      if (op.kind == Kind::Blit) r.x2 = op.x2, r.y2 = op.y2;  // the chart's source corner
      out.push_back(r);
    }
    return out;
  }
};

TEST_F(Glyphs, TheEmptyStringDrawsNothing)
{
    // An empty string draws no erase either, and the cursor stays at (16, 30).
    PrintAtCursor("");
    EXPECT_TRUE(Panel().DrawLog().empty());
    EXPECT_EQ(gCursorX, 16);
    EXPECT_EQ(gCursorY, 30);
}

TEST_F(Glyphs, TextAndSymbolsAreCutIntoSegments)
{
    Panel().ForeColor = 0xFF;
    // Five cells of 16 pixels give the 80-pixel erase, starting 4 below the text top at y 34. The
    // code in the third cell (x 32) becomes three lines that close a triangle, and "cd" resumes at
    // 32 + 16 = 48.
    PrintAtCursor("ab\x7f" "cd");
    const auto& log = Panel().DrawLog();
    ASSERT_FALSE(log.empty());
    // One erase over all five cells, from 4 below the text top, a line high, in the panel's blue.
    EXPECT_EQ(log[0].kind, Kind::FillRect);
    EXPECT_EQ(QRectF(log[0].x1, log[0].y1, log[0].x2 - log[0].x1, log[0].y2 - log[0].y1),
              QRectF(16, 34, 80, 25));
    EXPECT_EQ(log[0].color, 0xFF0000);
    const std::vector<Op> expected = {
        {Kind::Text, 0, 0, 0, 0, "ab"},
        {Kind::Line, 34, 22, 40, 7, ""},
        {Kind::Line, 40, 7, 46, 22, ""},
        {Kind::Line, 46, 22, 34, 22, ""},
        {Kind::Text, 48, 0, 0, 0, "cd"},
    };
    EXPECT_EQ(OpsRelative(16, 30), expected);
    for (const vb::DrawOp& op : log) {
        if (op.kind != Kind::FillRect) {
            EXPECT_EQ(op.color, 0xFF);
        }
    }
    EXPECT_EQ(gCursorX, 16);  // the caller moves the cursor
    EXPECT_EQ(Panel().DrawWidth, 1);
}

TEST_F(Glyphs, SymbolsInARowAreSegmentsOfTheirOwn)
{
    // Two equal codes in a row give two segments 16 pixels apart, each a "0" with a line. "abcdef"
    // then starts at 32, and the last code's cell starts at 32 + 6 * 16 = 128.
    PrintAtCursor("\x81\x81" "abcdef\xd8");
    const std::vector<Op> expected = {
        {Kind::Text, 0, 0, 0, 0, "0"},  {Kind::Line, 4, 14, 12, 14, ""},
        {Kind::Text, 16, 0, 0, 0, "0"}, {Kind::Line, 20, 14, 28, 14, ""},
        {Kind::Text, 32, 0, 0, 0, "abcdef"},
        {Kind::Text, 130, -3, 0, 0, "o"},  // the degree sign, small and raised
    };
    EXPECT_EQ(OpsRelative(16, 30), expected);
}

TEST_F(Glyphs, CodesTheLessonPanelDoesNotDrawAreTheFontsCharacters)
{
    const std::string text = "\xbd\x8f\x98\xb2";  // one half, superscript 0 and 9, code 178
    // Codes that are not lesson-panel codes stay in the plain text run, so the whole string is one
    // text op.
    PrintAtCursor(text);
    EXPECT_EQ(OpsRelative(16, 30), (std::vector<Op>{{Kind::Text, 0, 0, 0, 0, text}}));
}

TEST_F(Glyphs, SkipEraseDrawsOverWhatIsThere)
{
    // The global is reset straight after so it cannot leak into later tests.
    gSkipErase = 1;
    PrintAtCursor("AB");
    gSkipErase = 0;
    for (const vb::DrawOp& op : Panel().DrawLog()) EXPECT_NE(op.kind, Kind::FillRect);
}

TEST_F(Glyphs, TheDegreeSignLeavesTheFontAtSize20)
{
    // The panel starts at size 12. The code's small text is drawn at 14, and the panel ends at 20
    // rather than back at 12.
    Panel().SetFontSize(12);
    PrintAtCursor("\xd8");
    ASSERT_EQ(Panel().DrawLog().back().kind, Kind::Text);
    EXPECT_EQ(Panel().DrawLog().back().fontSize, 14);
    EXPECT_EQ(Panel().FontSize(), 20);
}

TEST_F(Glyphs, RepresentativeGlyphStrokes)
{
    struct Case {
        int code;
        std::vector<Op> ops;
    } cases[] = {
        {133, {{Kind::Line, 1, 10, 4, 8, ""}, {Kind::Line, 4, 8, 9, 22, ""}, {Kind::Line, 9, 22, 15, 0, ""}}},
        {134,
         {{Kind::Line, 2, 14, 14, 14, ""}, {Kind::Line, 2, 15, 14, 15, ""}, {Kind::Line, 2, 16, 14, 16, ""},
          {Kind::Line, 7, 8, 10, 8, ""}, {Kind::Line, 7, 9, 10, 9, ""}, {Kind::Line, 7, 10, 10, 10, ""},
          {Kind::Line, 7, 21, 10, 21, ""}, {Kind::Line, 7, 22, 10, 22, ""}, {Kind::Line, 7, 23, 10, 23, ""}}},
        {161, {{Kind::Point, 8, 15, 0, 0, ""}, {Kind::Circle, 8, 15, 6, 0, ""}}},
        {164, {{Kind::Text, 0, 0, 0, 0, "c"}, {Kind::Line, 0, 3, 15, 3, ""}}},
        {168, {{Kind::Text, 0, -6, 0, 0, "~"}, {Kind::Line, 1, 16, 13, 16, ""}, {Kind::Line, 1, 20, 13, 20, ""}}},
        {171,
         {{Kind::Line, 7, 8, 14, 8, ""}, {Kind::Line, 14, 8, 9, 22, ""}, {Kind::Line, 9, 22, 2, 22, ""},
          {Kind::Line, 2, 22, 7, 8, ""}, {Kind::Line, 6, 7, 14, 7, ""}, {Kind::Line, 2, 22, 11, 22, ""}}},
        {173, {{Kind::Box, 4, 8, 12, 22, ""}}},
        {176, {{Kind::Text, 0, 0, 0, 0, "p"}, {Kind::Line, 0, 3, 15, 3, ""}}},
        {221, {{Kind::Line, 11, 5, 3, 22, ""}, {Kind::Line, 1, 11, 13, 11, ""}, {Kind::Line, 1, 16, 13, 16, ""}}},
        {253, {{Kind::FilledBox, 4, 12, 11, 19, ""}}},
        {255, {{Kind::Text, 0, 0, 0, 0, " "}}},
    };
    for (const Case& c : cases) {
        // Cls before each case keeps the log to that case's ops. Locate(4, 3) puts the cell one
        // row and two columns past Locate(3, 1): at (16 + 2 * 16, 30 + 25) = (48, 55).
        Panel().Cls();
        Locate(4, 3);
        PrintAtCursor(std::string(1, char(c.code)));
        EXPECT_EQ(OpsRelative(48, 55), c.ops) << "code " << c.code;
        EXPECT_EQ(Panel().DrawWidth, 1) << "code " << c.code;
    }
}

TEST_F(Glyphs, ChartGlyphsAreCopiedFromBandOne)
{
    struct Case {
        int code;
        double sx, sy;
    } cases[] = {
        {135, 148, 200}, {136, 164, 200}, {218, 100, 250}, {226, 228, 250},
        {230, 292, 250}, {231, 308, 250}, {249, 596, 251},  // pi from one pixel lower
    };
    for (const Case& c : cases) {
        Panel().Cls();
        PrintAtCursor(std::string(1, char(c.code)));
        // The copy lands 4 below the text top, at the cell's erase band, and takes a 16 by 25
        // block whose corner is the chart point given in the case.
        EXPECT_EQ(OpsRelative(16, 30), (std::vector<Op>{{Kind::Blit, 0, 4, c.sx, c.sy, ""}})) << c.code;
        // The copied cell shows the glyph: white strokes on the blue panel.
        int white = 0;
        // Counts pure white pixels over the 16 by 25 cell at (16, 34), so a copy from the wrong
        // chart position, showing only blue, fails.
        for (int y = 34; y < 59; ++y)
            for (int x = 16; x < 32; ++x) white += Panel().Image().pixelColor(x, y) == Qt::white;
        EXPECT_GT(white, 8) << c.code;
    }
}

TEST_F(Glyphs, EveryLessonPanelCodeHasItsDrawing)
{
    int codes = 0;
    // Walks every code from 127 to 255 and skips those IsLessonPanelCode rejects. Each remaining
    // code must draw something after its erase, restore pen width 1 and font size 20, and stay
    // within 2 pixels of its 16..32 column.
    for (int code = 127; code <= 255; ++code) {
        if (!IsLessonPanelCode(static_cast<unsigned char>(code))) continue;
        ++codes;
        Panel().Cls();
        Locate(3, 1);
        PrintAtCursor(std::string(1, char(code)));
        EXPECT_GE(Panel().DrawLog().size(), 2u) << code;  // the erase and the glyph
        EXPECT_EQ(Panel().DrawWidth, 1) << code;
        EXPECT_EQ(Panel().FontSize(), 20) << code;
        for (const vb::DrawOp& op : Panel().DrawLog()) {
            if (op.kind == Kind::FillRect) continue;
            // Inside the cell's visible band, give or take the raised strokes of the symbols.
            EXPECT_GE(op.px.left(), 16 - 2) << code;
            EXPECT_LE(op.px.right(), 32 + 2) << code;
        }
    }
    EXPECT_EQ(codes, 39);
}

TEST_F(Glyphs, DrawCellLineJoinsCellCentres)
{
    Panel().DrawWidth = 2;
    DrawCellLine(3, 1, 4.5, 2, 1, 0xFF);  // width 1 keeps the pen the panel has
    EXPECT_EQ(Panel().DrawWidth, 2);
    DrawCellLine(3, 1, 3, 2.5, 2.5, 0xFF00);  // 2.5 rounds to a pen of 2, put back to 1 after
    EXPECT_EQ(Panel().DrawWidth, 1);
    const auto& log = Panel().DrawLog();
    // Lines join cell centres: column c is at 16 + (c - 1) * 16 + 8 and row r at 30 + (r - 3) * 25
    // + 12.5. So (3, 1) is (24, 42.5); row 4.5 and column 2 give (40, 80); row 3 and column 2.5
    // give (48, 42.5).
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ((std::vector<double>{log[0].x1, log[0].y1, log[0].x2, log[0].y2}),
              (std::vector<double>{24, 42.5, 40, 80}));
    EXPECT_EQ(log[0].color, 0xFF);
    EXPECT_EQ((std::vector<double>{log[1].x1, log[1].y1, log[1].x2, log[1].y2}),
              (std::vector<double>{24, 42.5, 48, 42.5}));
    EXPECT_EQ(log[1].color, 0xFF00);
}

using GlyphsDeathTest = Glyphs;

TEST_F(GlyphsDeathTest, BlitGlyphRefusesCodesOutsideTheSymbolRange)
{
    // Codes 126 and 256, just outside the 127..255 range the other tests walk, end the process
    // with exit code 3 and a "STOP: BlitGlyph" message.
    EXPECT_EXIT(BlitGlyph(126, 16, 30, 1), testing::ExitedWithCode(3), "STOP: BlitGlyph");
    EXPECT_EXIT(BlitGlyph(256, 16, 30, 1), testing::ExitedWithCode(3), "STOP: BlitGlyph");
}

}  // namespace
