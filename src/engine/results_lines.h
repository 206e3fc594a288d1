#pragma once

// The lines and figures of the results screens, built from the program's own data: the test's
// answer log and the run's session records.

#include <string>

// The name of problem type t (1..27) as the results screens show it.
const std::string& ProblemTypeName(int t);

// One problem of a finished test, 60 characters: number, type, name, the student's letter, the
// correct letter, "    yes" or "     no".
std::string TestResultLine(int k, const std::string& typeText, const std::string& studentLetter,
                           const std::string& correctLetter);

// A summary line: the text, then the number right-justified in 4 characters.
std::string SummaryLine(const std::string& text, int number);

// Percent correct of the summary: the nearest whole percent, halves up. count > 0.
int SummaryPercent(int correct, int count);

// Percent correct of the skill analysis and the session list: the whole part, computed exactly.
// attempted > 0.
int WholePercent(int correct, int attempted);

// One session record as the session list shows it, 49 characters.
std::string SessionResultLine(const std::string& record);
