#pragma once

// Practice sessions and test problems of the right-triangle and angle modules on the real
// screens (practice menu, problem screen, feedback dialog), driven by a scripted user who clicks
// the real controls. What the module hands to the printers is kept per showing of the boxes.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <string>
#include <vector>

#include "problems/cycle/cycle_observer.h"
#include "support/scripted_user.h"

namespace testing_support {

inline const QString kTryAgainButton = "Try problem again";
inline const QString kDifferentProblemButton = "Try a Different   Problem";
inline const QString kExplanationButton = "See Explanation of Problem";
inline const QString kPracticeMenuButton = "Return to PRACTICE MODE MENU";

class AnglePracticeTest : public ::testing::Test, public CycleObserver {
 protected:
  void SetUp() override;
  void TearDown() override;

  void PanelCleared() override;
  void BoxesFilled(const std::string& correctLetter) override;
  void ExplanationStarted() override;
  void ExplanationEnded() override;

  // Steps: click the right box or a wrong one once the boxes of the next showing are filled;
  // "Click to Proceed" once the explanation is up (its window checked on the way).
  void Answer(ScriptedUser& user, bool right);
  void Proceed(ScriptedUser& user);

  // Forgets what earlier runs showed, for the next run in the same test.
  void StartAfresh();

  // Ticks the type on the practice menu and presses "Do Problem"; returns when the session ends.
  void RunPractice(int problemType, ScriptedUser& user);
  // One problem of a test: the problem screen shown, then the module's entry procedure.
  void RunTestProblem(int problemType, void (*entry)(), ScriptedUser& user);

  // Without a user: new problems of the type until one has box E right; that one is answered
  // wrong, tried again and answered "E", then the session ends. Returns false if none came.
  bool RetryANoneOfTheAboveProblem(int problemType);

  struct Showing {
    std::string correct;
    std::vector<std::string> boxes;  // A first
    std::vector<std::string> panel;  // lesson panel and figure box since the last clearing
    bool figureUp = false;           // picGraph shown
  };
  std::vector<Showing> showings;
  std::vector<std::string> explanation;       // the explanation window and its figure
  std::vector<std::string> panelAfterProceed; // what the panel got after "Click to Proceed"
  bool explanationWasUp = false;
  bool explanationFigureUp = false;
  std::string wrongLetter;

 private:
  std::vector<std::string> panel_;
  std::vector<std::string> boxes_;
  bool inExplanation_ = false;
  bool proceeded_ = false;
  size_t answers_ = 0;
  QTemporaryDir dir_;
};

// Runs one problem of the type on the shown problem screen (the random generator started from
// seed) and saves the screen at the answer wait to <path>_problem.png and at "Click to Proceed"
// to <path>_explanation.png (scrolled to the end: <path>_explanation_end.png). For a person to
// look at.
void SaveProblemScreens(int problemType, uint32_t seed, const std::string& path);

}  // namespace testing_support
