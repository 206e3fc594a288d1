#include "display/markup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using markup::CaretPiece;
using markup::ColourSegment;

// A surface that records what the engine asks of it on a plain grid of cells; a superscript
// character shows as ^c in its cell.
class RecordingSurface : public markup::Surface {
 public:
  float column = 1;
  float lineStart = 1;
  int line = 1;
  long colour = 0;
  std::vector<std::vector<std::string>> cells{{}};

  float Column() override { return column; }
  float LineStartColumn() override { return lineStart; }
  void NewLine() override {
    column = lineStart;
    ++line;
    cells.emplace_back();
  }
  void SetColour(long c) override { colour = c; }
  void Draw(const std::string& text) override {
    for (size_t i = 0; i < text.size(); ++i) Put(size_t(column) - 1 + i, std::string(1, text[i]));
  }
  void Superscript(const std::string& ch) override {
    Put(size_t(column) - 1, "^" + ch);
    column += 1;
  }
  void Advance(int cells) override { column += cells; }

  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (const auto& l : cells) {
      std::string s;
      for (const std::string& c : l) s += c.empty() ? " " : c;
      out.push_back(s);
    }
    return out;
  }

 private:
  void Put(size_t at, const std::string& what) {
    auto& l = cells.back();
    if (l.size() <= at) l.resize(at + 1);
    l[at] = what;
  }
};

std::vector<std::string> Printed(const std::string& text, double width, float lineStart = 1,
                                 bool stayOnLine = true) {
  RecordingSurface s;
  s.lineStart = lineStart;
  markup::Options o;
  o.wrapWidth = width;
  o.stayOnLine = stayOnLine;
  markup::Print(text, s, o);
  return s.Lines();
}

TEST(MarkupGrammar, ColourSegments)
{
    const long def = 0x123456;
    struct Case {
        const char* text;
        std::vector<ColourSegment> segments;
    } cases[] = {
        {"plain", {{"plain", def}}},
        {"\\rab\\zcd", {{"ab", 0xFF}, {"cd", def}}},
        {"ab\\g", {{"ab", def}}},  // a colour change with nothing after it
        {"\\Gx\\Yy", {{"x", 0xFF00}, {"y", 0xFFFF}}},
        {"a\\bb\\kc\\cd\\me\\wf", {{"a", def}, {"b", 0xFF0000}, {"c", 0}, {"d", 0xFFFF00}, {"e", 0xFF00FF}, {"f", 0xFFFFFF}}},
        {"\\r\\gx", {{"", 0xFF}, {"x", 0xFF00}}},
    };
    for (const Case& c : cases) {
        const auto got = markup::SplitColourSegments(c.text, def);
        ASSERT_EQ(got.size(), c.segments.size()) << c.text;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].text, c.segments[i].text) << c.text;
            EXPECT_EQ(got[i].colour, c.segments[i].colour) << c.text;
        }
    }
}

TEST(MarkupGrammar, ManyColourSegmentsAndCaretPieces)
{
    std::string text;
    for (int i = 0; i < 30; ++i) text += i % 2 ? "\\rx" : "\\gy";
    EXPECT_EQ(markup::SplitColourSegments(text, 0).size(), 30u);
    std::string carets = "^" + std::string(60, '7') + "^";
    EXPECT_EQ(markup::SplitCaretPieces(carets).size(), 60u);
}

TEST(MarkupGrammar, CaretPieces)
{
    struct Case {
        const char* line;
        std::vector<std::pair<std::string, bool>> pieces;
    } cases[] = {
        {"x^10^", {{"x", false}, {"1", true}, {"0", true}}},
        {"ab^^cd", {{"abcd", false}}},
        {"a^b", {{"a", false}, {"b", true}}},  // unpaired: the rest is raised
        {"^2^x + 1", {{"2", true}, {"x + 1", false}}},
        {"^^", {}},
    };
    for (const Case& c : cases) {
        const std::vector<CaretPiece> got = markup::SplitCaretPieces(c.line);
        std::vector<std::pair<std::string, bool>> flat;
        for (const CaretPiece& p : got) flat.emplace_back(p.text, p.superscript);
        EXPECT_EQ(flat, c.pieces) << c.line;
    }
}

