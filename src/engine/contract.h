#pragma once

// What the engine and the problem modules share: the input mailbox, the flags a module tests after
// every wait, and the practice counters of the running session.

#include "platform/wait.h"

// "0" while a module waits; the problem screen's handlers post the student's input here.
inline vb::Mailbox gResponse{"0"};

// 1: leave to the main menu at once. Set before the "1" that wakes the module.
inline int gReturnToMainMenu = 0;

// Below 0, a click on answer box i posts the letter "A".."E"; otherwise the digit "1".."5".
inline int gAnswerLetterMode = 0;

// Not 0 while a test runs (the problem screen then hides its practice counters).
inline int gTestInProgress = 0;

// The problem type 1..27 the module is to serve.
inline int gProblemType = 0;

// 0 outside a test; otherwise the number of problems of the running test and the current one.
inline int gTestProblemCount = 0;
inline int gTestProblemNumber = 0;

// The feedback dialog's choice, 1..5 (its button index plus one).
inline int gCorrectFormChoice = 0;
// 1 after "Try problem again": the next answer is a retry and is not counted.
inline int gRetryProblem = 0;
// The counters of the running practice session; the drivers reset them before every module call.
inline int gProblemsAttempted = 0;
inline int gProblemsCorrect = 0;
