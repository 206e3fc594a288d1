#pragma once

#include <QDateTime>

#include <optional>
#include <string>

namespace vb {

// The local date and time, or the fixed moment a test set.
QDateTime Now();

// Today as "mmddyy", e.g. "030524" for 5 March 2024.
std::string DateMMDDYY();

// Seconds since local midnight, with fractions (milliseconds).
double Timer();

// Fixes the clock at `moment` for tests; std::nullopt returns to the real clock.
void SetClockForTesting(std::optional<QDateTime> moment);

}  // namespace vb
