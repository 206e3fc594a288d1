// The number rules of the vector component problems: rounding to thousandths, compass phrases,
// the direction of W at the edges, and a hidden speed that fits twice.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "problems/vectors/modzel13.h"

TEST(Modzel13Rules, RoundThousandthsRoundsHalvesUp) {
  EXPECT_DOUBLE_EQ(RoundThousandths(2.0625), 2.063);
  EXPECT_DOUBLE_EQ(RoundThousandths(-2.0625), -2.062);
  EXPECT_DOUBLE_EQ(RoundThousandths(5.1234), 5.123);
  // A drawn value is scaled in single precision: 0.1f * 1000 is exactly 100 there.
  EXPECT_DOUBLE_EQ(RoundThousandths(0.1f), 0.1);
  EXPECT_DOUBLE_EQ(RoundThousandths(1.0005f), std::floor(1.0005f * 1000.0f + 0.5) / 1000);
}

TEST(Modzel13Rules, CompassPhrasesMeasureFromTheAxisTheirNameStartsFrom) {
  const MODZEL13 module;
  const struct {
    double angle;
    const char* phrase;
  } rows[] = {
      {123.456, " 33.456\x8F West of North"}, {50, " 40\x8F East of North"},
      {225, " 45\x8F West of South"},          {0.5, " .5\x8F North of East"},
      {45, " 45\x8F East of North"},           {315, " 45\x8F South of East"},
      {359.999, " .001\x8F South of East"},    {200, " 20\x8F South of West"},
      {250, " 20\x8F West of South"},          {290, " 20\x8F East of South"},
      {160, " 20\x8F North of West"},          {0, " due East"},
      {90, " due North"},                      {180, " due West"},
      {270, " due South"},
  };
  for (const auto& r : rows) EXPECT_EQ(module.MakeDirectionPhrase(r.angle), r.phrase) << r.angle;
}

TEST(Modzel13Rules, AnAngleThatRoundsTo360IsDueEast) {
  EXPECT_EQ(MODZEL13::AngleOfDraw(0.99999994f), 0);
  EXPECT_DOUBLE_EQ(MODZEL13::AngleOfDraw(0.5f), 180);
  EXPECT_LT(MODZEL13::AngleOfDraw(0.99999f), 360);
}

TEST(Modzel13Rules, TheDirectionOfWTakesItsQuadrantAndHasNoneAtTheOrigin) {
  const struct {
    double x, y;
    std::optional<double> angle;
  } rows[] = {
      {0, 2, 90},        {0, -3, 270},      {0, 0, std::nullopt}, {-1, -1, 225},
      {1, -1, 315},      {-1, 1, 135},      {1, 1, 45},           {-2, 0, 180},
      {3, 0, 0},         {1, -0.0001, 359.994},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::to_string(r.x) + ", " + std::to_string(r.y));
    const std::optional<double> got = MODZEL13::ResultantAngle(r.x, r.y);
    ASSERT_EQ(got.has_value(), r.angle.has_value());
    if (got) {
      EXPECT_NEAR(*got, *r.angle, 1e-9);
    }
  }
}

// W (10 due East) is given, V's direction (30 degrees) but not its speed, and U's speed 8: U's
// direction fits a V of speed 2.41 and one of 14.91.
TEST(Modzel13Rules, AHiddenSpeedCanGiveTwoDirections) {
  MODZEL13::Shown s;
  s.speed[1] = 8;
  s.angle[2] = 30;
  s.speed[3] = 10;
  s.angle[3] = 0;
  std::vector<double> two = MODZEL13::SolveAsked(s, 4);
  ASSERT_EQ(two.size(), 2u);
  std::sort(two.begin(), two.end());
  EXPECT_NEAR(two[0], 248.682187, 1e-5);
  EXPECT_NEAR(two[1], 351.317813, 1e-5);
  s.speed[1] = 12;  // now only one hidden speed is positive
  EXPECT_EQ(MODZEL13::SolveAsked(s, 4).size(), 1u);
  s.speed[1] = 4;  // and now none
  EXPECT_TRUE(MODZEL13::SolveAsked(s, 4).empty());
}

// U's speed from W and the two directions; none when they are parallel.
TEST(Modzel13Rules, ASpeedFromTwoDirectionsNeedsThemToCross) {
  MODZEL13::Shown s;
  s.angle[1] = 90;
  s.angle[2] = 0;
  s.speed[3] = 5;
  s.angle[3] = 36.8698976;
  const std::vector<double> speed = MODZEL13::SolveAsked(s, 5);
  ASSERT_EQ(speed.size(), 1u);
  EXPECT_NEAR(speed[0], 3, 1e-6);
  s.angle[2] = 270;
  EXPECT_TRUE(MODZEL13::SolveAsked(s, 5).empty());
}
