#pragma once

// The graph of Y = A f(BX + C) that a trigonometric graph problem shows in picGraph: a coordinate
// cross, one labelled tick on each side of the origin on each axis, and the curve as red dots.
// The values are worked out apart from the drawing so that the explanation and the tests can use
// them. Everything is double precision: in single precision 2/B for B = 1/3 is 5.9999998, and the
// x label would read 5 pi.

#include <optional>
#include <string>

// Function numbers, as the graph problems number them.
enum GraphFunction : int { kCos = 1, kSin = 2, kSec = 3, kCsc = 4, kTan = 5, kCot = 6 };

struct FunctionGraphInputs {
  int function = kCos;
  int variant = 1;            // 1 is Y = fX: amplitude 1 whatever the other fields say
  int sign = 1;               // the sign of A
  double b = 1;               // B
  double c = 0;               // C, radians
  std::string amplitudeText;  // the right equation's amplitude text (empty for tan and cot)
};

struct FunctionGraphValues {
  double tickX = 0;       // P: where the x ticks stand, one period 2 pi / B
  double halfWidth = 0;   // W
  double amplitude = 0;   // |A|
  double halfHeight = 0;  // H
  std::string yTickText;  // T, the y tick's label without its sign
  double yTick = 0;       // Y, its height
  std::string xTickText;  // X, the x tick's label ("2" pi "/3", "6" pi)
  double factor = 0;      // K, the curve's factor
};

FunctionGraphValues FunctionGraphValuesOf(const FunctionGraphInputs& in);

// factor * f(u) for the functions 1..6, dividing where the function divides (K / cos u for the
// secant); nullopt where the divisor is exactly 0.
std::optional<double> FunctionGraphY(int function, double factor, double u);

// One equation Y = factor * f(b X + c).
struct GraphEquation {
  int function = kCos;
  double factor = 1;
  double b = 1;
  double c = 0;
};

// True when the two equations give the same curve on -halfWidth..halfWidth (compared at sample
// points away from the asymptotes; the phases may differ by the rounding of pi).
bool SameCurve(const GraphEquation& a, const GraphEquation& b, double halfWidth);

// Places picGraph under the question and draws the graph into it, then shows it.
void DrawFunctionGraph(const FunctionGraphInputs& in);
