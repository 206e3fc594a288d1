#pragma once

// The variables of test mode that the set-up dialog, the test driver and the results screen share
// (the ones the problem modules see as well are in contract.h).

#include <array>

// 1: problems drawn from all problem-set areas; 2: a chosen number from each area.
inline int gTestKind = 1;
// The numbers typed in the set-up: kind 1 in entry 1; kind 2 for areas 1..4 in entries 1..4.
inline std::array<int, 7> gAreaProblemCount{};
// Problems in the composed test; 0 when no test is to run.
inline int gTestLength = 0;
// Set by the results screen: 1 to show the results again.
inline int gShowResultsAgain = 0;
// The finished test's problems and right answers, set by the results screen for its record.
inline int gTestAttempted = 0;
inline int gTestCorrect = 0;
