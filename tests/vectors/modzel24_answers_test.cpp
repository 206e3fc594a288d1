// Type 20 checked by its own arithmetic: on 2,000 seeded problems the two given quantities are
// read from the panel (to the hundredths they are shown in) and the quadrant from the figure's red
// line, the asked quantity or the trigonometric form is worked out over everything those
// values allow, and exactly the marked box must hold it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <numbers>
#include <optional>
#include <regex>
#include <string>

#include "display/problem_screen.h"
#include "platform/picturebox.h"
#include "support/transcript.h"

using testing_support::ExpectSoundBoxes;

namespace {

constexpr double kHalfHundredth = 0.005 + 1e-9;

const std::map<std::string, int> kLabels = {
    {"a", 1}, {"b", 2}, {"|a + bi|", 3}, {"cos\u03B8", 4}, {"sin\u03B8", 5}};

struct Shown {
  int quantity = 0;  // 1 a, 2 b, 3 r, 4 cos, 5 sin
  double value = 0;
};

struct Interval {
  double lo = INFINITY, hi = -INFINITY;
  void Take(double x) { lo = std::min(lo, x), hi = std::max(hi, x); }
  bool Holds(double shown) const { return shown >= lo - kHalfHundredth && shown <= hi + kHalfHundredth; }
};

// Every value a shown quantity may stand for: a and b are whole, the rest shown to hundredths.
std::pair<double, double> Possible(const Shown& s, int signA, int signB) {
  if (s.quantity <= 2) return {s.value, s.value};
  const double lo = s.value - kHalfHundredth, hi = s.value + kHalfHundredth;
  if (s.quantity == 3) return {std::max(lo, 0.0), hi};
  const int sign = s.quantity == 4 ? signA : signB;
  return sign > 0 ? std::pair{std::max(lo, 0.0), std::min(hi, 1.0)}
                  : std::pair{std::max(lo, -1.0), std::min(hi, 0.0)};
}

// a and b from two given values in the quadrant (signA, signB).
std::pair<double, double> PointOf(Shown p, Shown q, int signA, int signB) {
  double a = NAN, b = NAN, r = NAN, c = NAN, s = NAN;
  for (const Shown& g : {p, q}) {
    if (g.quantity == 1) a = g.value;
    if (g.quantity == 2) b = g.value;
    if (g.quantity == 3) r = g.value;
    if (g.quantity == 4) c = g.value;
    if (g.quantity == 5) s = g.value;
  }
  // Complete the cosine and sine from each other, the modulus from a part and its ratio.
  if (std::isnan(c) && !std::isnan(s)) c = signA * std::sqrt(std::max(0.0, 1 - s * s));
  if (std::isnan(s) && !std::isnan(c)) s = signB * std::sqrt(std::max(0.0, 1 - c * c));
  if (std::isnan(r)) {
    if (!std::isnan(a) && !std::isnan(b)) r = std::hypot(a, b);
    else if (!std::isnan(a)) r = a / c;
    else r = b / s;
  }
  if (std::isnan(a)) a = !std::isnan(c) ? r * c : signA * std::sqrt(std::max(0.0, r * r - b * b));
  if (std::isnan(b)) b = !std::isnan(s) ? r * s : signB * std::sqrt(std::max(0.0, r * r - a * a));
  return {a, b};
}

// From 0 to 360 degrees; a b of 0 at the edge of the lower half-plane counts as 360 there.
double Direction24(double a, double b, int signB) {
  double angle = std::atan2(b, a) * 180 / std::numbers::pi;
  if (signB < 0 ? angle <= 0 : angle < 0) angle += 360;
  return angle;
}

std::optional<double> Number(const std::string& text) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0') return std::nullopt;
  return v;
}

// The quadrant's signs, from the red line of the figure still in picGraph.
std::optional<std::pair<int, int>> FigureQuadrant() {
  std::optional<std::pair<int, int>> found;
  for (const vb::DrawOp& op : Zel().picGraph->DrawLog())
    if (op.kind == vb::DrawOp::Kind::Line && op.color == 0x0000FF && op.x1 == 0 && op.y1 == 0)
      found = std::pair{op.x2 > 0 ? 1 : -1, op.y2 > 0 ? 1 : -1};
  return found;
}

struct Tally24 {
  int problems = 0, none = 0, forms = 0;
  std::array<int, 6> asked{};
  std::array<int, 4> quadrants{};
};

}  // namespace

