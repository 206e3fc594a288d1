#pragma once

// End-to-end practice with a real problem module: the practice menu with one problem type ticked,
// the real problem screen and feedback dialog, driven by a scripted user who clicks them. Keeps
// the correct letter of every problem shown, what the explanation window was given, and runs in a
// temporary data folder without student records.

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "problems/cycle/cycle_observer.h"
#include "support/scripted_user.h"

namespace testing_support {

inline const QString kFeedbackTryAgain = "Try problem again";
inline const QString kFeedbackDifferent = "Try a Different   Problem";
inline const QString kFeedbackExplain = "See Explanation of Problem";
inline const QString kFeedbackPracticeMenu = "Return to PRACTICE MODE MENU";

// One problem type's practice session (see RealPracticeTest::PracticeWrongRightAndExplain) and
// what its explanation window must have been given.
struct PracticeCase {
  PracticeCase(int type, std::string explanationStart, size_t explanationTexts = 0,
               std::vector<std::pair<size_t, std::string>> wholeTexts = {})
      : type(type), explanationStart(std::move(explanationStart)),
        explanationTexts(explanationTexts), wholeTexts(std::move(wholeTexts)) {}

  int type;
  std::string explanationStart;  // how the first explanation text begins
  size_t explanationTexts;       // how many texts the explanation has; 0 when it varies
  std::vector<std::pair<size_t, std::string>> wholeTexts;  // explanation texts given in full
};
inline void PrintTo(const PracticeCase& c, std::ostream* os) { *os << "type " << c.type; }
// "Type13" for the test's name.
std::string PracticeCaseName(const ::testing::TestParamInfo<PracticeCase>& info);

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

  // The practice menu with the case's type ticked, a wrong answer, a different problem answered
  // right, its explanation, and back to the practice menu. Checks what the session must leave:
  // two problems, one explanation with the case's texts, 2 attempted and 1 right, the one answer
  // logged under the type, the practice menu up and the problem screen unloaded.
  void PracticeWrongRightAndExplain(const PracticeCase& c);

  std::vector<std::string> shown;  // the correct letter of every problem shown
  std::vector<std::string> explanationTexts;
  std::string wrongLetter;
  int explanations = 0;

 private:
  size_t answers_ = 0;
  QTemporaryDir dir_;
};

}  // namespace testing_support
