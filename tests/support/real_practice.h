#pragma once

// End-to-end practice with a real problem module: the practice menu with one problem type ticked,
// the real problem screen and feedback dialog, driven by a scripted user who clicks them. Keeps
// the correct letter of every problem shown, what the explanation window was given, and runs in a
// temporary data folder without student records.

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "problems/cycle/cycle_observer.h"
#include "support/scripted_user.h"

namespace testing_support {

inline const QString kFeedbackTryAgain = "Try problem again";
inline const QString kFeedbackDifferent = "Try a Different   Problem";
inline const QString kFeedbackExplain = "See Explanation of Problem";
inline const QString kFeedbackPracticeMenu = "Return to PRACTICE MODE MENU";

class RealPracticeTest : public ::testing::Test, public CycleObserver {
 protected:
  // Shows the practice menu with `problemType` ticked.
  void OpenPracticeMenu(int problemType);
  void TearDown() override;

  void BoxesFilled(const std::string& correctLetter) override;
  void ExplanationStarted() override { ++explanations; }

  // Steps: wait for the next problem's boxes and click the right (or a wrong) one; click "Click
  // to Proceed" under an explanation.
  void Answer(ScriptedUser& user, bool right);
  static void Proceed(ScriptedUser& user);
  // Clicks "Do Problem" and returns when the session is over.
  void RunSession(ScriptedUser& user);

  std::vector<std::string> shown;  // the correct letter of every problem shown
  std::vector<std::string> explanationTexts;
  std::string wrongLetter;
  int explanations = 0;

 private:
  size_t answers_ = 0;
  QTemporaryDir dir_;
};

}  // namespace testing_support
