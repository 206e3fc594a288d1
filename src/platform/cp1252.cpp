/*
 * Converts between the program's byte strings and Qt text one character at a time. Bytes 0x80 to
 * 0x9F go through a 32-entry table, and every other byte maps to the code point of the same value.
 * The reverse conversion keeps those code points as they are and otherwise searches the same
 * table.
 */
#include "platform/cp1252.h"

#include <QList>

#include <array>

namespace {

constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
};

}  // namespace

QChar Cp1252Char(unsigned char code)
{
    if (code >= 0x80 && code <= 0x9F)
        return QChar(kHigh[code - 0x80]);
    return QChar(static_cast<char16_t>(code));
}

QString Cp1252ToQString(const std::string& bytes)
{
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    for (char c : bytes)
        out += Cp1252Char(static_cast<unsigned char>(c));
    return out;
}

std::string QStringToCp1252(const QString& text)
{
    std::string out;
    out.reserve(static_cast<size_t>(text.size()));
    // toUcs4 joins surrogate pairs, so a character outside the Basic Multilingual Plane becomes a
    // single '?', not two.
    for (char32_t cp : text.toUcs4()) {
        char byte = '?';
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            byte = static_cast<char>(cp);
        } else {
            // A linear search: the index of the first matching entry is the byte's offset from
            // 0x80.
            for (size_t i = 0; i < kHigh.size(); ++i) {
                if (kHigh[i] == cp) {
                    byte = static_cast<char>(0x80 + i);
                    break;
                }
            }
        }
        out += byte;
    }
    return out;
}
