#pragma once

// The routines every problem module calls on the problem screen: setting it up and clearing it,
// the two headings, fonts of its controls, the feedback after an answer and after an explanation,
// and the "Click to Proceed" wait.

#include <string>

class QWidget;

void InitProblemScreen();
void ClearProblemScreen();

// "TEST PROBLEM NUMBER n" when mode is 1, otherwise "PROBLEM TYPE n", on the top text row.
void PrintProblemHeading(int mode, int problemType, int testNumber);
void PrintExplanationHeading(int problemType);

// Font name, bold and size of any control, with italic, underline and strikethrough off.
void SetObjectFont(const std::string& fontName, bool bold, int size, QWidget* target);

// Practice feedback: isCorrect -1 is a right answer, anything else a wrong one. Counts the answer
// unless it is a retry, and returns with the student's choice in gCorrectFormChoice.
void ShowAnswerResult(int isCorrect, int problemType);
void ShowAnswerResult(bool, int) = delete;  // true would read as 1, a wrong answer
// The choices again after an explanation, "Try problem again" disabled.
void ShowChoicesAfterExplanation(int problemType);
// Shows "Click to Proceed" and returns when gResponse is no longer "0".
void WaitForProceed();
