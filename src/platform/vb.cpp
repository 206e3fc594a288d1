/*
 * Provides numeric conversions, leading-number parsing (Val, with &H and &O literals), formatting
 * to 15 or 7 significant digits, 1-based string functions, and a 24-bit pseudo-random generator.
 * Rounding conversions and the integer division and Mod work on rounded operands. Bad arguments
 * trip an assert in debug builds and otherwise get a clamped, zero or empty result. Rnd, Randomize
 * and SetRndState share one global state, so the order of calls decides the sequence.
 */
#include "platform/vb.h"

#include <QTime>

#include <algorithm>
#include <bit>
#include <cassert>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace vb {

// ---- Numbers --------------------------------------------------------------------------------

namespace {

// nearbyint rounds halves to even in the default rounding mode: 2.5 gives 2 and 3.5 gives 4. NaN
// fails both comparisons, so it lands in the clamping branch and yields the maximum.
long long RoundToLong(double x)
{
    const double r = std::nearbyint(x);
    constexpr double kMin = static_cast<double>(std::numeric_limits<long long>::min());
    constexpr double kMax = 9223372036854775807.0;  // rounds up to 2^63, itself out of range
    if (!(r >= kMin && r < kMax)) {
        assert(!"number out of range");
        return r < 0 ? std::numeric_limits<long long>::min() : std::numeric_limits<long long>::max();
    }
    return static_cast<long long>(r);
}

// Every int is exact in a double, so an inclusive upper bound works here: CInt(-1.5) is -2 and
// CInt(1e10) clamps to the int maximum.
int RoundToInt(double x)
{
    const double r = std::nearbyint(x);
    if (!(r >= std::numeric_limits<int>::min() && r <= std::numeric_limits<int>::max())) {
        assert(!"number out of range");
        return r < 0 ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    }
    return static_cast<int>(r);
}

}  // namespace

int CInt(double x) { return RoundToInt(x); }
// Rounds and clamps exactly as CInt does.
int CLng(double x) { return RoundToInt(x); }
// Int floors while Fix truncates: Int(-2.5) is -3 and Fix(-2.5) is -2.
double Int(double x) { return std::floor(x); }
double Fix(double x) { return std::trunc(x); }

// Both operands are rounded first, so IntDiv(7.5, 2.5) becomes 8 / 2, which is 4. A divisor that
// rounds to 0 gives 0.
long long IntDiv(double a, double b)
{
    const long long d = RoundToLong(b);
    if (d == 0) {
        assert(!"division by zero");
        return 0;
    }
    return RoundToLong(a) / d;  // truncates toward zero: -7 \ 2 is -3
}

// Operands are rounded first as well: Mod(5.5, 2) is 6 % 2, which is 0.
long long Mod(double a, double b)
{
    const long long d = RoundToLong(b);
    if (d == 0) {
        assert(!"division by zero");
        return 0;
    }
    return RoundToLong(a) % d;  // the remainder takes the dividend's sign: -7 Mod 2 is -1
}

// ---- Val ------------------------------------------------------------------------------------

