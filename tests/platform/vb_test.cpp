/*
 * Checks the vb helpers against fixed expectations: number conversion and rounding, Val parsing,
 * Str and CStr text, one-based string functions and the Rnd generator. Most tests walk a table of
 * inputs and expected results and name the failing input in the message.
 */
#include "platform/vb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace vb;

namespace {

TEST(VbNumbers, CIntRoundsHalfToEven)
{
    // Halves go to the even neighbour for both signs: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2,
    // while -0.4 gives plain 0.
    const std::vector<std::pair<double, int>> cases = {
        {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.5, 2},
        {2.4999, 2}, {2.5001, 3}, {-0.4, 0}, {7.0, 7}, {-1e9, -1000000000},
    };
    for (const auto& [x, expected] : cases) {
        EXPECT_EQ(CInt(x), expected) << "CInt(" << x << ")";
        EXPECT_EQ(CLng(x), expected) << "CLng(" << x << ")";
    }
}

TEST(VbNumbers, IntFloorsAndFixTruncates)
{
    // Int floors and Fix truncates, so they differ only for negative non-integers: -1.5 gives -2
    // and -1.
    const std::vector<std::tuple<double, double, double>> cases = {
        // x, Int, Fix
        {-1.5, -2, -1}, {1.5, 1, 1}, {-0.1, -1, 0}, {3.0, 3, 3}, {-3.0, -3, -3}, {0.9999, 0, 0},
    };
    for (const auto& [x, i, f] : cases) {
        EXPECT_EQ(Int(x), i) << "Int(" << x << ")";
        EXPECT_EQ(Fix(x), f) << "Fix(" << x << ")";
    }
}

TEST(VbNumbers, IntegerDivisionAndModRoundOperandsFirst)
{
    const std::vector<std::tuple<double, double, long long, long long>> cases = {
        // a, b, a \ b, a Mod b
        {7, 2, 3, 1},   {-7, 2, -3, -1}, {7, -2, -3, 1},  {-7, -2, 3, -1}, {7.5, 2, 4, 0},
        {6.5, 2, 3, 0}, {-7, 3, -2, -1}, {7, 2.5, 3, 1},  {0, 5, 0, 0},    {10, 3.5, 2, 2},
    };
    for (const auto& [a, b, quotient, remainder] : cases) {
        EXPECT_EQ(IntDiv(a, b), quotient) << a << " \\ " << b;
        EXPECT_EQ(Mod(a, b), remainder) << a << " Mod " << b;
    }
}

TEST(VbNumbers, DivisionByZeroIsAProgrammingError)
{
    // 0.4 rounds to a zero divisor too.
    EXPECT_DEBUG_DEATH(IntDiv(5, 0.4), "division by zero");
    // EXPECT_DEBUG_DEATH expects the death only in debug builds; with NDEBUG the calls return
    // normally, and the block below requires them to give 0.
    EXPECT_DEBUG_DEATH(Mod(5, 0), "division by zero");
#ifdef NDEBUG
    EXPECT_EQ(IntDiv(5, 0.4), 0);
    EXPECT_EQ(Mod(5, 0), 0);
#endif
}

TEST(VbVal, TakesTheLeadingNumericPart)
{
    // Blanks, tabs and line feeds are skipped inside the number, and reading stops at any other
    // character, so "1 2 3" is 123 and "1,000" is 1. An exponent without digits is dropped. Hex of
    // up to four digits reads as signed 16-bit (&HFFFF is -1), while &H10000 stays 65536.
    const std::vector<std::pair<std::string, double>> cases = {
        {"  12abc", 12},
        {"1 2 3", 123},
        {"\t1\n2", 12},
        {".5", 0.5},
        {"-3.2E2x", -320},
        {"-3.2e2", -320},
        {"2.5D-1", 0.25},
        {"1E", 1},
        {"1E+", 1},
        {"1 E - 2", 0.01},
        {"+7", 7},
        {"- 7", -7},
        {"--7", 0},
        {"1.2.3", 1.2},
        {"1,000", 1},
        {"abc", 0},
        {"", 0},
        {".", 0},
        {"-", 0},
        {"E5", 0},
        {"&H1F", 31},
        {"&h 1f", 31},
        {"&O17", 15},
        {"&O19", 1},
        {"&HFFFF", -1},
        {"&H8000", -32768},
        {"&H10000", 65536},
        {"&HFFFFFFFF", -1},
        {"&X12", 0},
        {"1e-400", 0},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_DOUBLE_EQ(Val(text), expected) << "Val(\"" << text << "\")";
    // EXPECT_DOUBLE_EQ cannot see the sign of zero, so "-0" giving +0 is checked separately.
    EXPECT_FALSE(std::signbit(Val("-0")));
    EXPECT_EQ(Val("1e400"), INFINITY);
    EXPECT_EQ(Val("-1e400"), -INFINITY);
}

TEST(VbStr, DoubleText)
{
    // Non-negative values get a leading blank, and the zero before the point is dropped. Fifteen
    // significant digits are kept, so 0.1 + 0.2 prints .3. Plain form runs from .0001 up to
    // 999999999999999; 1e15 and above, or .00001 and below, use E form with a signed exponent of
    // at least two digits.
    const std::vector<std::pair<double, std::string>> cases = {
        {5, " 5"},
        {-5, "-5"},
        {12, " 12"},
        {0, " 0"},
        {-0.0, " 0"},
        {0.5, " .5"},
        {-0.5, "-.5"},
        {1.25, " 1.25"},
        {-12.75, "-12.75"},
        {1.0 / 3, " .333333333333333"},
        {2.0 / 3, " .666666666666667"},
        {0.1 + 0.2, " .3"},
        {100, " 100"},
        {123456789012345, " 123456789012345"},
        {999999999999999, " 999999999999999"},
        {9999999999999999, " 1E+16"},  // rounds up to 16 digits, so it turns scientific
        {1e15, " 1E+15"},
        {1e16, " 1E+16"},
        {-1.5e20, "-1.5E+20"},
        {1e100, " 1E+100"},
        {0.0001, " .0001"},
        {0.00012, " .00012"},
        {0.00001, " 1E-05"},
        {0.000015, " 1.5E-05"},
        {-0.000015, "-1.5E-05"},
        {1.5e-300, " 1.5E-300"},
    };
    for (const auto& [x, expected] : cases)
        EXPECT_EQ(Str(x), expected) << "Str(" << x << ")";
}

TEST(VbStr, SingleText)
{
    // Seven significant digits are kept: 1234567 stays plain, while 1e7 becomes E+07.
    const std::vector<std::pair<float, std::string>> cases = {
        {1.0f / 3, " .3333333"},
        {0.1f, " .1"},
        {-2.5f, "-2.5"},
        {1234567.0f, " 1234567"},
        {1e7f, " 1E+07"},
        {0.00001f, " 1E-05"},
        {3.14159265f, " 3.141593"},
        {0.0f, " 0"},
    };
    for (const auto& [x, expected] : cases) {
        EXPECT_EQ(StrSingle(x), expected) << "StrSingle(" << x << ")";
        // A float argument must select the Single form rather than widen to double.
        EXPECT_EQ(Str(x), expected) << "a float argument prints as a Single";
    }
}

TEST(VbStr, IntegralAndCStrForms)
{
    EXPECT_EQ(Str(5), " 5");
    EXPECT_EQ(Str(-7), "-7");
    EXPECT_EQ(Str(0), " 0");
    EXPECT_EQ(Str(1234567890123LL), " 1234567890123");
    EXPECT_EQ(CStr(5), "5");
    EXPECT_EQ(CStr(-7), "-7");
    EXPECT_EQ(CStr(0.5), ".5");
    EXPECT_EQ(CStr(-0.5), "-.5");
    EXPECT_EQ(CStr(1e16), "1E+16");
    EXPECT_EQ(CStrSingle(1.0f / 3), ".3333333");
    EXPECT_EQ(CStr(0.1f), ".1");
}

TEST(VbStrings, MidLeftRight)
{
    // Positions are one-based. A start past the end gives "", and lengths or counts past the end
    // are cut to what is there.
    const std::string s = "abcdef";
    EXPECT_EQ(Mid(s, 1), "abcdef");
    EXPECT_EQ(Mid(s, 3), "cdef");
    EXPECT_EQ(Mid(s, 6), "f");
    EXPECT_EQ(Mid(s, 7), "");
    EXPECT_EQ(Mid(s, 2, 3), "bcd");
    EXPECT_EQ(Mid(s, 5, 10), "ef");
    EXPECT_EQ(Mid(s, 9, 2), "");
    EXPECT_EQ(Mid(s, 2, 0), "");
    EXPECT_EQ(Left(s, 2), "ab");
    EXPECT_EQ(Left(s, 0), "");
    EXPECT_EQ(Left(s, 99), "abcdef");
    EXPECT_EQ(Right(s, 2), "ef");
    EXPECT_EQ(Right(s, 0), "");
    EXPECT_EQ(Right(s, 99), "abcdef");
    EXPECT_EQ(Len(s), 6);
    EXPECT_EQ(Len(""), 0);
    EXPECT_DEBUG_DEATH(Mid(s, 0), "start");
}

TEST(VbStrings, InStrAndInStrRev)
{
    // An empty find returns start while start is at most Len(s), so start 4 in "abc" gives 0. An
    // empty s gives 0 even for an empty find.
    const std::vector<std::tuple<int, std::string, std::string, int>> cases = {
        // start, s, find, position
        {1, "abcabc", "bc", 2},
        {3, "abcabc", "bc", 5},
        {6, "abcabc", "bc", 0},
        {1, "abcabc", "x", 0},
        {1, "abc", "", 1},
        {3, "abc", "", 3},
        {4, "abc", "", 0},
        {1, "", "", 0},
        {1, "", "a", 0},
        {1, "ab", "abc", 0},
    };
    for (const auto& [start, s, find, expected] : cases)
        EXPECT_EQ(InStr(start, s, find), expected) << "InStr(" << start << ", \"" << s << "\", \"" << find << "\")";
    EXPECT_EQ(InStr("abcabc", "c"), 3);
    EXPECT_EQ(InStr("abc", ""), 1);
    EXPECT_EQ(InStrRev("abcabc", "bc"), 5);
    EXPECT_EQ(InStrRev("abcabc", "x"), 0);
    EXPECT_EQ(InStrRev("abc", ""), 3);
    EXPECT_EQ(InStrRev("", "a"), 0);
}

TEST(VbStrings, TrimCaseAndBuilders)
{
    EXPECT_EQ(LTrim("  a b  "), "a b  ");
    EXPECT_EQ(RTrim("  a b  "), "  a b");
    EXPECT_EQ(Trim("  a b  "), "a b");
    EXPECT_EQ(Trim("\ta\t"), "\ta\t") << "only blanks are trimmed";
    EXPECT_EQ(Trim("    "), "");
    // Only ASCII letters change case; bytes from 128 up are kept.
    EXPECT_EQ(UCase("abc XYZ 1\x81\xe9"), "ABC XYZ 1\x81\xe9") << "symbol codes stay as they are";
    EXPECT_EQ(LCase("ABC xyz \xc9"), "abc xyz \xc9");
    EXPECT_EQ(Space(3), "   ");
    EXPECT_EQ(Space(0), "");
    EXPECT_EQ(StringOf(4, '*'), "****");
    EXPECT_EQ(StringOf(2, "xy"), "xx");
    EXPECT_EQ(Chr(65), "A");
    EXPECT_EQ(Chr(249), "\xf9");
    EXPECT_EQ(Chr(0), std::string(1, '\0'));
    EXPECT_EQ(Asc("A"), 65);
    EXPECT_EQ(Asc("\xf9x"), 249) << "codes above 127 are not negative";
}

TEST(VbStrings, Replace)
{
    // Matches are replaced left to right without overlap, so "aaa" with "aa" gives "ba".
    const std::vector<std::tuple<std::string, std::string, std::string, std::string>> cases = {
        {"a^b^c", "^", "", "abc"},
        {"aaa", "aa", "b", "ba"},
        {"abc", "", "x", "abc"},
        {"abc", "abc", "", ""},
        {"x+y", "+", " + ", "x + y"},
        {"", "a", "b", ""},
    };
    for (const auto& [s, find, with, expected] : cases)
        EXPECT_EQ(Replace(s, find, with), expected) << "Replace(\"" << s << "\", \"" << find << "\")";
}

// Rnd, Randomize and SetRndState share one global state, so the fixture restores it after each
// test to leave other tests' sequences alone.
class VbRandom : public ::testing::Test {
protected:
    void SetUp() override { saved_ = RndState(); }
    void TearDown() override { SetRndState(saved_); }

private:
    uint32_t saved_ = 0;
};

TEST_F(VbRandom, UnseededRunGivesTheKnownSequence)
{
    SetRndState(0x50000);  // the state before any Randomize
    const float expected[] = {0.7055475f, 0.533424f, 0.5795186f, 0.2895625f, 0.301948f};
    float last = -1;
    for (float e : expected) {
        last = Rnd();
        EXPECT_NEAR(last, e, 5e-7f);
    }
    EXPECT_EQ(Rnd(0), last) << "Rnd(0) repeats the last value";
    EXPECT_EQ(Rnd(0), last) << "and does not advance";
    // Each value is the 24-bit state divided by 2^24, so scaling by 16777216 gives the state back
    // exactly.
    EXPECT_EQ(static_cast<double>(last) * 16777216, RndState()) << "values are the state over 2^24";
}

TEST_F(VbRandom, NegativeArgumentReseeds)
{
    SetRndState(0x123456);
    EXPECT_NEAR(Rnd(-1), 0.224007f, 5e-7f);
    EXPECT_EQ(RndState(), 0x395886u);
    // This second call starts from 0x395886, not 0x123456, yet must give the same value, so the
    // negative argument alone decides the result.
    const float again = Rnd(-1);
    EXPECT_EQ(again, Rnd(0));
    EXPECT_NEAR(again, 0.224007f, 5e-7f) << "the same negative argument gives the same value";
}

TEST_F(VbRandom, SequenceIsReproducibleAndInRange)
{
    SetRndState(0xABCDEF);
    std::vector<float> first;
    for (int i = 0; i < 1000; ++i)
        first.push_back(Rnd());
    SetRndState(0xABCDEF);
    for (int i = 0; i < 1000; ++i) {
        // Rnd(1) must step the sequence exactly like Rnd(), and ASSERT stops at the first
        // mismatch.
        const float r = Rnd(1);
        ASSERT_EQ(r, first[static_cast<size_t>(i)]) << "draw " << i;
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 1.0f);
    }
}

TEST_F(VbRandom, RandomizeMixesTheSeedIntoTheMiddleBytes)
{
    // The low byte (BF, then FF) survives while bits 8 to 23 are replaced; 0x5C1E is 0x40C8 XOR
    // 0x1CD6, the two halves of the high word.
    SetRndState(0x8000BF);
    Randomize(5.0);  // high word 0x40140000
    EXPECT_EQ(RndState(), 0x4014BFu);
    SetRndState(0xFFFFFF);
    Randomize(12345.678);  // high word 0x40C81CD6
    EXPECT_EQ(RndState(), 0x5C1EFFu);

    // Starting from state 0 makes the kept low byte zero, so after the clock-seeded Randomize any
    // set bit must lie in bits 8 to 23.
    SetRndState(0);
    Randomize();
    const uint32_t seeded = RndState();
    EXPECT_EQ(seeded & 0xFF0000FFu, 0u) << "only the middle bytes come from the clock";
}

TEST(VbRandomState, SetRndStateKeepsTwentyFourBits)
{
    const uint32_t saved = RndState();
    // Only the low 24 bits are kept.
    SetRndState(0xFF123456);
    EXPECT_EQ(RndState(), 0x123456u);
    SetRndState(saved);
}

}  // namespace
