#pragma once

// What the engine and the problem modules share: the input mailbox, the flags a module tests after
// every wait, and the practice counters of the running session.
//
// The contract. The engine calls a module's entry procedure (through the dispatch table) with
// frmZel loaded and shown, gProblemType set, gRetryProblem and the practice counters 0, and
// gTestProblemCount 0 in practice or the test's length in a test (then gTestProblemNumber is the
// problem's number). In practice the module runs problem after problem until the student leaves by
// the feedback dialog's choice 4 or 5 (5 also sets gReturnToMainMenu) or by "Return to Main Menu"
// during a wait; in a test it shows one problem, gives no feedback and returns after the answer.
// Every return appends one TestAnswerLog entry (the last answer), except a return through "Return
// to Main Menu" during a wait, which records nothing. A module never unloads frmZel, never shows a
// menu form and never resets gReturnToMainMenu. The problem cycle (problems/cycle) keeps all of
// this for every module; the waits it uses are in engine/student_waits.h.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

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
enum FeedbackChoice : int {
  kTryProblemAgain = 1,    // the same problem, the same boxes; the next answer is not counted
  kDifferentProblem = 2,
  kSeeExplanation = 3,     // not offered again right after an explanation: 1 is disabled there
  kBackToPracticeMenu = 4,
  kBackToMainMenu = 5,
};
// 1 after "Try problem again": the next answer is a retry and is not counted.
inline int gRetryProblem = 0;
// The counters of the running practice session; the drivers reset them before every module call.
inline int gProblemsAttempted = 0;
inline int gProblemsCorrect = 0;

// ---- TestAnswerLog ------------------------------------------------------------------------------
// One entry per module exit that records an answer: entry n (1..gTestAnswerCount; index 0 unused)
// holds the student's letter, the correct letter and the problem type as text ("5", "17"). Practice
// exits append too, so the log grows for as long as no test starts; the test driver clears it.
inline int gTestAnswerCount = 0;
inline std::vector<std::string> gTestStudentAnswers(1);
inline std::vector<std::string> gTestCorrectAnswers(1);
inline std::vector<std::string> gTestProblemTypes(1);

inline void AppendTestAnswer(const std::string& studentLetter, const std::string& correctLetter,
                             const std::string& problemType) {
  const std::size_t n = static_cast<std::size_t>(++gTestAnswerCount);
  for (auto* column : {&gTestStudentAnswers, &gTestCorrectAnswers, &gTestProblemTypes})
    if (column->size() <= n) column->resize(n + 1);
  gTestStudentAnswers[n] = studentLetter;
  gTestCorrectAnswers[n] = correctLetter;
  gTestProblemTypes[n] = problemType;
}

// When a test starts.
inline void ClearTestAnswerLog() {
  gTestAnswerCount = 0;
  for (auto* column : {&gTestStudentAnswers, &gTestCorrectAnswers, &gTestProblemTypes})
    column->assign(1, std::string());
}

// ---- Headless runs ------------------------------------------------------------------------------
// The waits a module goes through. With an auto-responder set, every one of them takes the
// responder's answer at once, without an event loop or a dialog: the transcript tool, the
// benchmarks and the module tests run problems this way. What each wait expects back:
//   Answer                    "A".."E"
//   Proceed                   "1"
//   PageChoice                "E1" (See More) or "E2" (Stop)
//   Feedback                  "1".."5", the feedback dialog's choice
//   FeedbackAfterExplanation  "2".."5"
// Answering "1" with gReturnToMainMenu set to 1 acts as the problem screen's "Return to Main Menu".
enum class StudentWait { Answer, Proceed, PageChoice, Feedback, FeedbackAfterExplanation };
using AutoResponder = std::function<std::string(StudentWait)>;
inline AutoResponder gAutoResponder;
