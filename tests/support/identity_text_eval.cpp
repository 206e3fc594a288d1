/*
 * Evaluates the transcript's trigonometric notation numerically with a recursive-descent Parser
 * over the UTF-8 bytes. Sum handles + and -, Product handles ·, / and juxtaposition, and Factor
 * handles numbers, the letters A and B, functions, brackets, roots and (±). Each level returns a
 * set of values, and Combine pairs every value with every other, so each (±) doubles the count.
 * IdentityTextsAgree evaluates both sides at six fixed angle pairs and accepts them when, at each
 * pair, some value of one side is near some value of the other.
 */
#include "support/identity_text_eval.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <stdexcept>

namespace testing_support {

namespace {

using Values = std::vector<double>;

// Thrown by Fail and caught in EvaluateIdentityText, which turns it into nullopt and a message.
struct ParseError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

const std::string kHalf = "\u00BD";
const std::string kDot = "\u00B7";
const std::string kRoot = "\u221A";
// Factor tests for this three-part unit before it tests for an ordinary opening bracket, so "(±)"
// is never read as a bracketed expression.
const std::string kPlusMinus = "(\u00B1)";
const char* const kFunctions[] = {"sin", "cos", "tan", "sec", "csc", "cot"};

double Apply(const std::string& f, double x) {
  if (f == "sin") return std::sin(x);
  if (f == "cos") return std::cos(x);
  if (f == "tan") return std::tan(x);
  if (f == "sec") return 1 / std::cos(x);
  if (f == "csc") return 1 / std::sin(x);
  return 1 / std::tan(x);  // cot
}

// Cartesian product: sets of sizes 2 and 2 give 4 results, ordered by l first and then r.
Values Combine(const Values& l, const Values& r, const std::function<double(double, double)>& op) {
  Values out;
  for (const double x : l)
    for (const double y : r) out.push_back(op(x, y));
  return out;
}

Values Map(const Values& v, const std::function<double(double)>& op) {
  Values out;
  for (const double x : v) out.push_back(op(x));
  return out;
}

class Parser {
 public:
  Parser(const std::string& text, Angles angles) : s_(text), angles_(angles) {}

  Values Whole() {
    Values v = Sum();
    // A parse that stops early is an error rather than a partial value; "sinA)" leaves ")" unread.
    if (pos_ != s_.size()) Fail("unexpected text");
    return v;
  }

