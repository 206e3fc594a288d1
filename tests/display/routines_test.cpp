/*
 * Checks the small shared routines: number-to-text conversion, swaps between values of any type,
 * biased rounding, the random whole-number draw, template fields, character stripping and
 * counting, password unscrambling, and the Windows version and screen resolution queries. Two of
 * these read global state, the random generator and the scramble offset. Their fixtures save that
 * state in SetUp and put it back in TearDown, so the order the tests run in does not change what
 * they see.
 */
#include "display/routines.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Non-negative numbers lose the leading sign blank and fractions lose the leading zero; a double
// shows up to 15 significant digits and a float 7.
TEST(Routines, NumToStrDropsTheSignBlank)
{
    EXPECT_EQ(NumToStr(0), "0");
    EXPECT_EQ(NumToStr(12), "12");
    EXPECT_EQ(NumToStr(-3), "-3");
    EXPECT_EQ(NumToStr(0.0), "0");
    EXPECT_EQ(NumToStr(12.0), "12");
    EXPECT_EQ(NumToStr(-3.0), "-3");
    EXPECT_EQ(NumToStr(0.5), ".5");
    EXPECT_EQ(NumToStr(-0.5), "-.5");
    EXPECT_EQ(NumToStr(1.0 / 3), ".333333333333333");
    EXPECT_EQ(NumToStr(1.0f / 3), ".3333333");
}

// SwapVariants works across types and converts on the way; SwapStrings is a plain exchange.
TEST(Routines, SwapVariantsAndStrings)
{
    int a = 1, b = 2;
    SwapVariants(a, b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);

    std::string s = "x", t = "yz";
    SwapVariants(s, t);
    EXPECT_EQ(s, "yz");
    EXPECT_EQ(t, "x");
    SwapStrings(s, t);
    EXPECT_EQ(s, "x");
    EXPECT_EQ(t, "yz");

    // A fraction that lands in a whole-number variable rounds half to even.
    double d = 2.5;
    // Swapping 2.5 into an int gives 2, and swapping 3.5 back gives 4, both by half-to-even.
    int n = 7;
    SwapVariants(d, n);
    EXPECT_EQ(d, 7.0);
    EXPECT_EQ(n, 2);
    d = 3.5;
    SwapVariants(n, d);
    EXPECT_EQ(n, 4);
    EXPECT_EQ(d, 2.0);
}

// Each rounder keeps 2, 4 or 5 decimals. Positive halves such as 1.005 round up although the
// stored double lies just below them, while negative halves such as -0.125 and -1.005 round toward
// zero.
TEST(Routines, RoundingUsesTheBias)
{
    struct Case {
        double (*round)(double);
        const char* name;
        double x;
        double expected;
    };
    const std::vector<Case> cases = {
        {RoundTo2, "RoundTo2", 1.005, 1.01},  // a plain 0.5 would give 1.00
        {RoundTo2, "RoundTo2", -1.005, -1.00},
        {RoundTo2, "RoundTo2", 2.5, 2.5},
        {RoundTo2, "RoundTo2", 2.344, 2.34},
        {RoundTo2, "RoundTo2", -2.346, -2.35},
        {RoundTo2, "RoundTo2", -0.125, -0.12},  // negative halves go toward zero
        {RoundTo2, "RoundTo2", 0.0, 0.0},
        {RoundTo4, "RoundTo4", 1.00005, 1.0001},
        {RoundTo4, "RoundTo4", 3.14159265, 3.1416},
        {RoundTo4, "RoundTo4", -0.00004, 0.0},
        {RoundTo5, "RoundTo5", 0.123455, 0.12346},
        {RoundTo5, "RoundTo5", 0.123454, 0.12345},
        {RoundTo5, "RoundTo5", -2.718281828, -2.71828},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.round(c.x), c.expected, 1e-12) << c.name << "(" << c.x << ")";
}

// RandomBetween reads the generator's global state, so each test's seeding is undone before the
// next test runs.
class RoutinesRandom : public ::testing::Test {
protected:
    void SetUp() override { saved_ = vb::RndState(); }
    void TearDown() override { vb::SetRndState(saved_); }

    // Seeding first makes a run of count draws repeat exactly for the same seed.
    std::vector<double> Draws(double lo, double hi, uint32_t seed, int count)
    {
        vb::SetRndState(seed);
        std::vector<double> out;
        for (int i = 0; i < count; ++i)
            out.push_back(RandomBetween(lo, hi));
        return out;
    }

private:
    uint32_t saved_ = 0;
};

TEST_F(RoutinesRandom, DrawsWholeNumbersBetweenTheBounds)
{
    // With this seed the first Rnd is 0.7055475, and the draw over the five values 1 to 5 must
    // give 4.
    vb::SetRndState(0x50000);  // first Rnd is 0.7055475
    EXPECT_EQ(RandomBetween(1, 5), 4.0);

    const std::vector<double> draws = Draws(1, 5, 0x1234, 500);
    const std::set<double> seen(draws.begin(), draws.end());
    EXPECT_EQ(seen, (std::set<double>{1, 2, 3, 4, 5}));
}

// Swapped bounds give the same sequence as ordered ones, and equal bounds give that value every
// time.
TEST_F(RoutinesRandom, BoundsMayComeInEitherOrder)
{
    EXPECT_EQ(Draws(5, 1, 0x777, 200), Draws(1, 5, 0x777, 200));
    for (double v : Draws(3, 3, 0x42, 50))
        EXPECT_EQ(v, 3.0);
    // hi rounds half to even, also when it came in as lo: 2.5 is 2, 3.5 is 4.
    const std::vector<double> low = Draws(1, 2.5, 0x99, 300);
    EXPECT_EQ(std::set<double>(low.begin(), low.end()), (std::set<double>{1, 2}));
    // Here 3.5 came in as lo but is still the upper bound, and it rounds to 4.
    const std::vector<double> swapped = Draws(3.5, 1, 0x99, 300);
    EXPECT_EQ(std::set<double>(swapped.begin(), swapped.end()), (std::set<double>{1, 2, 3, 4}));
}

