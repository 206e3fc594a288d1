#pragma once

// Reads an exponent and logarithm expression as the problem screen shows it: rows of text, top
// first, starting in the same column, every column holding at most one character. It is read as
// a person reads it: characters on the row above an operand form its exponent (which may hold
// exponents and logarithm bases of its own), the characters on the row right below "log" are the
// base of that logarithm, and the operand after the base is its argument. Juxtaposition and the
// dot (code 248) multiply, "/" divides, "+" and "-" add and subtract.

#include <optional>
#include <string>
#include <vector>

namespace modzel18_test {

struct Letters {
  double P = 2, Q = 3, X = 5, Y = 7;
};

class LevelExpression {
 public:
  // nullopt (with the reason in *error) when the rows do not make one expression.
  static std::optional<LevelExpression> Read(const std::vector<std::string>& rows,
                                             std::string* error);
  double Value(const Letters& at) const;

 private:
  struct Node {
    char op = 0;  // 'n' number, 'v' letter, '+', '-', '*', '/', '^', 'L' log (a of base b)
    double number = 0;
    char letter = 0;
    int a = -1, b = -1;
  };
  double ValueOf(int node, const Letters& at) const;
  friend class LevelParser;
  std::vector<Node> nodes_;
  int root_ = -1;
};

}  // namespace modzel18_test
