#pragma once

// RunTranscript without the explanations: each problem is answered "A" and followed at once by a
// different one, so thousands of problems of a type with a long explanation stay quick. The
// transcripts hold the panel, the boxes and the correct letter; their explanation is empty.

#include <cstdint>
#include <vector>

#include "problems/cycle/transcript.h"

namespace testing_support {

std::vector<ProblemTranscript> RunProblemsWithoutExplanation(int problemType, int count,
                                                             uint32_t seed);

}  // namespace testing_support
