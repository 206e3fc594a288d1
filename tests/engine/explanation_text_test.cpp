/*
 * Tests the explanation's text printers. PrintExpLine and PrintExpText wrap plain text at blanks,
 * and SplitTextIntoLines cuts sources at carriage returns into gExpLines. PrintExpFormatted, its
 * Part form and the hanging printers read mark-up for superscripts, colours, quotes and line
 * breaks. Results are read from the content box's draw log and the cursor globals gExpX and gExpY,
 * which the box's Cls leaves alone, so a later print starts where the earlier one ended. A column
 * is 16 pixels from x 8, and a line is 25 pixels from y 29 on row 2.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <tuple>

#include "engine/explanation_fixture.h"

using namespace explanation_testing;

namespace {

using Lines = std::vector<std::string>;
constexpr long kBlack = 0, kRed = 0xFF;

class ExplanationText : public ExplanationTest {};

TEST_F(ExplanationText, PlainLinesBreakAtTheLastBlankWithinTheWidth) {
  gExpWrapWidth = 10;
  // 'abc de fgh' is exactly ten characters, yet the plain printer breaks at the blank before
  // 'fgh'; PrintExpFormatted keeps it on the first line, as MarkupFillsTheLineUpToTheWidth shows.
  PrintExpLine("abc de fgh ij");
  EXPECT_EQ(Texts(), (std::vector<Shown>{{8, 29, "abc de", 20, kBlack}, {8, 54, "fgh ij", 20, kBlack}}));
  EXPECT_EQ(gExpX, 8);
  // After the last line the cursor is at the start of the next: 29 + 2 * 25 = 79.
  EXPECT_EQ(gExpY, 79);

  // Symbol codes and mark-up characters are plain characters here, one cell each.
  Content().Cls();
  gExpWrapWidth = 37;
  PrintExpLine("a^2^ \\r~ \x87x");
  EXPECT_EQ(TextStrings(), (Lines{"a^2^ \\r~ \x87x"}));
}

TEST_F(ExplanationText, APlainWordLongerThanTheLineIsBrokenAtTheWidth) {
  gExpWrapWidth = 10;
  // With no blank within ten characters the word is cut at ten, twice, and 'uvwxy zz' then fits;
  // three lines leave y at 29 + 3 * 25 = 104.
  PrintExpLine("abcdefghijklmnopqrstuvwxy zz");
  EXPECT_EQ(TextStrings(), (Lines{"abcdefghij", "klmnopqrst", "uvwxy zz"}));
  EXPECT_EQ(gExpY, 104);
}

TEST_F(ExplanationText, PrintExpTextStaysAfterItsText) {
  PrintExpText("abc");
  // Three cells on, at 8 + 3 * 16 = 56, on the same row.
  EXPECT_EQ(gExpX, 56);
  EXPECT_EQ(gExpY, 29);

  // The width counts from the start of the text, not from the cursor.
  gExpWrapWidth = 10;
  PrintExpText("defg hijklm");
  EXPECT_EQ(Texts().back(), (Shown{8, 54, "hijklm", 20, kBlack}));
  EXPECT_EQ(Texts()[1], (Shown{56, 29, "defg", 20, kBlack}));
  EXPECT_EQ(gExpX, 8 + 6 * 16);
  EXPECT_EQ(gExpY, 54);
}

TEST_F(ExplanationText, WithoutTextBothOnlyStartANewLine) {
  SetExpCursor(4, 9);
  // From row 4 the new line is row 5: y = 4 + 25 * 4 = 104.
  PrintExpLine();
  EXPECT_EQ(std::tie(gExpX, gExpY), std::make_tuple(8, 104));
  SetExpCursor(4, 9);
  PrintExpText();
  EXPECT_EQ(std::tie(gExpX, gExpY), std::make_tuple(8, 104));
  EXPECT_TRUE(Content().DrawLog().empty());

  // The numeric form prints the number's text.
  PrintExpLine(2.5);
  EXPECT_EQ(TextStrings(), (Lines{"2.5"}));
}

TEST(ExplanationSplit, CarriageReturnsCutTheSourcesIntoLines) {
  struct Case {
    std::vector<std::string> source;  // from index 1
    Lines lines;
  };
  // A trailing carriage return yields a last line of one blank, an empty source yields an empty
  // line, and two returns in a row give an empty line between.
  const std::vector<Case> cases = {
      {{"", "first\rsecond", "third\r"}, {"first", "second", "third", " "}},
      {{"", "", "one"}, {"", "one"}},
      {{"", "a\r\rb"}, {"a", "", "b"}},
      {{"", "\r"}, {"", " "}},
  };
  for (const Case& c : cases) {
    int lineCount = -1;
    // The last argument is the index of the last source; lineCount's starting value is
    // overwritten.
    SplitTextIntoLines(c.source, lineCount, static_cast<int>(c.source.size()) - 1);
    ASSERT_EQ(lineCount, static_cast<int>(c.lines.size())) << c.source[1];
    for (int i = 1; i <= lineCount; ++i) EXPECT_EQ(gExpLines[i], c.lines[i - 1]) << i;
    ASSERT_GE(gExpLines.size(), 31u);
    // Lines after the count, up to 30, are emptied.
    for (size_t i = lineCount + 1; i <= 30; ++i) EXPECT_EQ(gExpLines[i], "") << i;
  }
}

TEST(ExplanationSplit, ThereIsNoLimitOnTheNumberOfLines) {
  std::string many;
  for (int i = 1; i <= 44; ++i) many += "line " + std::to_string(i) + "\r";
  const std::array<std::string, 2> source = {"", many};
  int lineCount = 0;
  SplitTextIntoLines(source, lineCount, 1);
  // 44 lines that each end in a carriage return, plus the blank line after the last one, make 45.
  EXPECT_EQ(lineCount, 45);
  EXPECT_EQ(gExpLines[44], "line 44");
  EXPECT_EQ(gExpLines[45], " ");
}

TEST_F(ExplanationText, MarkupFillsTheLineUpToTheWidth) {
  gExpWrapWidth = 10;
  PrintExpFormatted("abc de fgh ij");
  // Mark-up lets a word end in the last column, so 'abc de fgh' fills all ten.
  EXPECT_EQ(Texts(), (std::vector<Shown>{{8, 29, "abc de fgh", 20, kBlack}, {8, 54, "ij", 20, kBlack}}));
  EXPECT_EQ(std::tie(gExpX, gExpY), std::make_tuple(8, 79));
}

TEST_F(ExplanationText, MarkupSuperscriptsColoursQuotesAndLineBreaks) {
  PrintExpFormatted("x^2^ + 1");
  EXPECT_EQ(Texts(), (std::vector<Shown>{
                         {8, 29, "x", 20, kBlack}, {24, 29, "2", 14, kBlack}, {40, 29, " + 1", 20, kBlack}}));
  // The superscript is printed at 14 in the next cell, and the font returns to 20 afterwards; the
  // formatted printer ends by starting a new line.
  EXPECT_EQ(std::tie(gExpX, gExpY), std::make_tuple(8, 54));
  EXPECT_EQ(Content().FontSize(), 20);

  Content().Cls();
  // Cls leaves the cursor where the last print put it, so this starts on y 54; \r prints in red
  // and \z goes back to the default colour.
  PrintExpFormatted("\\rWord\\z second");
  EXPECT_EQ(Texts(), (std::vector<Shown>{{8, 54, "Word", 20, kRed}, {72, 54, " second", 20, kBlack}}));
  EXPECT_EQ(Content().ForeColor, gExpDefaultColor);

  Content().Cls();
  PrintExpFormatted("say ~yes~\\g");
  // Tildes print as double quotes, and the trailing \g prints nothing.
  EXPECT_EQ(TextStrings(), (Lines{"say \"yes\""}));

  Content().Cls();
  PrintExpFormatted("one\r\rtwo");
  // The previous print left the cursor at 104. Each carriage return ends a line, so the empty line
  // between puts 'two' at 154 and the cursor ends at 179.
  EXPECT_EQ(Texts(), (std::vector<Shown>{{8, 104, "one", 20, kBlack}, {8, 154, "two", 20, kBlack}}));
  EXPECT_EQ(gExpY, 179);
}

TEST_F(ExplanationText, AWordEndingInTheLastColumnGluedToASuperscriptMovesOn) {
  gExpWrapWidth = 10;
  PrintExpFormatted("aaaa bbbbb^2^");
  // 'bbbbb' ends exactly in column 10, but the superscript glued to it would fall in column 11. So
  // the word moves to the next line and the 2 follows at 8 + 5 * 16 = 88.
  EXPECT_EQ(Texts(), (std::vector<Shown>{
                         {8, 29, "aaaa", 20, kBlack}, {8, 54, "bbbbb", 20, kBlack}, {88, 54, "2", 14, kBlack}}));
}

TEST_F(ExplanationText, AMarkupWordLongerThanTheLineIsBrokenAtTheWrapColumn) {
  gExpWrapWidth = 10;
  PrintExpFormatted("supercalifragilistic is long");
  EXPECT_EQ(TextStrings(), (Lines{"supercalif", "ragilistic", "is long"}));

  // A word exactly a line long that a superscript continues.
  Content().Cls();
  SetExpCursor(2, 1);
  PrintExpFormatted("abcdefghij^2^");
  // A word that already fills a whole line gains nothing by moving, so it stays and only the
  // superscript goes to the next line.
  EXPECT_EQ(Texts(), (std::vector<Shown>{{8, 29, "abcdefghij", 20, kBlack}, {8, 54, "2", 14, kBlack}}));

  // Also on hanging lines, where the room starts at the hanging column.
  Content().Cls();
  SetExpCursor(5, 1);
  PrintExpHanging("go abcdefghijklmnop", 5);
  // From column 1, 'go' takes two cells and a blank, and 'abcdefg' fills columns 4 to 10. Each
  // continuation starts at the hanging column 5 (x 72), leaving six columns per line.
  EXPECT_EQ(Texts(), (std::vector<Shown>{{8, 104, "go", 20, kBlack},
                                          {56, 104, "abcdefg", 20, kBlack},
                                          {72, 129, "hijklm", 20, kBlack},
                                          {72, 154, "nop", 20, kBlack}}));
}

TEST_F(ExplanationText, ColourSegmentsAndSuperscriptsHaveNoFixedLimit) {
  gExpWrapWidth = 80;
  std::string text;
  // Letters alternate between \r and \b, and the text ends with a superscript of 45 sevens.
  for (int i = 0; i < 25; ++i) text += (i % 2 ? "\\b" : "\\r") + std::string(1, static_cast<char>('a' + i));
  text += " x^" + std::string(45, '7') + "^";
  PrintExpFormatted(text);
  const std::vector<Shown> shown = Texts();
  ASSERT_EQ(shown.size(), 24u + 1 + 45);
  for (int i = 0; i < 24; ++i) {
    EXPECT_EQ(shown[i].text, std::string(1, static_cast<char>('a' + i))) << i;
    EXPECT_EQ(shown[i].colour, i % 2 ? 0xFF0000 : kRed) << i;
  }
  // The last letter, y, stays in one run with the ' x' that follows, so the 24 single letters come
  // first.
  EXPECT_EQ(shown[24], (Shown{8 + 16 * 24, 29, "y x", 20, kRed}));
  EXPECT_EQ(std::count_if(shown.begin(), shown.end(), [](const Shown& s) { return s.size == 14; }), 45);
  // Each seven is its own text at size 14; the last one comes after 24 letters, 'y x' and 44
  // sevens.
  EXPECT_EQ(shown.back().x, 8 + 16 * (24 + 3 + 44));
}

TEST_F(ExplanationText, PartStaysOnTheLine) {
  gExpStayOnLine = 0;
  PrintExpFormattedPart("ab");
  PrintExpFormattedPart("\\bcd");
  // Neither part ends the line: the cursor is four cells on at 72, still on row 2.
  EXPECT_EQ(std::tie(gExpX, gExpY), std::make_tuple(8 + 4 * 16, 29));
  // The part printer leaves the stay-on-line flag as it found it.
  EXPECT_EQ(gExpStayOnLine, 0);
  EXPECT_EQ(Texts().back(), (Shown{40, 29, "cd", 20, 0xFF0000}));
}

TEST_F(ExplanationText, HangingWithWidthKeepsContinuationLinesBetweenItsColumns) {
  SetExpCursor(2, 3);
  const std::string text =
      "1. The sine of an angle is the ratio of the opposite side to the hypotenuse of the "
      "right triangle that holds the angle.";
  PrintExpHangingWidth(text, 7.0f, 38);
  const std::vector<Shown> shown = Texts();
  ASSERT_GE(shown.size(), 3u);
  // The first line starts at the cursor's column 3 (x 40); every later line starts at column 7 (x
  // 104) and moves down 25.
  EXPECT_EQ(shown[0].x, 40);
  for (size_t i = 1; i < shown.size(); ++i) {
    EXPECT_EQ(shown[i].x, 104) << i;
    EXPECT_EQ(shown[i].y, 29 + 25 * static_cast<int>(i)) << i;
  }
  // No line reaches past column 38.
  for (const Shown& s : shown) EXPECT_LE(s.x + 16 * static_cast<int>(s.text.size()), 8 + 16 * 38) << s;
  EXPECT_EQ(gExpX, 8);
  EXPECT_EQ(gExpY, 29 + 25 * static_cast<int>(shown.size()));
  EXPECT_EQ(gExpIndentOn, 0);
  // Afterwards the cursor is at the start of the line below the text, and both flags are cleared.
  EXPECT_EQ(gExpCustomWidthOn, 0);
}

TEST_F(ExplanationText, EveryPrinterIsTappedOnceWithWhatTheModuleGave) {
  std::vector<std::pair<TextSurface, std::string>> tapped;
  gTextTap = [&tapped](TextSurface s, int, const std::string& t, SymbolSurface drawnWith) {
    EXPECT_EQ(drawnWith, kExplanation) << t;
    tapped.emplace_back(s, t);
  };
  PrintExpLine("one");
  PrintExpText("two");
  PrintExpFormatted("x^2^ \\rred");
  PrintExpFormattedPart("part");
  PrintExpHangingWidth("hang", 3, 30);
  PrintExpSmallShifted("10", 14);
  using P = std::pair<TextSurface, std::string>;
  const auto e = TextSurface::Explanation;
  // Each printer reports the text exactly as passed, mark-up included, once per call.
  EXPECT_EQ(tapped, (std::vector<P>{P{e, "one"}, P{e, "two"}, P{e, "x^2^ \\rred"}, P{e, "part"},
                                    P{e, "hang"}, P{e, "10"}}));
}

// \q is no colour letter, so the formatted printer stops with a message mentioning colour.
TEST(ExplanationTextDeathTest, AnUnknownColourLetterStopsTheProgram) {
  EXPECT_EXIT(
      {
        RegisterProblemScreen();
        PrintExpFormatted("a\\qb");
      },
      ::testing::ExitedWithCode(3), "STOP: .*colour");
}

}  // namespace