// The field runs from the first to the last backslash; its width is their distance plus one. The
// value is right-justified in it and cut to its first characters when too long. Every other
// template character becomes a blank. With fewer than two backslashes the value comes back
// unchanged.
TEST(Routines, FormatFieldRightJustifiesInTheBackslashField)
{
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        // template, value, result
        {"  \\\\", "7", "   7"},
        {"    \\\\ ", "B", "     B "},
        {"\\ \\", "25", " 25"},
        {"  \\\\", "123", "  12"},
        {"ab\\cd\\ef", "x", "     x  "},
        {"  \\  \\", "", "      "},
        {"no field", "7", "7"},
        {"one \\ only", "7", "7"},
        {"", "7", "7"},
    };
    // Structured bindings unpack each template, value and expected result.
    for (const auto& [tmpl, value, expected] : cases)
        EXPECT_EQ(FormatField(tmpl, value), expected) << "template \"" << tmpl << "\", value \"" << value << "\"";
}

// StripChars drops every character listed in its second argument; CountChar matches only a
// one-character ch; CollapseSpaces shrinks blank runs but not tab runs.
TEST(Routines, StripCountAndCollapse)
{
    EXPECT_EQ(StripChars("x^2^ + y^3^", "^"), "x2 + y3");
    EXPECT_EQ(StripChars("x^2^", ""), "x^2^");
    EXPECT_EQ(StripChars("a^b~c", "~^"), "abc");
    EXPECT_EQ(StripChars("aAa", "a"), "A") << "case-sensitive";

    EXPECT_EQ(CountChar("x^2^", "^"), 2);
    EXPECT_EQ(CountChar("x^^2", "^^"), 0) << "a two-character ch matches no single character";
    EXPECT_EQ(CountChar("abc", ""), 0);
    EXPECT_EQ(CountChar("aAa", "a"), 2);
    EXPECT_EQ(CountChar("\xf9\xf9", "\xf9"), 2);

    EXPECT_EQ(CollapseSpaces("a    b  c d"), "a b c d");
    EXPECT_EQ(CollapseSpaces("   a  "), " a ") << "outer runs shrink but stay";
    EXPECT_EQ(CollapseSpaces("     "), " ");
    EXPECT_EQ(CollapseSpaces(""), "");
    EXPECT_EQ(CollapseSpaces("a\t\tb"), "a\t\tb") << "only blanks";
}

// UnscrambleText reads the global gScrambleOffset, which is saved and restored around each test.
class Unscramble : public ::testing::Test {
protected:
    void SetUp() override { saved_ = gScrambleOffset; }
    void TearDown() override { gScrambleOffset = saved_; }

private:
    int saved_ = 0;
};

// Surrounding blanks are trimmed first, then the offset is subtracted from each remaining code:
// 'k' (107) minus 10 is 'a', and '*' (42) minus 10 is a blank.
TEST_F(Unscramble, ShiftsBackEveryCharacterOfTheTrimmedField)
{
    gScrambleOffset = 10;
    EXPECT_EQ(UnscrambleText("kl;"), "ab1");
    const auto password = UnscrambleText("   kl;  ");
    ASSERT_TRUE(password.has_value());
    EXPECT_EQ(*password, "ab1");
    EXPECT_EQ(UnscrambleText("    "), "") << "a blank field is an empty password";
    EXPECT_EQ(UnscrambleText("\xff"), "\xf5");
    EXPECT_EQ(UnscrambleText("*"), " ") << "inner and shifted blanks are kept";
    gScrambleOffset = 3;
    EXPECT_EQ(UnscrambleText("def"), "abc");
}

// A code below the offset gives an empty optional, which compares unequal to every string, the
// empty one included.
TEST_F(Unscramble, DamagedFieldMatchesNoPassword)
{
    gScrambleOffset = 10;
    // Code 5 is below the offset: no writer of the list can have stored it.
    const auto damaged = UnscrambleText(" kl\x05 ");
    EXPECT_FALSE(damaged.has_value());
    EXPECT_FALSE(damaged == std::string(""));
    EXPECT_FALSE(damaged == std::string("ab"));
}

// Only 5.1, 6.0 and 6.1 have names; every other pair gives NOTA.
TEST(Routines, WindowsVersionNames)
{
    const std::vector<std::tuple<int, int, std::string>> cases = {
        {5, 1, "XP"}, {6, 0, "VISTA"}, {6, 1, "7"},    {5, 0, "NOTA"},
        {5, 2, "NOTA"}, {6, 2, "NOTA"}, {10, 0, "NOTA"}, {0, 0, "NOTA"},
    };
    for (const auto& [major, minor, name] : cases)
        EXPECT_EQ(WindowsVersionName(major, minor), name) << major << "." << minor;

    // Clearing first shows that detection writes the global itself; on the hosts these tests run
    // on it gives NOTA.
    gWindowsVersion.clear();
    DetectWindowsVersion();
    EXPECT_EQ(gWindowsVersion, "NOTA");
}

// Without a GUI application the routine answers -1; with one the test expects 96.
TEST(Routines, ScreenDpi)
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        EXPECT_EQ(GetScreenDpi(), -1);
    else
        EXPECT_EQ(GetScreenDpi(), 96) << "the offscreen platform and X servers here answer 96";
}

}  // namespace
