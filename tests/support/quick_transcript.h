#pragma once

// RunTranscript without the explanations: the panel, the boxes and the marked letter of `count`
// seeded problems of a type, each answered "A" and followed by a new problem. About twice as fast,
// for checks of many problems that do not read the explanation (its list stays empty).

#include <cstdint>
#include <vector>

#include "problems/cycle/transcript.h"

namespace testing_support {

std::vector<ProblemTranscript> RunProblemsOnly(int problemType, int count, uint32_t seed);

}  // namespace testing_support
