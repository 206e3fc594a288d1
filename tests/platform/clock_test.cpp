/*
 * Pins the clock to a fixed moment and checks that the date comes back as six MMddyy digits and
 * that Timer gives seconds since midnight with the milliseconds as the fraction. Resetting to
 * std::nullopt brings back the real clock.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

namespace {

class ClockTest : public ::testing::Test {
 protected:
  // Clears the fixed moment after each test so that it cannot leak into later tests.
  void TearDown() override { vb::SetClockForTesting(std::nullopt); }
};

TEST_F(ClockTest, FixedMomentGivesDateAndSecondsSinceMidnight) {
  struct Case {
    QDate date;
    QTime time;
    const char* mmddyy;
    double seconds;
  };
  // For example, 13:45:30.250 gives 13*3600 + 45*60 + 30.25 = 49530.25.
  const Case cases[] = {
      {QDate(2024, 3, 5), QTime(13, 45, 30, 250), "030524", 49530.25},
      {QDate(1999, 12, 31), QTime(23, 59, 59, 999), "123199", 86399.999},
      {QDate(2000, 1, 1), QTime(0, 0), "010100", 0.0},
      {QDate(2031, 10, 9), QTime(9, 5, 7), "100931", 32707.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mmddyy);
    vb::SetClockForTesting(QDateTime(c.date, c.time));
    EXPECT_EQ(vb::DateMMDDYY(), c.mmddyy);
    EXPECT_DOUBLE_EQ(vb::Timer(), c.seconds);
  }
}

TEST_F(ClockTest, RealClockReturnsAfterReset) {
  vb::SetClockForTesting(QDateTime(QDate(1999, 12, 31), QTime(12, 0)));
  vb::SetClockForTesting(std::nullopt);
  // Reading the date before and after the call lets the test pass even when midnight falls between
  // them.
  const std::string before = QDate::currentDate().toString("MMddyy").toStdString();
  const std::string date = vb::DateMMDDYY();
  const std::string after = QDate::currentDate().toString("MMddyy").toStdString();
  EXPECT_TRUE(date == before || date == after) << date;
  const double t = vb::Timer();
  EXPECT_GE(t, 0.0);
  EXPECT_LT(t, 86400.0);
  EXPECT_NE(date, "123199");
}

}  // namespace
