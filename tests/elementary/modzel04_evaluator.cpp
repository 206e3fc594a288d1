/*
 * Evaluates the text of an identity problem as a number at a given angle, so that two texts can be
 * compared by value. A Reader first drops the blanks. It then parses by recursive descent:
 * Expression adds and subtracts Terms, a Term is either a run of digits or a product of Factors,
 * and a Factor is a function of θ or a side ratio. EvaluateShown builds a fresh Reader for each
 * call. SameValue compares two texts at every angle in kAngles, and ShownLength counts characters
 * the way the screen shows them.
 */
#include "elementary/modzel04_evaluator.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace modzel04_testing {

namespace {

const char* const kTheta = "\xCE\xB8";  // θ in UTF-8

// Angles clear of the multiples of a right angle, in every quadrant.
constexpr double kAngles[] = {0.31, 0.87, 1.23, 2.05, 2.71, 3.55, 4.12, 5.02, 5.9};

class Reader {
 public:
  // Blanks are dropped once here, so no parse step has to skip them.
  Reader(const std::string& text, double theta) : theta_(theta) {
    for (char c : text)
      if (c != ' ') s_ += c;
  }

  // The result is empty if any term fails or if characters are left over. "2sinθ" fails this way,
  // because a number is never followed by factors.
  std::optional<double> Expression() {
    std::optional<double> sum = Term();
    while (sum && pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) {
      const char op = s_[pos_++];
      const std::optional<double> next = Term();
      if (!next) return std::nullopt;
      sum = op == '+' ? *sum + *next : *sum - *next;
    }
    if (pos_ != s_.size()) return std::nullopt;
    return sum;
  }

 private:
  // A digit run is a whole term on its own. Otherwise at least one factor must read, and adjacent
  // factors multiply.
  std::optional<double> Term() {
    if (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) {
      double n = 0;
      while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_])))
        n = 10 * n + (s_[pos_++] - '0');
      return n;
    }
    double product = 1;
    int factors = 0;
    while (true) {
      std::optional<double> f = Factor();
      if (!f) break;
      product *= *f;
      ++factors;
    }
    if (factors == 0) return std::nullopt;
    return product;
  }

  std::optional<double> Factor() {
    std::optional<double> v = Function();
    if (!v) v = Ratio();
    return v;
  }

  std::optional<double> Function() {
    static const char* const kNames[] = {"sin", "cos", "tan", "cot", "sec", "csc"};
    for (int i = 0; i < 6; ++i) {
      // Names are three letters each and all distinct, so a name that matches but has no θ after
      // it can fail at once.
      if (s_.compare(pos_, 3, kNames[i]) != 0) continue;
      size_t p = pos_ + 3;
      // The "^2^" has to come between the name and θ, as in "sin^2^θ".
      const bool squared = s_.compare(p, 3, "^2^") == 0;
      if (squared) p += 3;
      if (s_.compare(p, std::strlen(kTheta), kTheta) != 0) return std::nullopt;
      pos_ = p + std::strlen(kTheta);
      const double s = std::sin(theta_), c = std::cos(theta_);
      const double values[] = {s, c, s / c, c / s, 1 / c, 1 / s};
      return squared ? values[i] * values[i] : values[i];
    }
    return std::nullopt;
  }

  std::optional<double> Ratio() {
    // The text must be exactly "(x/y)" with single letters, five characters. It is checked before
    // Side reads s_[pos_+1] and s_[pos_+3].
    if (s_.compare(pos_, 1, "(") != 0 || pos_ + 5 > s_.size() || s_[pos_ + 2] != '/' ||
        s_[pos_ + 4] != ')')
      return std::nullopt;
    const std::optional<double> top = Side(s_[pos_ + 1]);
    const std::optional<double> bottom = Side(s_[pos_ + 3]);
    if (!top || !bottom) return std::nullopt;
    pos_ += 5;
    double v = *top / *bottom;
    // A square applies to the whole ratio. At θ, "(a/c)^2^" gives (sin θ / 1)², which is sin²θ.
    if (s_.compare(pos_, 3, "^2^") == 0) {
      pos_ += 3;
      v *= v;
    }
    return v;
  }

  // The sides of the triangle with hypotenuse 1. Any other letter makes the ratio fail.
  std::optional<double> Side(char letter) const {
    switch (letter) {
      case 'a': return std::sin(theta_);
      case 'b': return std::cos(theta_);
      case 'c': return 1.0;
      default: return std::nullopt;
    }
  }

  std::string s_;
  size_t pos_ = 0;
  double theta_;
};

}  // namespace

std::optional<double> EvaluateShown(const std::string& text, double theta) {
  return Reader(text, theta).Expression();
}

bool SameValue(const std::string& a, const std::string& b) {
  for (double theta : kAngles) {
    const std::optional<double> x = EvaluateShown(a, theta);
    const std::optional<double> y = EvaluateShown(b, theta);
    if (!x || !y) return false;
    // The tolerance is relative for large values and absolute below 1. For example, x=1000 and
    // y=1000.0000005 pass because 5e-7 ≤ 1e-6.
    const double scale = std::max({1.0, std::abs(*x), std::abs(*y)});
    if (std::abs(*x - *y) > 1e-9 * scale) return false;
  }
  return true;
}

int ShownLength(const std::string& text) {
  int n = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // "sin^2^θ" is 8 bytes but counts as 5: s, i, n, 2 and θ.
    if (c == '^' || (c & 0xC0) == 0x80) continue;  // carets and UTF-8 continuation bytes
    ++n;
  }
  return n;
}

}  // namespace modzel04_testing