TEST(MarkupWrap, GreedyAtBlanks)
{
    struct Case {
        const char* text;
        double width;
        std::vector<std::string> lines;
    } cases[] = {
        {"abc de fgh ij", 10, {"abc de fgh", "ij"}},
        {"abc de fgh ij", 9, {"abc de", "fgh ij"}},
        {"abcdefghij klm", 10, {"abcdefghij", "klm"}},  // the 11th character is the blank
        {"ab   cd", 3, {"ab ", "cd"}},                  // blanks that start a line are dropped
        {"ab\xff" "cd ef", 5, {"ab\xff" "cd", "ef"}},   // the hard blank holds
        {"say ~hi~", 40, {"say \"hi\""}},
        {"ab\r\rcd", 40, {"ab", "", "cd"}},
        {"ab\r", 40, {"ab", ""}},
        {"x^10^ + 1", 40, {"x^1^0 + 1"}},
        {"a^1\\r2^", 40, {"a^12"}},  // a colour change ends the superscript
    };
    for (const Case& c : cases) EXPECT_EQ(Printed(c.text, c.width), c.lines) << c.text;
}

TEST(MarkupWrap, ALastWordGluedToTheNextPieceMovesOn)
{
    // "fgh" would end in the last column, but the superscript that follows belongs to it.
    EXPECT_EQ(Printed("abc de fgh^2^", 10), (std::vector<std::string>{"abc de", "fgh^2"}));
    EXPECT_EQ(Printed("abc de fgh\\rij", 10), (std::vector<std::string>{"abc de", "fghij"}));
    // A blank after it frees it.
    EXPECT_EQ(Printed("abc de fgh\\r ij", 10), (std::vector<std::string>{"abc de fgh", "ij"}));
    // A carriage return ends the line: nothing is glued across it.
    EXPECT_EQ(Printed("abc de fgh\rx\\rij", 10), (std::vector<std::string>{"abc de fgh", "xij"}));
}

TEST(MarkupWrap, AWordLongerThanTheLineIsBrokenAtTheWrapColumn)
{
    struct Case {
        const char* text;
        double width;
        float lineStart;
        std::vector<std::string> lines;
    } cases[] = {
        {"abcdefghijklmnopqrstuvwxy", 10, 1, {"abcdefghij", "klmnopqrst", "uvwxy"}},
        {"ab cdefghijklmnop", 10, 1, {"ab", "cdefghijkl", "mnop"}},
        {"abcdefghijklmnopqrst", 10, 3, {"abcdefghij", "  klmnopqr", "  st"}},
        // A line's worth glued to the next piece: placed whole, the piece follows on the next line.
        {"abcdefghij^2^", 10, 1, {"abcdefghij", "^2"}},
        // An indent beyond the width still places one character a line.
        {"abcdefghijk lmn", 10, 12, {"abcdefghij", std::string(11, ' ') + "k", std::string(11, ' ') + "l",
                                     std::string(11, ' ') + "m", std::string(11, ' ') + "n"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Printed(c.text, c.width, c.lineStart), c.lines) << c.text;
}

TEST(MarkupWrap, ColoursAndTheFinalNewLine)
{
    RecordingSurface s;
    markup::Options o;
    o.defaultColour = 0xABCDEF;
    markup::Print("\\rab", s, o);
    EXPECT_EQ(s.colour, 0xABCDEF);  // back to the default afterwards
    EXPECT_EQ(s.line, 2);
    EXPECT_EQ(s.column, 1);
}

TEST(MarkupGrammarDeathTest, AnUnknownColourLetterStops)
{
    EXPECT_EXIT(markup::SplitColourSegments("a\\qb", 0), testing::ExitedWithCode(3), "STOP: ");
    EXPECT_EXIT(markup::SplitColourSegments("ab\\", 0), testing::ExitedWithCode(3), "STOP: ");
}

}  // namespace
