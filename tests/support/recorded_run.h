#pragma once

// One practice call of a real problem module from a chosen seed, answered from a list of replies,
// with everything it showed kept per showing: the panel, the box texts, the marked letter and
// each explanation. For tests of what a repeat or a second explanation shows.
// Replies: "A".."E", "right", "wrong", "1".."5" for the feedback dialogs.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "problems/cycle/transcript.h"

namespace testing_support {

struct RecordedRun {
  std::vector<std::vector<std::string>> panels;       // per showing of a problem
  std::vector<std::vector<std::string>> boxes;        // per showing, box A first
  std::vector<std::string> correct;                   // per showing
  std::vector<std::vector<std::string>> explanations; // per explanation
  int unansweredWaits = 0;                            // waits left when the replies ran out
};

RecordedRun RunWithReplies(int problemType, uint32_t seed, std::deque<std::string> replies);

// Problem skip + 1 of the run from seed.
struct ProblemAt {
  uint32_t seed = 0;
  int skip = 0;
  bool found = false;
};
// The first problem of a run (RunProblemsOnly or RunTranscript) that satisfies pred.
ProblemAt FindProblem(const std::vector<ProblemTranscript>& run,
                      const std::function<bool(const ProblemTranscript&)>& pred);
// RunWithReplies for that problem: the problems before it are answered "A" and left for a
// different one, and nothing of them is kept.
RecordedRun RunWithReplies(int problemType, ProblemAt at, std::deque<std::string> replies);

// The first seed from `from` on whose first problem of the type satisfies pred; 0 when none
// below from + 5000 does.
uint32_t FindSeed(int problemType, const std::function<bool(const ProblemTranscript&)>& pred,
                  uint32_t from = 1);

}  // namespace testing_support
