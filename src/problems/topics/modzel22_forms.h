#pragma once

// The draws and number forms of the series problems. Every number of these problems is whole.

#include <string>

#include "platform/vb.h"

namespace modzel22 {

inline const std::string kCR = "\r";
inline const std::string kDot = "\xF8";  // the product dot

// A whole number drawn uniformly from a to b: Int((b - a + 1) * Rnd) + a, in single precision.
inline long long DrawBetween(long long a, long long b) {
  return static_cast<long long>(vb::Int(static_cast<float>(b - a + 1) * vb::Rnd())) + a;
}

// "27", "-5", "0".
inline std::string PlainForm(long long n) { return std::to_string(n); }
// " 27", "-5", " 0".
inline std::string SpacedForm(long long n) { return (n >= 0 ? " " : "") + std::to_string(n); }

}  // namespace modzel22
