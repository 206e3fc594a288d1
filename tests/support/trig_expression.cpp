/*
 * A recursive-descent reader over the text with a single position index. Any syntax failure throws
 * NotAnExpression, and EvaluateTrigExpression turns that, or an exception from std::stod, into
 * nullopt.
 */
#include "support/trig_expression.h"

#include <cctype>
#include <cmath>
#include <numbers>

namespace testing_support {

namespace {

const std::string kRoot = "\xE2\x88\x9A";  // √

// Empty tag thrown by every syntax failure.
struct NotAnExpression {};

// expression := ["+" | "-"] product {("+" | "-") signed}
// signed     := "-" signed | product
// product    := factor {["/"] factor}        (neighbouring factors multiply)
// factor     := number | "√" factor | "(" expression ")" | "[" expression "]"
//             | ("sin" | "cos") factor | "A" | "B"
class Reader {
 public:
  Reader(const std::string& text, double a, double b) : s_(text), a_(a), b_(b) {}

  // The whole text must be used up after trailing blanks, so "1 2x" gives nullopt.
  double Whole() {
    const double v = Expression();
    SkipBlanks();
    if (i_ != s_.size()) throw NotAnExpression{};
    return v;
  }

 private:
  // Folds left to right: "5-2-1" reads as (5-2)-1 = 2.
  double Expression() {
    double v = Signed();
    for (;;) {
      SkipBlanks();
      if (Take("+"))
        v += Signed();
      else if (Take("-"))
        v -= Signed();
      else
        return v;
    }
  }
  double Signed() {
    SkipBlanks();
    // A minus sign covers the whole product after it: "-2·3"-style input gives -(2*3). Repeated
    // signs cancel, so "--3" is 3.
    if (Take("-")) return -Signed();
    return Product();
  }
  // "/" divides by the next factor only, and the factors after it multiply: "1/2√3" is (1/2)*√3 ≈
  // 0.866.
  double Product() {
    double v = Factor();
    for (;;) {
      SkipBlanks();
      if (Take("/")) {
        v /= Factor();
      } else if (StartsFactor()) {
        v *= Factor();
      } else {
        return v;
      }
    }
  }
  // √, sin and cos each take one factor: "√3/2" is √3 divided by 2, and "sin 30" is 0.5 once the
  // blanks are skipped.
  double Factor() {
    SkipBlanks();
    if (Take(kRoot)) return std::sqrt(Factor());
    if (Take("(")) return Closed(")");
    if (Take("[")) return Closed("]");
    if (Take("sin")) return std::sin(Radians(Factor()));
    if (Take("cos")) return std::cos(Radians(Factor()));
    if (Take("A")) return a_;
    if (Take("B")) return b_;
    return Number();
  }
  double Closed(const char* closer) {
    const double v = Expression();
    SkipBlanks();
    if (!Take(closer)) throw NotAnExpression{};
    return v;
  }
  // Collects digits and dots; a lone "." makes stod throw, which the caller turns into nullopt.
  double Number() {
    const size_t from = i_;
    while (i_ < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[i_])) || s_[i_] == '.'))
      ++i_;
    if (i_ == from) throw NotAnExpression{};
    return std::stod(s_.substr(from, i_ - from));
  }
  // Must agree with the openings Factor accepts. A minus is left out, so after a factor it reads
  // as subtraction, not multiplication.
  bool StartsFactor() const {
    if (i_ >= s_.size()) return false;
    const char c = s_[i_];
    return std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '(' || c == '[' ||
           c == 'A' || c == 'B' || s_.compare(i_, 3, "sin") == 0 || s_.compare(i_, 3, "cos") == 0 ||
           s_.compare(i_, kRoot.size(), kRoot) == 0;
  }
  // Advances only on a full match; at the end of the text every non-empty word fails.
  bool Take(const std::string& word) {
    if (s_.compare(i_, word.size(), word) != 0) return false;
    i_ += word.size();
    return true;
  }
  void SkipBlanks() {
    while (i_ < s_.size() && s_[i_] == ' ') ++i_;
  }
  // For example, 30 degrees becomes π/6, whose sine is 0.5.
  static double Radians(double degrees) { return degrees * std::numbers::pi / 180; }

  // A reference to the text: a Reader must not outlive it, which holds here because each Reader is
  // a temporary inside one call.
  const std::string& s_;
  const double a_, b_;
  size_t i_ = 0;
};

}  // namespace

std::optional<double> EvaluateTrigExpression(const std::string& text, double a, double b) {
  try {
    return Reader(text, a, b).Whole();
  } catch (const NotAnExpression&) {
    return std::nullopt;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace testing_support
