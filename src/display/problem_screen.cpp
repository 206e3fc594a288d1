/*
 * Holds the problem screen's registered control source; Zel calls it and asserts that one was
 * registered.
 */
#include "display/problem_screen.h"

#include <cassert>

namespace {
std::function<ProblemScreenControls&()> gSource;
}

ProblemScreenControls& Zel() {
  assert(gSource && "the problem screen has not been registered");
  return gSource();
}

void SetProblemScreenSource(std::function<ProblemScreenControls&()> source) {
  gSource = std::move(source);
}
