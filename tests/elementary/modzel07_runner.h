#pragma once

// Runs up to `count` graph problems headlessly on the problem screen and hands each one over as
// soon as its answer boxes are filled (or, for every explainEvery-th problem, after its
// explanation); `each` returns false to end the run early. What it gets: the
// panel's and the boxes' texts as a transcript writes them, the letter marked correct, and the
// graph read back from picGraph's draw log. Lighter than a full transcript, which explains every
// problem.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "elementary/modzel07_readback.h"

namespace modzel07_testing {

struct GraphProblem {
  int type = 0;
  int index = 0;
  std::vector<std::string> panel;        // heading, question, then the graph's four labels
  std::vector<std::string> boxes;        // A first
  std::string correct;
  GraphShown graph;
  std::vector<std::string> explanation;  // empty unless the problem was explained
};

void RunGraphProblems(int type, int count, uint32_t seed, int explainEvery,
                      const std::function<bool(const GraphProblem&)>& each);

}  // namespace modzel07_testing
