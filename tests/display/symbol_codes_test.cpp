/*
 * Checks the symbol code table, which says which code-page bytes each drawing surface replaces
 * with its own symbol. The tests also check how a display string converts to Unicode for a given
 * surface. A code a surface draws must convert to something other than its Windows-1252 character.
 * Every other code must convert to exactly that character, so the table and the converter have to
 * agree.
 */
#include "display/symbol_codes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/cp1252.h"

namespace {

// Collects all 256 byte values that DrawnBy reports for the surface.
std::set<int> CodesDrawnBy(SymbolSurface surface) {
  std::set<int> codes;
  for (int c = 0; c <= 255; ++c)
    if (DrawnBy(static_cast<unsigned char>(c), surface)) codes.insert(c);
  return codes;
}

// The lesson panel draws 39 codes; the answer boxes and the explanation share one set of 20; the
// symbol printer has its own 17.
TEST(SymbolCodeSet, EachSurfaceDrawsItsOwnCodes)
{
    std::set<int> lesson = {127, 141, 157, 173, 174, 176, 177, 191, 221, 226, 230, 231, 248, 249, 253, 255};
    for (int c = 129; c <= 136; ++c) lesson.insert(c);
    for (int c = 161; c <= 171; ++c) lesson.insert(c);
    for (int c = 216; c <= 219; ++c) lesson.insert(c);
    // 16 listed codes plus ranges of 8, 11 and 4 make 39, which guards against a typo in the set
    // itself.
    EXPECT_EQ(lesson.size(), 39u);
    EXPECT_EQ(CodesDrawnBy(kLessonPanel), lesson);

    const std::set<int> boxes = {127, 129, 130, 131, 132, 133, 134, 141, 157, 169,
                                 170, 191, 216, 217, 219, 221, 248, 249, 253, 255};
    EXPECT_EQ(CodesDrawnBy(kAnswerBoxes), boxes);
    EXPECT_EQ(CodesDrawnBy(kExplanation), boxes);

    std::set<int> printer = {127, 129, 133, 136, 216, 217, 249};
    for (int c = 143; c <= 152; ++c) printer.insert(c);
    EXPECT_EQ(CodesDrawnBy(kSymbolPrinter), printer);

    // 189 and 'A' are left to the font on the lesson panel.
    EXPECT_FALSE(IsLessonPanelCode(189));  // one half is the font's own character
    EXPECT_FALSE(IsLessonPanelCode('A'));
}

// The fromChart flag is set on seven entries; FindSymbolCode returns null for any code not in the
// table.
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

// Each case converts only the codes its own surface draws; code 145 in the answer boxes and the
// panel-only codes stay Windows-1252, and tildes and carets pass through.
TEST(SymbolCodeSet, DisplayStringsAsUnicodeAsTheirSurfaceShowsThem)
{
    struct Case {
        std::string display;
        SymbolSurface drawnOn;
        const char* utf8;
    } cases[] = {
        {"\x81 = 30\xd8", kLessonPanel, "\u03B8 = 30\u00B0"},
        {"\x85" "3 \xf8 \xf9 \x83 \x84 \xdd \xbf", kExplanation,
         "\u221A3 \u00B7 \u03C0 \u2265 \u2264 \u2260 \u00B1"},
        {"x\x91 \x9d\x82", kAnswerBoxes, "x\u2018 \u207A\u207B"},  // 145: only the symbol printer's
        {"x\x91", kSymbolPrinter, "x\u00B2"},
        {"\x7f" "ABC \xd9" "B \xa2", kLessonPanel, "\u0394ABC \u2220B a\u0305"},
        {"\xa2 \xb0 \xda", kAnswerBoxes, "\u00A2 \u00B0 \u00DA"},  // panel-only codes
        {"\xbd \x80 ~x^2^", kLessonPanel, "\u00BD \u20AC ~x^2^"},  // mark-up stays
        {"a\xff" "b", kExplanation, "a\u00A0b"},
        {"\x81 = 30\xd8 \xff", kOrdinaryFont, "\u0081 = 30\u00D8 \u00FF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SymbolCodesToUtf8(c.display, c.drawnOn), c.utf8) << c.utf8;
    // The QString form gives the same mapping as the UTF-8 one.
    EXPECT_EQ(SymbolCodesToUnicode("\xda", kLessonPanel), QString(QChar(0x221E)));
}

// A surface draws a code only to show something its font cannot: every code it draws reads as
// another character than the font's, every code it leaves alone as the font's own.
TEST(SymbolCodeSet, EachSurfaceReadsOnlyItsOwnCodesAsSymbols)
{
    // Sweeps every surface and byte so that table and converter are checked against each other,
    // not only at chosen codes.
    for (const SymbolSurface surface :
         {kOrdinaryFont, kLessonPanel, kAnswerBoxes, kExplanation, kSymbolPrinter}) {
        int drawn = 0;
        for (int c = 0; c <= 255; ++c) {
            const auto code = static_cast<unsigned char>(c);
            const QString shown =
                SymbolCodesToUnicode(std::string(1, static_cast<char>(c)), surface);
            // A code the surface leaves alone must come out as its Windows-1252 character.
            if (!DrawnBy(code, surface)) {
                EXPECT_EQ(shown, QString(Cp1252Char(code))) << "code " << c << " on " << surface;
                continue;
            }
            ++drawn;
            // Every drawn code is at least 127.
            EXPECT_GE(c, 127) << "an ASCII character is never a symbol";
            EXPECT_FALSE(shown.isEmpty()) << "code " << c << " on " << surface;
            EXPECT_NE(shown, QString(Cp1252Char(code))) << "code " << c << " on " << surface;
        }
        // The ordinary font draws nothing, and every other surface draws at least one code.
        EXPECT_EQ(drawn == 0, surface == kOrdinaryFont) << surface;
    }
}

}  // namespace