 private:
  [[noreturn]] void Fail(const std::string& why) const {
    throw ParseError(why + " at \"" + s_.substr(pos_) + "\"");
  }
  // pos_ never passes the end, so compare only sees the remaining bytes and At is false when fewer
  // bytes than t remain.
  bool At(const std::string& t) const { return s_.compare(pos_, t.size(), t) == 0; }
  bool Take(const std::string& t) {
    if (!At(t)) return false;
    pos_ += t.size();
    return true;
  }
  static char Closing(char open) { return open == '(' ? ')' : open == '[' ? ']' : '}'; }
  bool AtOpening() const {
    return pos_ < s_.size() && (s_[pos_] == '(' || s_[pos_] == '[' || s_[pos_] == '{');
  }
  bool AtNumber() const {
    return At(kHalf) || (pos_ < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[pos_])) ||
                                              s_[pos_] == '.'));
  }
  bool AtFunction() const {
    for (const char* f : kFunctions)
      if (At(f)) return true;
    return false;
  }
  bool AtLetter() const { return pos_ < s_.size() && (s_[pos_] == 'A' || s_[pos_] == 'B'); }
  bool AtFactor() const {
    return AtOpening() || AtNumber() || AtFunction() || AtLetter() || At(kRoot);
  }

  Values Sum() {
    Values v = Product();
    for (;;) {
      if (Take("+"))
        v = Combine(v, Product(), std::plus<double>());
      else if (Take("-"))
        v = Combine(v, Product(), std::minus<double>());
      else
        return v;
    }
  }

  // There is no whitespace skipping, so juxtaposed factors sit directly next to each other:
  // "2sinAcosA" is 2 times sin a times cos a.
  Values Product() {
    Values v = Factor();
    for (;;) {
      if (Take(kDot))
        v = Combine(v, Factor(), std::multiplies<double>());
      else if (Take("/"))
        v = Combine(v, Factor(), std::divides<double>());
      else if (AtFactor())
        v = Combine(v, Factor(), std::multiplies<double>());
      else
        return v;
    }
  }

  Values Factor() {
    if (Take(kPlusMinus)) return {1, -1};
    // The root covers only the single factor after it: "√3/2" is sqrt(3)/2, while "√2A" is
    // sqrt(2a) because Factor binds 2 to A.
    if (Take(kRoot)) return Map(Factor(), [](double x) { return std::sqrt(x); });
    if (AtOpening()) return Bracket();
    if (AtFunction()) return Function();
    if (AtNumber()) {
      const double n = Number();
      // A number followed directly by a letter is a coefficient of that letter, so "2A" is one
      // factor with value 2·a.
      if (AtLetter()) return {n * Letter()};
      return {n};
    }
    if (AtLetter()) return {Letter()};
    // Fail never returns, so this path needs no value.
    Fail("a factor expected");
  }

  Values Bracket() {
    // Only reached when AtOpening holds. The closer must match the opener, so "(A]" fails.
    const char close = Closing(s_[pos_++]);
    Values v = Sum();
    if (pos_ >= s_.size() || s_[pos_] != close) Fail(std::string("'") + close + "' expected");
    ++pos_;
    return v;
  }

  double Number() {
    if (Take(kHalf)) return 0.5;
    const size_t start = pos_;
    while (pos_ < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[pos_])) ||
                                s_[pos_] == '.'))
      ++pos_;
    // The loop takes digits and dots freely, so a lone "." reaches stod, which throws
    // invalid_argument; EvaluateIdentityText catches it as a std::exception.
    return std::stod(s_.substr(start, pos_ - start));
  }

  double Letter() { return s_[pos_++] == 'A' ? angles_.a : angles_.b; }

  Values Function() {
    // AtFunction has matched one of the three-letter names, so the next three bytes are that name.
    const std::string name = s_.substr(pos_, 3);
    pos_ += 3;
    int power = 1;
    // The exponent sits between carets: in "sin^2^A" the digits up to the closing caret are read
    // as 2, and sin a is squared.
    if (Take("^")) {
      const size_t end = s_.find('^', pos_);
      if (end == std::string::npos) Fail("unclosed superscript");
      power = std::stoi(s_.substr(pos_, end - pos_));
      pos_ = end + 1;
    }
    Values argument;
    // A coefficient applies inside the argument: "sin2A" is sin(2a) and "cos½(A+B)" is the cosine
    // of half the sum.
    const double coefficient = AtNumber() ? Number() : 1;
    if (AtLetter())
      argument = {coefficient * Letter()};
    else if (AtOpening())
      argument = Map(Bracket(), [coefficient](double x) { return coefficient * x; });
    else
      Fail("an argument expected after " + name);
    // Map calls the lambda before it returns, while name is still in scope.
    return Map(argument, [&name, power](double x) { return std::pow(Apply(name, x), power); });
  }

  // A reference to the caller's text, so a Parser must not outlive the string it was given.
  const std::string& s_;
  Angles angles_;
  size_t pos_ = 0;
};

constexpr Angles kTestAngles[] = {
    {0.37, 0.23}, {0.71, 1.31}, {1.13, -0.4}, {2.02, 0.9}, {-0.55, 2.5}, {2.9, -1.7},
};

bool Near(double x, double y) {
  // The tolerance is relative once a value exceeds 1 and absolute (1e-7) below that. Infinite or
  // NaN values, such as sec at a pole, never match. Example: 1000 and 1000.00005 differ by 5e-5,
  // which is within 1e-4.
  return std::isfinite(x) && std::isfinite(y) &&
         std::abs(x - y) <= 1e-7 * std::max({1.0, std::abs(x), std::abs(y)});
}

}  // namespace

std::optional<std::vector<double>> EvaluateIdentityText(const std::string& text, Angles angles,
                                                        std::string* error) {
  try {
    return Parser(text, angles).Whole();
  } catch (const std::exception& e) {
    // error may be null. The message starts with the text so that a caller can tell which side
    // failed.
    if (error) *error = text + ": " + e.what();
    return std::nullopt;
  }
}

bool IdentityTextsAgree(const std::string& left, const std::string& right, std::string* error) {
  for (const Angles& angles : kTestAngles) {
    const auto l = EvaluateIdentityText(left, angles, error);
    const auto r = EvaluateIdentityText(right, angles, error);
    // When both sides fail, *error holds the right side's message because it is written last.
    if (!l || !r) return false;
    // "(±)sinA" gives {s, -s}, and it agrees with "-sinA" through the second value.
    bool some = false;
    for (const double x : *l)
      for (const double y : *r) some = some || Near(x, y);
    if (!some) return false;
  }
  return true;
}

}  // namespace testing_support
