/*
 * Reads whole-text numbers and "(x,y)" pairs with regular expressions, and strips a known prefix
 * from a text.
 */
#include "support/vector_texts.h"

#include <cstdlib>
#include <regex>

namespace testing_support {

std::optional<double> ParseShownNumber(const std::string& text) {
  // Accepts an optional minus, digits with an optional fraction ("5." too), or a fraction with a
  // leading dot; no plus sign and no exponent.
  static const std::regex kNumber(R"(\s*(-?(\d+(\.\d*)?|\.\d+))\s*)");
  std::smatch m;
  if (!std::regex_match(text, m, kNumber)) return std::nullopt;
  return std::strtod(m[1].str().c_str(), nullptr);
}

std::optional<ShownVector> ParseShownVector(const std::string& text) {
  // Neither part may contain commas or brackets, so "(1,(2,3))" fails. Each part is then checked
  // as a number, blanks included.
  static const std::regex kPair(R"(\s*\(([^,()]*),([^,()]*)\)\s*)");
  std::smatch m;
  if (!std::regex_match(text, m, kPair)) return std::nullopt;
  const std::optional<double> x = ParseShownNumber(m[1].str());
  const std::optional<double> y = ParseShownNumber(m[2].str());
  if (!x || !y) return std::nullopt;
  return ShownVector{*x, *y};
}

std::optional<std::string> After(const std::string& text, const std::string& head) {
  // rfind at position 0 tests for a prefix; an empty head always matches and returns the whole
  // text.
  if (text.rfind(head, 0) != 0) return std::nullopt;
  return text.substr(head.size());
}

}  // namespace testing_support
