#pragma once

// Reads a series problem (types 24 and 27) back from what its transcript shows, and judges
// answers by searching integer series: a fact problem's box is right when some series of ten
// whole terms, with a whole difference or ratio, makes all three stated facts true with X read as
// the box's number; a means problem's box is right when the two given terms with the listed ones
// between them make the progression.

#include <array>
#include <string>
#include <vector>

#include "problems/cycle/transcript.h"

namespace modzel22_test {

enum class Series { Arithmetic, Geometric };

struct Fact {
  enum class Kind { Term, Step, Sum } kind = Kind::Term;
  // Term: number, value; Step: d or r; Sum: first and last term number, total. "X" where asked.
  std::array<std::string, 3> text{};
};

struct SeriesQuestion {
  std::string error;  // empty when the panel read as a series question
  Series series = Series::Arithmetic;
  bool story = false;
  bool means = false;
  std::vector<Fact> facts;  // fact problems, in the order shown
  long long first = 0, last = 0;  // means problems: the given terms
  int meanCount = 0;
};

SeriesQuestion ReadQuestion(const ProblemTranscript& t);

// True when some integer series makes every fact true with X = x.
bool FactsHoldWith(const SeriesQuestion& q, long long x);
// True when the list " 9, 13, 17" completes the progression between the two given terms.
bool ListFits(const SeriesQuestion& q, const std::string& list);
// The letters of the boxes A-D whose texts answer the question.
std::string RightBoxes(const SeriesQuestion& q, const ProblemTranscript& t);

}  // namespace modzel22_test
