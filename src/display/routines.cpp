/*
 * Standalone helpers that return a value computed from their arguments, except
 * DetectWindowsVersion, which writes gWindowsVersion, and UnscrambleText, which reads
 * gScrambleOffset.
 */
#include "display/routines.h"

#include <utility>

#include "platform/screen.h"

using namespace vb;

std::string NumToStr(double x) { return CStr(x); }
std::string NumToStr(float x) { return CStrSingle(x); }

void SwapStrings(std::string& a, std::string& b) { std::swap(a, b); }

namespace {

double RoundToDecimals(double x, int n)
{
    // Divide by the unit rather than multiply by 10^n: it decides which binary halves round up.
    const double unit = std::pow(10.0, -n);
    // The bias rounds halves upward on both sides of zero: with unit 1, 2.5 gives
    // floor(3.0000001), which is 3, and -2.5 gives floor(-1.9999999), which is -2.
    return std::floor(x / unit + 0.5000001) * unit;
}

}  // namespace

double RoundTo2(double x) { return RoundToDecimals(x, 2); }
double RoundTo4(double x) { return RoundToDecimals(x, 4); }
double RoundTo5(double x) { return RoundToDecimals(x, 5); }

double RandomBetween(double lo, double hi)
{
    int high = CInt(hi);
    // Only hi goes through CInt. When lo is larger, SwapVariants stores lo into the int high,
    // rounding half to even, so RandomBetween(5, 2) draws from 2..5.
    if (lo > high)
        SwapVariants(lo, high);
    return lo + Int(static_cast<double>(Rnd()) * (high - lo + 1));
}

std::string FormatField(const std::string& fieldTemplate, const std::string& value)
{
    const int p1 = InStr(fieldTemplate, "\\");
    const int p2 = p1 == 0 ? 0 : InStr(p1 + 1, fieldTemplate, "\\");
    if (p2 == 0)
        return value;
    // With template "x\..\y", p1 is 2, p2 is 5 and width is 4, so value "7" becomes one blank, "
    // 7" and one blank: six characters, as long as the template.
    const int width = p2 - p1 + 1;
    const std::string field = Len(value) > width ? Left(value, width) : Space(width - Len(value)) + value;
    return Space(p1 - 1) + field + Space(Len(fieldTemplate) - p2);
}

std::string StripChars(const std::string& s, const std::string& set)
{
    std::string out;
    for (char c : s)
        if (set.find(c) == std::string::npos)
            out += c;
    return out;
}

int CountChar(const std::string& s, const std::string& ch)
{
    if (ch.size() != 1)
        return 0;
    int n = 0;
    for (char c : s)
        if (c == ch[0])
            ++n;
    return n;
}

std::string CollapseSpaces(const std::string& s)
{
    std::string out;
    for (char c : s)
        if (c != ' ' || out.empty() || out.back() != ' ')
            out += c;
    return out;
}

std::optional<std::string> UnscrambleText(const std::string& s)
{
    std::string out = Trim(s);
    for (char& c : out) {
        const int code = static_cast<unsigned char>(c) - gScrambleOffset;
        // A single byte that falls outside 0..255 after the offset is taken off rejects the whole
        // field.
        if (code < 0 || code > 255)
            return std::nullopt;
        c = static_cast<char>(static_cast<unsigned char>(code));
    }
    return out;
}

void ReleaseSharedObject() {}

int GetScreenDpi() { return vb::ScreenDpi(); }

std::string WindowsVersionName(int major, int minor)
{
    if (major == 5 && minor == 1)
        return "XP";
    if (major == 6 && minor == 0)
        return "VISTA";
    if (major == 6 && minor == 1)
        return "7";
    return "NOTA";
}

void DetectWindowsVersion()
{
    // There is no Windows version to read here; a failed query reads as 0.0.
    gWindowsVersion = WindowsVersionName(0, 0);
}
