#pragma once

// The problem transcript for module tests: RunTranscript(type, count, seed) runs that many
// problems of a type in this process and returns what each showed (see
// problems/cycle/transcript.h), so a module's test can check thousands of problems by its own
// computation. ExpectSoundBoxes checks the rules every problem type must keep.

#include <vector>

#include "problems/cycle/transcript.h"

namespace testing_support {

// For every problem: at least one box; the boxes' texts pairwise different (blanks at either end
// ignored); box E, when shown, reads "None of the above"; the correct letter is one of the boxes
// shown. Failures name the problem's index.
void ExpectSoundBoxes(const std::vector<ProblemTranscript>& transcripts);

}  // namespace testing_support
