/*
 * Keeps the symbol-code table as one compile-time array sorted by code and answers questions about
 * it. A code's entry is found by binary search. Whether a surface draws a code is read from a
 * 256-entry bit table built once from the array. A display string is converted byte by byte: the
 * entry's Unicode text is used where the chosen surface draws that code, and the Windows-1252
 * character otherwise, so one byte can read differently from surface to surface.
 */
#include "display/symbol_codes.h"

#include <algorithm>
#include <array>

#include "platform/cp1252.h"

namespace {

// Short aliases for the surface bits; a row's surfaces field is the OR of these, and 0 means no
// surface draws the code.
constexpr unsigned LP = kLessonPanel, AB = kAnswerBoxes, EX = kExplanation, SP = kSymbolPrinter;
constexpr unsigned kShared = LP | AB | EX;  // the codes every text surface draws

// The superscript codes have no surface of their own: they are turned into caret mark-up first.
constexpr std::array<SymbolCode, 55> kCodes{{
    {127, "triangle (delta)", "\u0394", kShared | SP, false, nullptr},
    {129, "theta", "\u03B8", kShared | SP, false, nullptr},
    {130, "superscript minus", "\u207B", kShared, false, "^-^"},
    {131, "greater than or equal", "\u2265", kShared, false, nullptr},
    {132, "less than or equal", "\u2264", kShared, false, nullptr},
    {133, "square-root sign", "\u221A", kShared | SP, false, nullptr},
    {134, "division sign", "\u00F7", kShared, false, nullptr},
    {135, "left arrow", "\u2190", LP, true, nullptr},
    {136, "right arrow", "\u2192", LP | SP, true, nullptr},
    {141, "multiplication sign", "\u00D7", kShared, false, nullptr},
    {143, "superscript 0", "\u2070", SP, false, "^0^"},
    {144, "superscript 1", "\u00B9", SP, false, "^1^"},
    {145, "superscript 2", "\u00B2", SP, false, "^2^"},
    {146, "superscript 3", "\u00B3", SP, false, "^3^"},
    {147, "superscript 4", "\u2074", SP, false, "^4^"},
    {148, "superscript 5", "\u2075", SP, false, "^5^"},
    {149, "superscript 6", "\u2076", SP, false, "^6^"},
    {150, "superscript 7", "\u2077", SP, false, "^7^"},
    {151, "superscript 8", "\u2078", SP, false, "^8^"},
    {152, "superscript 9", "\u2079", SP, false, "^9^"},
    {153, "superscript m", "\u1D50", 0, false, "^m^"},
    {154, "superscript n", "\u207F", 0, false, "^n^"},
    {155, "superscript p", "\u1D56", 0, false, "^p^"},
    {156, "superscript point", "\u02D9", 0, false, "^.^"},
    {157, "superscript plus", "\u207A", kShared, false, "^+^"},
    {161, "circle with centre dot", "\u2299", LP, false, nullptr},
    {162, "letter a with a bar above", "a\u0305", LP, false, nullptr},
    {163, "letter b with a bar above", "b\u0305", LP, false, nullptr},
    {164, "letter c with a bar above", "c\u0305", LP, false, nullptr},
    {165, "letter d with a bar above", "d\u0305", LP, false, nullptr},
    {166, "letter e with a bar above", "e\u0305", LP, false, nullptr},
    {167, "letter o with a bar above", "o\u0305", LP, false, nullptr},
    {168, "congruent", "\u2245", LP, false, nullptr},
    {169, "parallel", "\u2225", kShared, false, nullptr},
    {170, "perpendicular", "\u22A5", kShared, false, nullptr},
    {171, "parallelogram", "\u25B1", LP, false, nullptr},
    {173, "rectangle", "\u25AD", LP, false, nullptr},
    {174, "trapezoid", "\u23E2", LP, false, nullptr},
    {176, "letter p with a bar above", "p\u0305", LP, false, nullptr},
    {177, "similar", "\u223C", LP, false, nullptr},
    {179, "superscript opening parenthesis", "\u207D", 0, false, "^(^"},
    {180, "superscript closing parenthesis", "\u207E", 0, false, "^)^"},
    {191, "plus or minus", "\u00B1", kShared, false, nullptr},
    {216, "degree sign", "\u00B0", kShared | SP, false, nullptr},
    {217, "angle", "\u2220", kShared | SP, false, nullptr},
    {218, "infinity", "\u221E", LP, true, nullptr},
    {219, "vertical bar", "|", kShared, false, nullptr},
    {221, "not equal", "\u2260", kShared, false, nullptr},
    {226, "approximately equal", "\u2248", LP, true, nullptr},
    {230, "alpha", "\u03B1", LP, true, nullptr},
    {231, "beta", "\u03B2", LP, true, nullptr},
    {248, "product dot", "\u00B7", kShared, false, nullptr},
    {249, "pi", "\u03C0", LP | AB | EX | SP, true, nullptr},
    {253, "filled square", "\u25A0", kShared, false, nullptr},
    {255, "hard blank", "\u00A0", kShared, false, nullptr},
}};

// FindSymbolCode's binary search depends on this order, so a row added out of code order fails the
// build.
static_assert(std::is_sorted(kCodes.begin(), kCodes.end(),
                             [](const SymbolCode& a, const SymbolCode& b) { return a.code < b.code; }));

}  // namespace

std::span<const SymbolCode> SymbolCodeSet() { return kCodes; }

const SymbolCode* FindSymbolCode(int code) {
  // lower_bound gives the first entry whose code is not below the one asked for. The equality test
  // turns a miss, such as 172 between 171 and 173, into nullptr.
  const auto it = std::lower_bound(kCodes.begin(), kCodes.end(), code,
                                   [](const SymbolCode& s, int c) { return s.code < c; });
  return it != kCodes.end() && it->code == code ? &*it : nullptr;
}

bool DrawnBy(unsigned char code, SymbolSurface surface) {
  // Built on the first call: each table code's slot holds its surfaces bits, and every other byte
  // stays 0, so no surface draws it.
  static const std::array<unsigned, 256> kByCode = [] {
    std::array<unsigned, 256> t{};
    for (const SymbolCode& s : kCodes) t[s.code] = s.surfaces;
    return t;
  }();
  // kOrdinaryFont is 0 and matches no code. For example, DrawnBy(136, kSymbolPrinter) is true,
  // while DrawnBy(135, kSymbolPrinter) is false because 135 is a lesson-panel-only code.
  return (kByCode[code] & surface) != 0;
}

QString SymbolCodesToUnicode(const std::string& display, SymbolSurface drawnOn) {
  QString out;
  out.reserve(static_cast<qsizetype>(display.size()));
  for (const char ch : display) {
    const auto code = static_cast<unsigned char>(ch);
    // A true DrawnBy implies a table entry, because only table codes have bits set, so
    // FindSymbolCode cannot return nullptr here. Byte 141 on the answer boxes becomes U+00D7; on
    // kOrdinaryFont it becomes Cp1252Char(141).
    if (DrawnBy(code, drawnOn))
      out += QString::fromUtf8(FindSymbolCode(code)->unicode);
    else
      out += Cp1252Char(code);
  }
  return out;
}

std::string SymbolCodesToUtf8(const std::string& display, SymbolSurface drawnOn) {
  // Builds the QString first; toStdString then encodes it as UTF-8.
  return SymbolCodesToUnicode(display, drawnOn).toStdString();
}
