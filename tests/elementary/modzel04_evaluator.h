#pragma once

// Reads expressions as the identity problems show them (transcript text, UTF-8) and evaluates
// them: products of the six functions of θ, each perhaps squared ("sin^2^θ"), side ratios of the
// labelled right triangle ("(a/c)", "(b/a)^2^"), whole numbers, joined by + and -; blanks are
// ignored. The ratios take a = sin θ, b = cos θ, c = 1, the triangle of hypotenuse 1.

#include <optional>
#include <string>

namespace modzel04_testing {

// The value at the angle theta (radians); nothing when the text is not such an expression.
std::optional<double> EvaluateShown(const std::string& text, double theta);

// The same expression at every test angle equal in value (both must read).
bool SameValue(const std::string& a, const std::string& b);

// Characters as the screen counts them: θ and a superscript each one, carets none.
int ShownLength(const std::string& text);

}  // namespace modzel04_testing
