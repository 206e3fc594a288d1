#pragma once

// Reading the vectors and numbers that the vector problems show: "(3,-7)", "(2.5,.5)",
// "( 5, 12)", "-.25". The tests of those problems compute their answers from these.

#include <optional>
#include <string>

namespace testing_support {

struct ShownVector {
  double x = 0, y = 0;
};

// A whole text that is one decimal number (blanks at either end allowed): "12", "-.5", "0.07".
std::optional<double> ParseShownNumber(const std::string& text);
// A whole text "(a,b)" with two such numbers.
std::optional<ShownVector> ParseShownVector(const std::string& text);

// "head" + rest: the rest, or nullopt when text does not start with head.
std::optional<std::string> After(const std::string& text, const std::string& head);

}  // namespace testing_support