namespace {

// Peek skips spaces, tabs and newlines before each character, so blanks inside a number vanish:
// Val("1 2") is 12. s_ is a reference, so the string must outlive the Scanner.
class Scanner {
public:
    explicit Scanner(const std::string& s) : s_(s) {}
    // The next significant character, or 0 at the end.
    char Peek()
    {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n'))
            ++pos_;
        return pos_ < s_.size() ? s_[pos_] : '\0';
    }
    void Next() { ++pos_; }

private:
    const std::string& s_;
    size_t pos_ = 0;
};

// Gives -1 for a non-digit or a digit too big for the radix, which ends the scan: '8' stops an
// octal literal.
int DigitValue(char c, int radix)
{
    int v = -1;
    if (c >= '0' && c <= '9')
        v = c - '0';
    else if (c >= 'A' && c <= 'F')
        v = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
        v = c - 'a' + 10;
    return v < radix ? v : -1;
}

// &H and &O literals have the width of the smallest integer type holding them, so
// &HFFFF is -1 (16 bits) and &HFFFFFFFF is -1 (32 bits).
double RadixValue(Scanner& in, int radix)
{
    unsigned long long v = 0;
    bool overflow = false;
    for (int d; (d = DigitValue(in.Peek(), radix)) >= 0; in.Next()) {
        if (v > (std::numeric_limits<unsigned long long>::max() >> 4))
            overflow = true;
        else
            v = v * static_cast<unsigned>(radix) + static_cast<unsigned>(d);
    }
    if (overflow)
        return std::numeric_limits<double>::infinity();
    if (v <= 0xFFFF)
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
    if (v <= 0xFFFFFFFF)
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    return static_cast<double>(v);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

double Val(const std::string& s)
{
    Scanner in(s);
    // An '&' followed by anything but H or O gives 0.
    if (in.Peek() == '&') {
        in.Next();
        const char c = in.Peek();
        if (c == 'H' || c == 'h') {
            in.Next();
            return RadixValue(in, 16);
        }
        if (c == 'O' || c == 'o') {
            in.Next();
            return RadixValue(in, 8);
        }
        return 0;
    }

    std::string text;  // the numeric part, compacted, for from_chars
    if (in.Peek() == '-') {
        text += '-';
        in.Next();
    } else if (in.Peek() == '+') {
        in.Next();
    }
    // The leading zero makes "-.5" into "-0.5".
    text += '0';  // lets from_chars take ".5"
    bool anyDigit = false;
    for (; IsDigit(in.Peek()); in.Next()) {
        text += in.Peek();
        anyDigit = true;
    }
    if (in.Peek() == '.') {
        text += '.';
        in.Next();
        for (; IsDigit(in.Peek()); in.Next()) {
            text += in.Peek();
            anyDigit = true;
        }
    }
    // Text with no mantissa digit, such as ".", "-" or "e5", gives 0.
    if (!anyDigit)
        return 0;

    bool negativeExponent = false;
    const char e = in.Peek();
    // D also marks an exponent. An exponent with no digits is dropped, so "1e" is 1 and "2e+" is
    // 2.
    if (e == 'E' || e == 'e' || e == 'D' || e == 'd') {
        in.Next();
        std::string exponent = "e";
        if (in.Peek() == '-' || in.Peek() == '+') {
            negativeExponent = in.Peek() == '-';
            exponent += in.Peek();
            in.Next();
        }
        bool expDigit = false;
        for (; IsDigit(in.Peek()); in.Next()) {
            exponent += in.Peek();
            expDigit = true;
        }
        if (expDigit)
            text += exponent;
    }

    double value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Out of range covers underflow too, which the exponent's sign tells apart: "1e-400" gives 0,
    // "1e400" gives infinity and "-1e400" gives minus infinity.
    if (ec == std::errc::result_out_of_range) {
        if (negativeExponent)
            return 0;
        return text[0] == '-' ? -std::numeric_limits<double>::infinity()
                              : std::numeric_limits<double>::infinity();
    }
    return value == 0 ? 0.0 : value;  // no "-0"
}

// ---- Str ------------------------------------------------------------------------------------

namespace {

// digits: the significant digits d1 d2 ..., exponent: the value is d1.d2d3... * 10^exponent.
std::string Layout(bool negative, std::string digits, int exponent, int precision, bool signBlank)
{
    // Trailing zeros go first, so the digits 150 become "15".
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string out = negative ? "-" : (signBlank ? " " : "");
    // Exponent form starts below 1e-4 or at `precision` integer digits. Str(1e15) is " 1E+15" and
    // Str(0.00001) is " 1E-05", but Str(0.0001) is " .0001".
    if (exponent < -4 || exponent >= precision) {
        out += digits[0];
        if (digits.size() > 1) {
            out += '.';
            out.append(digits, 1);
        }
        out += exponent < 0 ? "E-" : "E+";
        const std::string e = std::to_string(std::abs(exponent));
        if (e.size() < 2)
            out += '0';
        out += e;
    } else if (exponent >= 0) {
        const size_t intDigits = static_cast<size_t>(exponent) + 1;
        if (digits.size() <= intDigits) {
            out += digits;
            out.append(intDigits - digits.size(), '0');
        } else {
            out.append(digits, 0, intDigits);
            out += '.';
            out.append(digits, intDigits);
        }
    } else {
        out += '.';
        out.append(static_cast<size_t>(-exponent - 1), '0');
        out += digits;
    }
    return out;
}

template <class F>
std::string FormatFloating(F x, int precision, bool signBlank)
{
    // Also catches -0, which then prints without a sign.
    if (x == 0)
        return signBlank ? " 0" : "0";
    if (!std::isfinite(x))
        return std::isnan(x) ? "NaN" : (x < 0 ? "-Infinity" : (signBlank ? " Infinity" : "Infinity"));
    char buf[64];
    // Rounds to `precision` significant digits: "d.ddd...e+XX".
    const auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, precision - 1);
    const std::string text(buf, res.ptr);
    size_t i = 0;
    const bool negative = text[0] == '-';
    if (negative)
        ++i;
    std::string digits;
    for (; text[i] != 'e'; ++i)
        if (text[i] != '.')
            digits += text[i];
    int exponent = 0;
    // from_chars rejects a leading '+', so it is skipped while '-' stays: "e-07" yields -7.
    std::from_chars(text.data() + i + (text[i + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
    return Layout(negative, digits, exponent, precision, signBlank);
}

}  // namespace

// Str puts a blank before a non-negative number and CStr does not: Str(5) is " 5" and CStr(5) is
// "5". The Single forms keep 7 digits, so StrSingle(0.1f) is " .1".
std::string Str(double x) { return FormatFloating(x, 15, true); }
std::string StrSingle(float x) { return FormatFloating(x, 7, true); }
std::string CStr(double x) { return FormatFloating(x, 15, false); }
std::string CStrSingle(float x) { return FormatFloating(x, 7, false); }

std::string StrLong(long long x)
{
    return x < 0 ? std::to_string(x) : " " + std::to_string(x);
}

// ---- Strings --------------------------------------------------------------------------------

int Len(const std::string& s) { return static_cast<int>(s.size()); }

// Positions count from 1, and a start past the end gives "": Mid("abc", 2) is "bc" and Mid("abc",
// 4) is "".
std::string Mid(const std::string& s, int start)
{
    assert(start >= 1);
    if (start < 1)
        start = 1;
    if (static_cast<size_t>(start) > s.size())
        return {};
    return s.substr(static_cast<size_t>(start) - 1);
}

// A length running past the end is cut short: Mid("abc", 2, 5) is "bc".
std::string Mid(const std::string& s, int start, int length)
{
    assert(start >= 1 && length >= 0);
    if (start < 1)
        start = 1;
    if (length <= 0 || static_cast<size_t>(start) > s.size())
        return {};
    return s.substr(static_cast<size_t>(start) - 1, static_cast<size_t>(length));
}

std::string Left(const std::string& s, int n)
{
    assert(n >= 0);
    return n <= 0 ? std::string() : s.substr(0, static_cast<size_t>(n));
}

std::string Right(const std::string& s, int n)
{
    assert(n >= 0);
    if (n <= 0)
        return {};
    if (static_cast<size_t>(n) >= s.size())
        return s;
    return s.substr(s.size() - static_cast<size_t>(n));
}

int InStr(const std::string& s, const std::string& find) { return InStr(1, s, find); }

// Returns a 1-based position or 0. A start past the end gives 0 even for an empty find; otherwise
// an empty find returns the start, so InStr(2, "abc", "") is 2.
int InStr(int start, const std::string& s, const std::string& find)
{
    assert(start >= 1);
    if (start < 1)
        start = 1;
    if (static_cast<size_t>(start) > s.size())
        return 0;
    const size_t p = s.find(find, static_cast<size_t>(start) - 1);
    return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
}

// InStrRev("abcabc", "bc") is 5, and an empty find gives the length.
int InStrRev(const std::string& s, const std::string& find)
{
    if (s.empty())
        return 0;
    if (find.empty())
        return Len(s);
    const size_t p = s.rfind(find);
    return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
}

// Only spaces are trimmed; tabs stay.
std::string LTrim(const std::string& s)
{
    const size_t p = s.find_first_not_of(' ');
    return p == std::string::npos ? std::string() : s.substr(p);
}

std::string RTrim(const std::string& s)
{
    const size_t p = s.find_last_not_of(' ');
    return p == std::string::npos ? std::string() : s.substr(0, p + 1);
}

std::string Trim(const std::string& s) { return LTrim(RTrim(s)); }

std::string UCase(const std::string& s)
{
    std::string r = s;
    for (char& c : r)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return r;
}

std::string LCase(const std::string& s)
{
    std::string r = s;
    for (char& c : r)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return r;
}

std::string Space(int n) { return StringOf(n, ' '); }

std::string StringOf(int n, char ch)
{
    assert(n >= 0);
    return n <= 0 ? std::string() : std::string(static_cast<size_t>(n), ch);
}

// Only the first character repeats: StringOf(3, "xy") is "xxx".
std::string StringOf(int n, const std::string& s)
{
    assert(!s.empty());
    return s.empty() ? std::string() : StringOf(n, s[0]);
}

std::string Chr(int code)
{
    assert(code >= 0 && code <= 255);
    return std::string(1, static_cast<char>(static_cast<unsigned char>(code)));
}

// The byte is read unsigned, so codes run from 0 to 255.
int Asc(const std::string& s)
{
    assert(!s.empty());
    return s.empty() ? 0 : static_cast<unsigned char>(s[0]);
}

// Each search resumes after the last match, so matches never overlap and replacement text is never
// searched again: Replace("aaa", "aa", "b") is "ba".
std::string Replace(const std::string& s, const std::string& find, const std::string& with)
{
    if (find.empty())
        return s;
    std::string out;
    size_t from = 0;
    for (size_t p; (p = s.find(find, from)) != std::string::npos; from = p + find.size()) {
        out.append(s, from, p - from);
        out += with;
    }
    out.append(s, from);
    return out;
}

// ---- Random numbers -------------------------------------------------------------------------

namespace {

// The state keeps 24 bits, and StateValue divides it by 2^24, so Rnd lies in [0, 1).
constexpr uint32_t kRndMask = 0xFFFFFF;
uint32_t gRndState = 0x50000;  // the state before any Randomize: an unseeded run starts here

float StateValue() { return static_cast<float>(gRndState) / 16777216.0f; }

}  // namespace

float Rnd()
{
    // The 32-bit product wraps, and masking then leaves the step modulo 2^24.
    gRndState = (gRndState * 1140671485u + 12820163u) & kRndMask;
    return StateValue();
}

// Zero repeats the last value without stepping, and a positive argument just steps. A negative one
// reseeds from its float bit pattern before stepping, so the same negative argument always yields
// the same value.
float Rnd(float x)
{
    if (x == 0)
        return StateValue();
    if (x < 0) {
        const uint32_t bits = std::bit_cast<uint32_t>(x);
        gRndState = (bits + (bits >> 24)) & kRndMask;
    }
    return Rnd();
}

void Randomize(double seed)
{
    // The upper 32 bits of the double have their two 16-bit halves XORed and placed in state bits
    // 8 to 23. The low 8 bits of the old state survive, so the same seed can give different states
    // after different earlier calls.
    const uint32_t hi = static_cast<uint32_t>(std::bit_cast<uint64_t>(seed) >> 32);
    const uint32_t t = ((hi & 0xFFFF) ^ (hi >> 16)) << 8;
    gRndState = (gRndState & 0xFF0000FF) | (t & 0x00FFFF00);
}

void Randomize()
{
    // The clock's Timer is a Single; its bits are what get mixed in.
    const float seconds = static_cast<float>(QTime::currentTime().msecsSinceStartOfDay()) / 1000.0f;
    Randomize(static_cast<double>(seconds));
}

uint32_t RndState() { return gRndState; }
// Any value given is cut to the generator's 24 bits.
void SetRndState(uint32_t state) { gRndState = state & kRndMask; }

}  // namespace vb
