#pragma once

// RunTranscript without the explanations: the panel, the boxes and the marked letter of `count`
// seeded problems of a type, each answered "A" and followed by a new problem. About twice as fast,
// for checks of many problems that do not read the explanation (its list stays empty).

#include <cstdint>
#include <functional>
#include <vector>

#include "display/text_tap.h"
#include "problems/cycle/cycle_observer.h"
#include "problems/cycle/transcript.h"

namespace testing_support {

std::vector<ProblemTranscript> RunProblemsOnly(int problemType, int count, uint32_t seed);

// The run both of the above make: `count` practice problems of a type from `seed`, each answered
// "A" and followed by a new one, with `observer` and `tap` listening; `problemDone` runs after each
// answered problem. Does nothing for a type without a module.
void DriveProblemsOnly(int problemType, int count, uint32_t seed, CycleObserver& observer,
                       const TextTap& tap, const std::function<void()>& problemDone);

}  // namespace testing_support
