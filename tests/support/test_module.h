#pragma once

// A problem module that lives only in the tests, built on ProblemCycle like every real one: "What
// is a + b?" with numbers (or, scripted, any candidates the test gives). Tests put it in place of
// a problem type's module and script its problems when they need particular candidates.

#include <array>
#include <deque>
#include <string>
#include <vector>

namespace testing_support {

inline constexpr int kTestModuleType = 2;

// One scripted problem: the candidates and rules the module uses for its next new problem.
struct ScriptedProblem {
  bool numeric = false;
  std::array<std::string, 6> texts{};  // 1..5
  std::array<double, 6> values{};      // 1..5
  int correctIndex = 1;
  bool noneOfTheAbove = false;  // mCorrectLetter = "E" before the wait
  std::string correctText;      // for a text problem whose box E is right
  double step = 0;
  bool fixedOrder = false;
  int boxRounding = 0;
  int choiceCount = 5;
  bool duplicateMarker = false;   // repair duplicates by Redraw (which takes the next problem's texts)
  bool rejectBuild = false;       // BuildProblem says "draw again"
  int pages = 1;                  // explanation pages (more than 1: See More / Stop between them)
  bool headingAfterExplanation = true;
};

// What the module did, for the tests to look at.
struct TestModuleLog {
  int builds = 0;         // BuildProblem calls
  std::vector<bool> replacesRefused;  // ReplacesRefusedProblem() at every BuildProblem
  int shows = 0;          // ShowProblem calls
  int retries = 0;        // ShowProblem calls with IsRetry()
  int redraws = 0;
  int explanations = 0;
  int pagesWritten = 0;
  std::vector<std::array<std::string, 6>> boxTexts;  // the texts checked, per showing
  std::vector<double> trueValues;                    // mChoiceValue(9) at every explanation
};

inline std::deque<ScriptedProblem> gTestModuleScript;
inline TestModuleLog gTestModuleLog;

// The entry procedure.
void DoTestModuleProblems();
// Puts the module in place of the type's entry; forgets the script and the log.
void InstallTestModule(int problemType = kTestModuleType);
void RemoveTestModule(int problemType = kTestModuleType);

}  // namespace testing_support
