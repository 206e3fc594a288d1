/*
 * Reads a vector component problem back from its transcript and solves it from the shown numbers
 * alone. ReadStory matches the panel's second line against the three scenario sentences, then
 * sorts each quantity line into a speed or direction of U, V or W, leaving the asked one and any
 * hidden one empty. Solve and Reach both rest on SolveAll, which completes U + V = W for every
 * fitting set of velocities. Reach re-solves with each shown quantity nudged, and Apart compares
 * the results, around the circle for directions.
 */
#include "modzel13_readback.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <numbers>

namespace modzel13_test {

namespace {

constexpr double kDegreesPerRadian = 180 / std::numbers::pi;

struct Vec {
  double x = 0, y = 0;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator-(Vec a) { return {-a.x, -a.y}; }
Vec operator*(double t, Vec a) { return {t * a.x, t * a.y}; }
Vec Unit(double degrees) { return {std::cos(degrees / kDegreesPerRadian), std::sin(degrees / kDegreesPerRadian)}; }
// atan2 gives (-180, 180]; a tiny negative angle plus 360 can round to exactly 360, so that case
// is folded back to keep the result in [0, 360).
double Direction(Vec v) {
  double a = std::atan2(v.y, v.x) * kDegreesPerRadian;
  if (a < 0) a += 360;
  return a >= 360 ? a - 360 : a;
}

// Per compass name: the axis the angle is measured from, and which way.
const std::map<std::string, std::pair<double, double>> kCompass = {
    {"North of East", {0, 1}},  {"East of North", {90, -1}}, {"West of North", {90, 1}},
    {"North of West", {180, -1}}, {"South of West", {180, 1}}, {"West of South", {270, -1}},
    {"East of South", {270, 1}}, {"South of East", {360, -1}}};
const std::map<std::string, double> kAxes = {{"East", 0}, {"North", 90}, {"West", 180}, {"South", 270}};

// Strips trailing blanks, then one final ".", then leading blanks: " 5.1 Meters/Second. " becomes
// "5.1 Meters/Second".
std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  const size_t first = s.find_first_not_of(' ');
  return first == std::string::npos ? "" : s.substr(first);
}

// What each quantity line of a scenario begins with, in the order U's direction, U's speed,
// V's direction, V's speed, W's direction, W's speed.
const std::array<std::array<const char*, 6>, 4> kLineHeads = {{
    {},
    {"BOAT 1's direction was", "BOAT 1 traveled", "BOAT 2's direction was", "BOAT 2 traveled",
     "The two boats' direction is", "The two boats travel"},
    {"The boat's direction would be", "The boat would travel", "The current's direction is",
     "The current travels", "The boat's direction is", "The boat travels"},
    {"BOAT 1's direction is", "BOAT 1 travels", "BOAT 2's direction is", "BOAT 2 travels",
     "The raft's direction is", "The raft travels"},
}};
// Index 0 stays empty so that the matching index is the scenario number 1..3.
const std::array<const char*, 4> kSentences = {
    "", "Two boats crash and stick together with no loss of momentum.",
    "A boat is traveling on a lake.", "Two boats are pulling on a raft."};

// The unknowns of a story: its asked vector k, the vector h whose speed is hidden (0 in type 18)
// and the vector m given whole.
struct Roles {
  // k is the asked vector; h is the other vector with no shown speed, or 0 when every other vector
  // shows its speed.
  int k = 0, h = 0;
};
Roles RolesOf(const Story& s) {
  Roles r{s.askedVector, 0};
  for (int n = 1; n <= 3; ++n)
    if (n != r.k && !s.speed[n]) r.h = n;
  return r;
}

// Dereferences both optionals, so only a vector whose speed and angle were both shown may be
// passed.
Vec Given(const Story& s, int n) { return *s.speed[n] * Unit(*s.angle[n]); }

// All three velocities of every solution (index 1..3).
std::vector<std::array<Vec, 4>> SolveAll(const Story& s) {
  const Roles r = RolesOf(s);
  const int k = r.k;
  std::vector<std::array<Vec, 4>> out;
  const auto complete = [&](std::array<Vec, 4> v, int missing) {
    // U + V = W fixes the one velocity left.
    if (missing == 3) v[3] = v[1] + v[2];
    if (missing == 1) v[1] = v[3] + -v[2];
    if (missing == 2) v[2] = v[3] + -v[1];
    return v;
  };
  // Two whole velocities fix the third. A zero result has no direction, so a direction problem
  // then yields no solution.
  if (r.h == 0) {
    std::array<Vec, 4> v{};
    for (int n = 1; n <= 3; ++n)
      if (n != k) v[n] = Given(s, n);
    const std::array<Vec, 4> done = complete(v, k);
    if (s.speedAsked || done[k].x != 0 || done[k].y != 0) out.push_back(done);
    return out;
  }
  const int h = r.h;
  // The indices 1, 2 and 3 add up to 6: with k = 1 and h = 3, m is 2.
  const int m = 6 - k - h;
  const Vec known = Given(s, m);
  const Vec eh = Unit(*s.angle[h]);
  // When k = 3, W = known + t eh; when h = 3, the k velocity is t eh - known; when m = 3, it is
  // known - t eh. Setting |c + t g| equal to k's speed with |g| = 1 gives t^2 + 2 half t + |c|^2 -
  // speed^2 = 0.
  if (!s.speedAsked) {
    // k's velocity as c + t g for the hidden speed t, and its length is k's speed.
    Vec c = known, g = eh;
    if (h == 3) c = -known;
    if (m == 3) g = -eh;
    const double half = c.x * g.x + c.y * g.y;
    const double disc = half * half - (c.x * c.x + c.y * c.y - *s.speed[k] * *s.speed[k]);
    if (disc < 0) return out;
    // With W 10 due East, V at 30 degrees and U's speed 8: c = (10, 0), g = -eh, half = -8.660,
    // disc = 75 - 36 = 39, so t = 8.660 ± 6.245, two V speeds of 2.415 and 14.905.
    for (const double t : {-half - std::sqrt(disc), -half + std::sqrt(disc)}) {
      // A speed must be positive, and a double root is kept once.
      if (t <= 0 || (disc == 0 && !out.empty())) continue;
      std::array<Vec, 4> v{};
      v[m] = known;
      v[h] = t * eh;
      out.push_back(complete(v, k));
    }
    return out;
  }
  // u ek + sign t eh = rhs, with u and t the unknown speeds.
  const Vec ek = Unit(*s.angle[k]);
  // When k = 3, W - t eh = known; when h = 3, the k velocity - t eh = -known; when m = 3, the k
  // velocity + t eh = known. sign and rhs encode these three cases.
  const double sign = m == 3 ? 1 : -1;
  const Vec rhs = h == 3 ? -known : known;
  const double det = ek.x * sign * eh.y - ek.y * sign * eh.x;
  // Parallel directions leave the system without a unique solution, so none is returned.
  if (std::abs(det) < 1e-12) return out;
  // Cramer's rule on the columns ek and sign eh.
  const double u = (rhs.x * sign * eh.y - rhs.y * sign * eh.x) / det;
  const double t = (ek.x * rhs.y - ek.y * rhs.x) / det;
  if (u <= 0 || t <= 0) return out;
  std::array<Vec, 4> v{};
  v[k] = u * ek;
  v[h] = t * eh;
  v[m] = known;
  out.push_back(v);
  return out;
}

double AskedOf(const Story& s, const std::array<Vec, 4>& v) {
  const Vec w = v[s.askedVector];
  return s.speedAsked ? std::hypot(w.x, w.y) : Direction(w);
}

}  // namespace

// "due" names map straight to an axis. Otherwise the number before the degree sign must parse
// whole and lie in (0, 45]. It is added to or taken from the named axis: "33.456° West of North"
// gives 90 + 33.456 = 123.456.
std::optional<double> ReadCompass(const std::string& phrase) {
  const std::string p = Trimmed(phrase);
  if (p.rfind("due ", 0) == 0) {
    const auto axis = kAxes.find(p.substr(4));
    if (axis == kAxes.end()) return std::nullopt;
    return axis->second;
  }
  const size_t mark = p.find(kDegree + " ");
  // A degree sign at position 0 means no number precedes it.
  if (mark == std::string::npos || mark == 0) return std::nullopt;
  const auto name = kCompass.find(p.substr(mark + kDegree.size() + 1));
  if (name == kCompass.end()) return std::nullopt;
  char* end = nullptr;
  const std::string number = p.substr(0, mark);
  const double r = std::strtod(number.c_str(), &end);
  if (*end != '\0' || !(r > 0 && r <= 45)) return std::nullopt;
  const double a = name->second.first + name->second.second * r;
  return a >= 360 ? a - 360 : a;
}

std::optional<double> ReadSpeed(const std::string& text) {
  const std::string t = Trimmed(text);
  const std::string unit = " Meters/Second";
  // The text must be longer than the unit alone and end in it. The number before the unit must
  // parse whole and be positive.
  if (t.size() <= unit.size() || t.substr(t.size() - unit.size()) != unit) return std::nullopt;
  const std::string number = t.substr(0, t.size() - unit.size());
  char* end = nullptr;
  const double v = std::strtod(number.c_str(), &end);
  if (*end != '\0' || !(v > 0)) return std::nullopt;
  return v;
}

Story ReadStory(const ProblemTranscript& t) {
  Story s;
  if (t.panel.size() < 3) {
    ADD_FAILURE() << "too short a panel";
    return s;
  }
  for (int i = 1; i <= 3; ++i)
    if (t.panel[1] == kSentences[i]) s.scenario = i;
  if (s.scenario == 0) {
    ADD_FAILURE() << "unknown story: " << t.panel[1];
    return s;
  }
  int asked = 0;
  for (size_t i = 2; i < t.panel.size(); ++i) {
    const std::string& line = t.panel[i];
    int which = -1;
    for (int q = 0; q < 6; ++q) {
      const std::string head = kLineHeads[s.scenario][q];
      // Each head must be followed by a blank. which / 2 + 1 is the vector and an odd which a
      // speed: which 3 is V's speed.
      if (line.rfind(head + " ", 0) == 0) which = q;
    }
    if (which < 0) continue;
    ++s.lines;
    const int n = which / 2 + 1;
    const bool speed = which % 2 == 1;
    const std::string rest = line.substr(std::string(kLineHeads[s.scenario][which]).size());
    // The asked quantity prints as its head followed by " X." or " at a rate of X.".
    if (rest == (speed ? " at a rate of X." : " X.")) {
      ++asked;
      s.askedVector = n;
      s.speedAsked = speed;
      continue;
    }
    const std::optional<double> value = speed ? ReadSpeed(rest) : ReadCompass(rest);
    EXPECT_TRUE(value.has_value()) << "unreadable: " << line;
    EXPECT_EQ(rest.back(), '.') << line;
    (speed ? s.speed[n] : s.angle[n]) = value;
  }
  EXPECT_EQ(asked, 1) << "asked quantities";
  // Zeroing the scenario makes callers that require a nonzero scenario fail when not exactly one
  // quantity is asked.
  if (asked != 1) s.scenario = 0;
  return s;
}

std::vector<double> Solve(const Story& s) {
  std::vector<double> values;
  for (const auto& v : SolveAll(s)) values.push_back(AskedOf(s, v));
  return values;
}

// Each shown quantity is moved by -by and +by in turn. The larger distance from the base answer to
// the nearest new solution is taken for that quantity, and these are summed over all quantities as
// a bound.
std::optional<double> Reach(const Story& s, double by) {
  const auto base = SolveAll(s);
  if (base.size() != 1) return std::nullopt;
  const double q = AskedOf(s, base[0]);
  double reach = 0;
  for (int n = 1; n <= 3; ++n) {
    // The floor of 1e-3 on the length keeps the angle step finite for a near-zero velocity.
    const double length = std::max(std::hypot(base[0][n].x, base[0][n].y), 1e-3);
    for (const bool speed : {true, false}) {
      if (!(speed ? s.speed[n] : s.angle[n])) continue;
      double most = 0;
      for (const double sign : {-1.0, 1.0}) {
        Story moved = s;
        if (speed)
          *moved.speed[n] += sign * by;
        else
          *moved.angle[n] += sign * by / length * kDegreesPerRadian;
        const std::vector<double> got = Solve(moved);
        if (got.empty()) return std::nullopt;
        double nearest = 1e300;
        for (const double g : got) nearest = std::min(nearest, Apart(g, q, !s.speedAsked));
        most = std::max(most, nearest);
      }
      reach += most;
    }
  }
  return reach;
}

double Apart(double a, double b, bool directions) {
  const double d = std::abs(a - b);
  // Directions 359 and 1 are 2 apart, not 358.
  return directions ? std::min(d, 360 - d) : d;
}

}  // namespace modzel13_test
