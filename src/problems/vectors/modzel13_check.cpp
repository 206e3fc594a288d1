// Whether the quantities a vector component problem shows give its answer, and give it closely
// enough that no wrong box could pass for it.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "problems/vectors/modzel13.h"

namespace {

constexpr double kDegrees = 180 / std::numbers::pi;
// How far a shown velocity may be from the one behind the numbers: the components are rounded to
// thousandths before W is formed, and every speed and angle is shown to thousandths.
constexpr double kVelocityUncertainty = 0.003;

struct Vec {
  double x = 0, y = 0;
};
Vec Along(double angle, double length) {
  return {length * std::cos(angle / kDegrees), length * std::sin(angle / kDegrees)};
}
double AngleOf(Vec v) {
  double a = std::atan2(v.y, v.x) * kDegrees;
  if (a < 0) a += 360;
  return a >= 360 ? a - 360 : a;
}
// U + V - W = 0.
double Sign(int n) { return n == 3 ? -1 : 1; }

}  // namespace

std::vector<double> MODZEL13::SolveAsked(const Shown& s, int askedSlot, double leastHiddenSpeed) {
  const int k = (askedSlot - 2) / 2;
  const bool speedAsked = askedSlot % 2 == 1;
  int h = 0;
  for (int n = 1; n <= 3; ++n)
    if (n != k && !s.speed[n]) h = n;

  // The vectors other than k and h, signed, summed.
  Vec p;
  for (int n = 1; n <= 3; ++n) {
    if (n == k || n == h) continue;
    const Vec v = Along(*s.angle[n], *s.speed[n]);
    p.x += Sign(n) * v.x;
    p.y += Sign(n) * v.y;
  }
  const auto vectorK = [&](Vec rest) { return Vec{-Sign(k) * rest.x, -Sign(k) * rest.y}; };

  if (h == 0) {
    const Vec v = vectorK(p);
    const double speed = std::hypot(v.x, v.y);
    if (speedAsked) return {speed};
    if (speed == 0) return {};
    return {AngleOf(v)};
  }

  const Vec d = Along(*s.angle[h], Sign(h));
  if (!speedAsked) {
    // |p + t d| is k's speed: t^2 + 2 (p.d) t + |p|^2 - speed^2 = 0.
    const double half = p.x * d.x + p.y * d.y;
    const double disc = half * half - (p.x * p.x + p.y * p.y - *s.speed[k] * *s.speed[k]);
    if (disc < 0) return {};
    std::vector<double> roots{-half + std::sqrt(disc)};
    if (disc > 0) roots.push_back(-half - std::sqrt(disc));
    std::vector<double> angles;
    for (const double t : roots) {
      if (t <= leastHiddenSpeed) continue;
      const Vec v = vectorK({p.x + t * d.x, p.y + t * d.y});
      if (v.x != 0 || v.y != 0) angles.push_back(AngleOf(v));
    }
    return angles;
  }

  // tk e + t d = -p, with e the signed direction of k.
  const Vec e = Along(*s.angle[k], Sign(k));
  const double det = e.x * d.y - e.y * d.x;
  if (std::abs(det) < 1e-12) return {};
  const double tk = (-p.x * d.y + p.y * d.x) / det;
  const double t = (-e.x * p.y + e.y * p.x) / det;
  if (tk <= 0 || t <= leastHiddenSpeed) return {};
  return {tk};
}

MODZEL13::Shown MODZEL13::ShownValues() const {
  Shown s;
  for (int n = 1; n <= 3; ++n) {
    if (AskedSlot != 2 * n + 2) s.angle[n] = VectorAngle[n];
    if (AskedSlot != 2 * n + 3 && !(IsType19() && n == HiddenVector)) s.speed[n] = VectorSpeed[n];
  }
  return s;
}

// The answer from the shown values, and how far it moves when each shown velocity moves by the
// uncertainty: the correct box must lie within that reach, every wrong one well outside it.
bool MODZEL13::AnswerIsDetermined() const {
  const Shown shown = ShownValues();
  const bool angles = !SpeedAsked();
  const std::vector<double> answer = SolveAsked(shown, AskedSlot);
  if (answer.size() != 1) return false;
  const double q = answer[0];

  double reach = 0;
  for (int n = 1; n <= 3; ++n) {
    for (const bool speed : {true, false}) {
      if (!(speed ? shown.speed[n] : shown.angle[n])) continue;
      const double step = speed ? kVelocityUncertainty
                                : kVelocityUncertainty / std::max(VectorSpeed[n], 0.001) * kDegrees;
      double most = 0;
      for (const double sign : {-1.0, 1.0}) {
        Shown moved = shown;
        auto& value = speed ? moved.speed[n] : moved.angle[n];
        *value += sign * step;
        const std::vector<double> got = SolveAsked(moved, AskedSlot);
        if (got.empty()) return false;
        double nearest = Apart(got[0], q, angles);
        for (const double g : got) nearest = std::min(nearest, Apart(g, q, angles));
        most = std::max(most, nearest);
      }
      reach += most;
    }
  }

  const bool noneRight = mCorrectLetter == "E";
  if (!noneRight && Apart(CandidateValues[1], q, angles) > reach + 0.001) return false;
  // Slots 2 to 4 are shown, and slot 5 in place of slot 1 when box E is right.
  for (int i = 2; i <= (noneRight ? 5 : 4); ++i)
    if (Apart(CandidateValues[i], q, angles) <= 2 * reach + 0.01) return false;
  return true;
}
