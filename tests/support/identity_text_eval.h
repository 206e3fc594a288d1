#pragma once

// A small evaluator of trigonometric expressions as the problem transcript writes them (UTF-8),
// for checking identity problems by the test's own arithmetic:
//   sin cos tan sec csc cot followed by an argument: A, B, a coefficient and a letter (2A, .25A,
//   ½B) or a bracket, optionally with a coefficient (2(A+B)); "^2^" after a name squares it;
//   numbers (1, 2, .25, ½); "·" and writing side by side multiply; "/", "+", "-"; the brackets
//   ( ) [ ] { }; "√" takes the root of the factor after it; "(±)" is a plus-or-minus sign.
// Because of "(±)" a value is a set of numbers (usually one).

#include <optional>
#include <string>
#include <vector>

namespace testing_support {

struct Angles {
  double a;
  double b;
};

// The values of the expression at the given angles, or nullopt (with the reason in *error) when
// the text is not an expression of this notation.
std::optional<std::vector<double>> EvaluateIdentityText(const std::string& text, Angles angles,
                                                        std::string* error = nullptr);

// True when the two texts agree at every one of a fixed set of generic angle pairs: some value of
// the one equals some value of the other (relative tolerance 1e-7). A text that does not parse
// agrees with nothing; *error then says why.
bool IdentityTextsAgree(const std::string& left, const std::string& right,
                        std::string* error = nullptr);

}  // namespace testing_support
