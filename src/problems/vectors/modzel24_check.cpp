// Whether the two given quantities, as the problem shows them (to hundredths), decide between
// the boxes: a problem in which a wrong box is as right as the marked one by the shown data is
// not put to the student.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "display/routines.h"
#include "problems/vectors/modzel24.h"

namespace {

// Half a hundredth, a little widened so that nothing the student could hold right escapes.
constexpr double kHalfHundredth = 0.0051;

struct Given {
  int quantity;
  double value;
};

struct Point {
  double a, b;
};

// The a + bi that two given values fix, its parts taking the signs of the quadrant; a part may
// come out without bound (a cosine of 0 beside a given a).
Point Solve(Given g1, Given g2, int signA, int signB) {
  if (g1.quantity > g2.quantity) std::swap(g1, g2);
  const double u = g1.value, w = g2.value;
  const auto other = [](double r, double known, int sign) {
    return sign * std::sqrt(std::max(r * r - known * known, 0.0));
  };
  const auto complement = [](double x, int sign) { return sign * std::sqrt(std::max(1 - x * x, 0.0)); };
  switch (g1.quantity * 10 + g2.quantity) {
    case 12: return {u, w};
    case 13: return {u, other(w, u, signB)};
    case 14: return {u, other(u / w, u, signB)};
    case 15: {
      const double r = u / complement(w, signA);
      return {u, r * w};
    }
    case 23: return {other(w, u, signA), u};
    case 24: {
      const double r = u / complement(w, signB);
      return {r * w, u};
    }
    case 25: return {other(u / w, u, signA), u};
    case 34: return {u * w, u * complement(w, signB)};
    case 35: return {u * complement(w, signA), u * w};
    default: return {std::nan(""), std::nan("")};
  }
}

// Every value that shows as the given one: a and b are shown whole, the others to hundredths;
// the cosine takes the sign of a and the sine that of b.
std::pair<double, double> Extent(int quantity, double shown, int signA, int signB) {
  if (quantity <= 2) return {shown, shown};
  double lo = shown - kHalfHundredth, hi = shown + kHalfHundredth;
  if (quantity == 3) return {std::max(lo, 0.0), hi};
  const int sign = quantity == 4 ? signA : signB;
  if (sign > 0) return {std::max(lo, 0.0), std::min(hi, 1.0)};
  return {std::max(lo, -1.0), std::min(hi, 0.0)};
}

}  // namespace

bool MODZEL24::Range::Holds(double shown) const {
  return shown >= lo - kHalfHundredth && shown <= hi + kHalfHundredth;
}

// Each quantity (and the direction angle) moves one way as either given value moves with the
// other held, so its extremes lie where the given values are at the ends of what they can be.
bool MODZEL24::ShownDataRanges(Range& first, Range& second) const {
  const int signA = A > 0 ? 1 : -1;
  const int signB = B > 0 ? 1 : -1;
  const auto e1 = Extent(GivenQuantity1, RoundTo2(QuantityValues[GivenQuantity1]), signA, signB);
  const auto e2 = Extent(GivenQuantity2, RoundTo2(QuantityValues[GivenQuantity2]), signA, signB);
  first = {INFINITY, -INFINITY};
  second = {INFINITY, -INFINITY};
  const auto widen = [](Range& range, double x) {
    range.lo = std::min(range.lo, x);
    range.hi = std::max(range.hi, x);
  };
  for (const double v1 : {e1.first, e1.second}) {
    for (const double v2 : {e2.first, e2.second}) {
      const Point p = Solve({GivenQuantity1, v1}, {GivenQuantity2, v2}, signA, signB);
      const double r = std::hypot(p.a, p.b);
      if (!std::isfinite(r) || r == 0) return false;
      if (Variant == 1) {
        const std::array<double, 6> quantity = {0, p.a, p.b, r, p.a / r, p.b / r};
        widen(first, quantity[AskedQuantity]);
      } else {
        double angle = std::atan2(p.b, p.a) * 180 / std::numbers::pi;
        if (QuadrantIndex >= 2 && angle <= 0) angle += 360;
        widen(first, r);
        widen(second, angle);
      }
    }
  }
  return true;
}

// Exactly the marked box may be right by the shown data.
bool MODZEL24::AcceptShownBoxes(const BoxTexts&, const std::string& correctLetter) {
  Range first, second;
  if (!ShownDataRanges(first, second)) return false;
  for (int i = 1; i <= 4; ++i) {
    const int slot = mOrder[i];
    const bool right = Variant == 1 ? first.Holds(RoundTo2(mChoiceValue[slot]))
                                    : first.Holds(FormModulus[slot]) && second.Holds(FormAngle[slot]);
    const bool marked = correctLetter == std::string(1, static_cast<char>('A' + i - 1));
    if (right != marked) return false;
  }
  return true;
}
