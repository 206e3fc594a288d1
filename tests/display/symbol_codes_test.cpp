#include "display/symbol_codes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

std::set<int> CodesDrawnBy(SymbolSurface surface) {
  std::set<int> codes;
  for (int c = 0; c <= 255; ++c)
    if (DrawnBy(static_cast<unsigned char>(c), surface)) codes.insert(c);
  return codes;
}

TEST(SymbolCodeSet, EachSurfaceDrawsItsOwnCodes)
{
    std::set<int> lesson = {127, 141, 157, 173, 174, 176, 177, 191, 221, 226, 230, 231, 248, 249, 253, 255};
    for (int c = 129; c <= 136; ++c) lesson.insert(c);
    for (int c = 161; c <= 171; ++c) lesson.insert(c);
    for (int c = 216; c <= 219; ++c) lesson.insert(c);
    EXPECT_EQ(lesson.size(), 39u);
    EXPECT_EQ(CodesDrawnBy(kLessonPanel), lesson);

    const std::set<int> boxes = {127, 129, 130, 131, 132, 133, 134, 141, 157, 169,
                                 170, 191, 216, 217, 219, 221, 248, 249, 253, 255};
    EXPECT_EQ(CodesDrawnBy(kAnswerBoxes), boxes);
    EXPECT_EQ(CodesDrawnBy(kExplanation), boxes);

    std::set<int> printer = {127, 129, 133, 136, 216, 217, 249};
    for (int c = 143; c <= 152; ++c) printer.insert(c);
    EXPECT_EQ(CodesDrawnBy(kSymbolPrinter), printer);

    EXPECT_FALSE(IsLessonPanelCode(189));  // one half is the font's own character
    EXPECT_FALSE(IsLessonPanelCode('A'));
}

TEST(SymbolCodeSet, OnlyTheSevenChartGlyphsComeFromTheChart)
{
    std::set<int> chart;
    for (const SymbolCode& s : SymbolCodeSet())
        if (s.fromChart) chart.insert(s.code);
    EXPECT_EQ(chart, (std::set<int>{135, 136, 218, 226, 230, 231, 249}));
    ASSERT_NE(FindSymbolCode(129), nullptr);
    EXPECT_STREQ(FindSymbolCode(129)->meaning, "theta");
    EXPECT_EQ(FindSymbolCode(128), nullptr);
    EXPECT_EQ(FindSymbolCode(65), nullptr);
}

TEST(SymbolCodeSet, DisplayStringsAsUnicode)
{
    struct Case {
        std::string display;
        const char* utf8;
    } cases[] = {
        {"\x81 = 30\xd8", "\u03B8 = 30\u00B0"},
        {"\x85" "3 \xf8 \xf9 \x83 \x84 \xdd \xbf", "\u221A3 \u00B7 \u03C0 \u2265 \u2264 \u2260 \u00B1"},
        {"x\x91 \x9d\x82", "x\u00B2 \u207A\u207B"},
        {"\x7f" "ABC \xd9" "B \xa2", "\u0394ABC \u2220B a\u0305"},
        {"\xbd \x80 ~x^2^", "\u00BD \u20AC ~x^2^"},  // other codes are Windows-1252; mark-up stays
        {"a\xff" "b", "a\u00A0b"},
    };
    for (const Case& c : cases) EXPECT_EQ(SymbolCodesToUtf8(c.display), c.utf8) << c.utf8;
    EXPECT_EQ(SymbolCodesToUnicode("\xda"), QString(QChar(0x221E)));
}

TEST(SymbolCodeSet, EveryCodeHasAUnicodeForm)
{
    for (const SymbolCode& s : SymbolCodeSet()) {
        EXPECT_GE(s.code, 127);
        EXPECT_LE(s.code, 255);
        EXPECT_FALSE(QString::fromUtf8(s.unicode).isEmpty()) << s.code;
    }
}

}  // namespace
