/*
 * Every reading of the clock goes through Now, so a moment fixed by SetClockForTesting also fixes
 * DateMMDDYY and Timer until nullopt is passed.
 */
#include "platform/clock.h"

namespace vb {

namespace {
std::optional<QDateTime>& FixedMoment() {
  static std::optional<QDateTime> moment;
  return moment;
}
}  // namespace

QDateTime Now() { return FixedMoment() ? *FixedMoment() : QDateTime::currentDateTime(); }

std::string DateMMDDYY() { return Now().date().toString(QStringLiteral("MMddyy")).toStdString(); }

double Timer() { return Now().time().msecsSinceStartOfDay() / 1000.0; }

void SetClockForTesting(std::optional<QDateTime> moment) { FixedMoment() = std::move(moment); }

}  // namespace vb