TEST(Modzel24Answers, ExactlyTheMarkedBoxHoldsWhatTheGivenQuantitiesAndTheFigureFix) {
  Tally24 tally;
  std::vector<ProblemTranscript> all;
  const std::regex given("  (.+) = (-?[0-9.]+)");
  const std::regex askedQuantity("What is (.+) equal to\\?");
  // Boxes and explanation alike show the degree sign (the boxes print code 176 in their font).
  const std::regex form("(-?[0-9.]+)\u00B7\\(cos (-?[0-9.]+)\u00B0 \\+ i sin (-?[0-9.]+)\u00B0\\)");
  RunTranscript(20, 2000, 202020, [&](const ProblemTranscript& t) {
    all.push_back(t);
    SCOPED_TRACE("problem " + std::to_string(t.index) + ": " + TranscriptJson(t));
    ++tally.problems;
    const auto quadrant = FigureQuadrant();
    ASSERT_TRUE(quadrant.has_value()) << "no red line in the figure";
    const auto [signA, signB] = *quadrant;
    ++tally.quadrants[(signA > 0 ? 0 : 1) + (signB > 0 ? 0 : 2)];

    std::vector<Shown> givens;
    int asked = 0;  // 0: the trigonometric form
    bool formAsked = false;
    std::smatch m;
    for (const std::string& line : t.panel) {
      if (std::regex_match(line, m, given)) {
        ASSERT_EQ(kLabels.count(m[1]), 1u) << line;
        givens.push_back({kLabels.at(m[1]), *Number(m[2])});
      } else if (std::regex_match(line, m, askedQuantity)) {
        ASSERT_EQ(kLabels.count(m[1]), 1u) << line;
        asked = kLabels.at(m[1]);
      } else if (line == "What is the trigonometric form of the complex number a+bi?") {
        formAsked = true;
      }
    }
    ASSERT_EQ(givens.size(), 2u);
    ASSERT_NE(givens[0].quantity, givens[1].quantity);
    ASSERT_TRUE((asked != 0) != formAsked);
    EXPECT_NE(givens[0].quantity + givens[1].quantity, 9) << "cosine and sine given together";
    EXPECT_TRUE(asked != givens[0].quantity && asked != givens[1].quantity);
    ++tally.asked[asked];
    tally.forms += formAsked;

    // What the given values allow, over the ends of their ranges (every quantity and the angle
    // move one way with each given value).
    Interval value, modulus, angle;
    const auto p0 = Possible(givens[0], signA, signB), p1 = Possible(givens[1], signA, signB);
    for (const double v0 : {p0.first, p0.second}) {
      for (const double v1 : {p1.first, p1.second}) {
        const auto [a, b] = PointOf({givens[0].quantity, v0}, {givens[1].quantity, v1}, signA, signB);
        const double r = std::hypot(a, b);
        ASSERT_TRUE(std::isfinite(r) && r > 0) << "the given values leave a + bi open";
        const std::array<double, 6> q = {0, a, b, r, a / r, b / r};
        value.Take(q[asked]);
        modulus.Take(r);
        angle.Take(Direction24(a, b, signB));
      }
    }

    ASSERT_EQ(t.boxes.size(), 5u);
    EXPECT_EQ(t.boxes[4], "None of the above");
    std::string right;
    for (int i = 0; i < 4; ++i) {
      bool holds = false;
      if (formAsked) {
        ASSERT_TRUE(std::regex_match(t.boxes[i], m, form)) << t.boxes[i];
        EXPECT_EQ(m[2], m[3]) << t.boxes[i];
        holds = modulus.Holds(*Number(m[1])) && angle.Holds(*Number(m[2]));
      } else {
        const std::optional<double> v = Number(t.boxes[i]);
        ASSERT_TRUE(v.has_value()) << t.boxes[i];
        holds = value.Holds(*v);
      }
      if (holds) right += static_cast<char>('A' + i);
    }
    if (t.correct == "E") {
      ++tally.none;
      EXPECT_EQ(right, "");
    } else {
      EXPECT_EQ(right, t.correct);
    }

    // The explanation ends with the right answer, also when box E was right.
    ASSERT_FALSE(t.explanation.empty());
    const std::string& last = t.explanation.back();
    if (formAsked) {
      const std::string stated = last.substr(0, last.size() - 1);
      ASSERT_TRUE(std::regex_match(stated, m, form)) << last;
      EXPECT_TRUE(modulus.Holds(*Number(m[1])) && angle.Holds(*Number(m[2]))) << last;
    } else {
      const std::string head = "Using these formulas and the information given we can solve for ";
      ASSERT_EQ(last.rfind(head, 0), 0u) << last;
      const size_t at = last.rfind(", which equals ");
      ASSERT_NE(at, std::string::npos);
      const std::optional<double> v = Number(last.substr(at + 15, last.size() - at - 16));
      ASSERT_TRUE(v.has_value()) << last;
      EXPECT_TRUE(value.Holds(*v)) << last;
    }
  });
  ASSERT_EQ(tally.problems, 2000);
  ExpectSoundBoxes(all);
  EXPECT_GT(tally.none, 300);
  EXPECT_LT(tally.none, 500);
  EXPECT_GT(tally.forms, 850);
  EXPECT_LT(tally.forms, 1150);
  for (int q = 1; q <= 5; ++q) EXPECT_GT(tally.asked[q], 120) << "quantity " << q;
  for (int q = 0; q < 4; ++q) EXPECT_GT(tally.quadrants[q], 400) << "quadrant " << q;
}
