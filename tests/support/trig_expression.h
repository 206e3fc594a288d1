#pragma once

// Reads the trigonometric expressions that problems show, as a student would, and works out their
// value: sums and differences of products, a leading or inner minus sign, round and square
// brackets, square roots ("√3"), quotients ("1/2"), sin and cos of angles in degrees, and the
// letters A and B standing for given angles. Text is UTF-8, as the problem transcripts write it.

#include <optional>
#include <string>

namespace testing_support {

// The value of `text` with A = a and B = b degrees; nullopt when the text is not such an
// expression (an unknown word, an unbalanced bracket, something left over at the end).
std::optional<double> EvaluateTrigExpression(const std::string& text, double a = 0, double b = 0);

}  // namespace testing_support
