#pragma once

// Reading a law-of-sines-and-cosines problem as the student sees it (the given lines of type 11,
// the plane story of type 12) and solving the triangle from the shown numbers alone, with the
// spread that their rounding to four decimals allows.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "problems/cycle/transcript.h"

namespace modzel09_testing {

// Sides "a", "b", "c" and angles "A", "B", "C" (degrees): three given, one asked for.
struct ShownTriangle {
  std::map<char, double> given;
  char unknown = 0;
  std::string airport;  // type 12 only
  char airportPoint = 0;
  bool lawOfSinesStory = false;
};

std::optional<ShownTriangle> ReadGivenLines(const ProblemTranscript& t, std::string& why);
std::optional<ShownTriangle> ReadPlaneStory(const ProblemTranscript& t, std::string& why);

struct Range {
  double lo = 0, hi = 0;
};

// What the shown values allow, each given value anywhere within its rounding.
struct Solution {
  enum class Kind {
    Single,  // one value: value[0]
    Roots,   // a side next to the given angle: value[0] the larger root, value[1] the smaller
    Angles,  // an angle from its sine: value[0] the acute one, value[1] its supplement
  };
  Kind kind = Kind::Single;
  std::vector<Range> value;
  Range otherAngle;    // Angles: the given angle beside the unknown one
  std::string method;  // "cosines" or "sines"
  bool unknownIsAngle = false;
  bool twoAnswers = false;  // both roots positive, or both angles fit
};

std::optional<Solution> Solve(const ShownTriangle& t, std::string& why);

// A box text: one number, or two joined by " or "; with or without the degree sign.
struct BoxValue {
  std::vector<double> numbers;
  bool degrees = false;
};
std::optional<BoxValue> ReadBox(const std::string& text);

// True when the box states a right answer within display rounding.
bool IsRight(const Solution& s, const BoxValue& box);

}  // namespace modzel09_testing
