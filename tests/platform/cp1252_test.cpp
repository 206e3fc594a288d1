/*
 * Tests the single-byte code page conversion: each byte decodes through a table to one UTF-16
 * unit, all 256 bytes encode back unchanged, and characters with no byte become '?'.
 */
#include "platform/cp1252.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Cp1252, DecodesTheWindowsRangeThroughItsTable)
{
    // Some bytes in 0x80–0x9F (0x81, 0x8D, 0x8F, 0x90, 0x9D) decode to the same number, while the
    // others in that range map above 0xFF.
    const std::vector<std::pair<unsigned char, char16_t>> cases = {
        {'A', u'A'},      {0x00, 0x0000},   {0x7F, 0x007F},   {0x80, 0x20AC},   {0x81, 0x0081},
        {0x8A, 0x0160},   {0x8D, 0x008D},   {0x8F, 0x008F},   {0x90, 0x0090},   {0x93, 0x201C},
        {0x99, 0x2122},   {0x9D, 0x009D},   {0x9F, 0x0178},   {0xA0, 0x00A0},   {0xE9, 0x00E9},
        {0xF9, 0x00F9},   {0xFF, 0x00FF},
    };
    for (const auto& [code, expected] : cases)
        EXPECT_EQ(Cp1252Char(code).unicode(), expected) << "code " << int(code);
}

TEST(Cp1252, EveryByteSurvivesARoundTrip)
{
    std::string all;
    for (int c = 0; c < 256; ++c)
        all += static_cast<char>(c);
    const QString text = Cp1252ToQString(all);
    // A size of 256 shows that each byte became exactly one UTF-16 unit.
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(QStringToCp1252(text), all);
}

TEST(Cp1252, CharactersWithoutACodeBecomeQuestionMarks)
{
    EXPECT_EQ(QStringToCp1252(QString::fromUtf8("\u20ac\u00f1\u4e2d")), "\x80\xf1?");
    // The emoji is a surrogate pair, two UTF-16 units, but it still yields a single '?'.
    EXPECT_EQ(QStringToCp1252(QString::fromUtf8("a\U0001F600b")), "a?b") << "one mark per character";
    EXPECT_EQ(QStringToCp1252(QString(QChar(0x0085))), "?") << "a C1 control that the table replaced";
}

}  // namespace
