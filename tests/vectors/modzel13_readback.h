#pragma once

// Reading a vector component problem back from what it showed: the quantities of its story, the
// compass phrases and speeds of its boxes, and the answer they determine, computed here from the
// shown numbers alone.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "problems/cycle/transcript.h"

namespace modzel13_test {

// Vectors 1 U, 2 V, 3 W with U + V = W; what the story gives, the unknown quantities empty.
struct Story {
  int scenario = 0;
  std::array<std::optional<double>, 4> speed, angle;
  int askedVector = 0;  // 1..3
  bool speedAsked = false;
  int lines = 0;  // quantity lines printed, the asked one included
};

// The degree sign as the student sees it everywhere: the story and the boxes print code 176 in
// their fonts, the explanation draws code 216.
inline const std::string kDegree = "\u00B0";

// "33.456° West of North" or "due North" (blanks at either end and a final "." allowed) as an
// angle counterclockwise from East; nullopt when it is not a compass phrase.
std::optional<double> ReadCompass(const std::string& phrase);
// " 5.123 Meters/Second", with or without the final "."; nullopt otherwise.
std::optional<double> ReadSpeed(const std::string& text);
// The story of a transcript; failures are reported through gtest and give scenario 0.
Story ReadStory(const ProblemTranscript& t);

// Every value of the asked quantity that the shown quantities allow: the asked speed, or the
// asked direction from 0 to below 360.
std::vector<double> Solve(const Story& s);
// How far the answer may move when every shown velocity moves by `by` (in speed, or sideways by
// an angle of `by` over its length); nullopt when a move leaves the problem without an answer.
std::optional<double> Reach(const Story& s, double by);
// Apart as values, or around the circle for directions.
double Apart(double a, double b, bool directions);

}  // namespace modzel13_test
