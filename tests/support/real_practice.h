#pragma once

// End-to-end practice with a real problem module: the practice menu with one problem type ticked,
// the real problem screen and feedback dialog, driven by a scripted user who clicks them. Keeps
// the correct letter of every problem shown, what the explanation window was given, and runs in a
// temporary data folder without student records.

#include <QString>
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

// One problem type's practice session (see RealPracticeTest::PracticeWrongRightAndExplain) and
// what its explanation window must have been given. Rows name only the fields they check.
struct PracticeCase {
  int type = 0;
  // The feedback choices after the first answer, which is wrong; each choice is followed by a
  // right answer, and the last of them by "See Explanation of Problem".
  std::vector<QString> choices = {kFeedbackDifferent};
  std::vector<std::string> explanationStarts{};  // the first text begins with one of these
  std::string lastTextStart{};                   // how the last text begins
  std::string someTextStart{};                   // how one of the texts begins
  size_t explanationTexts = 0;                   // how many texts the explanation has
  size_t fewestExplanationTexts = 0;             // how many it has at least
  std::vector<std::pair<size_t, std::string>> wholeTexts{};  // explanation texts given in full
  // The explanation is stored picture picExp[explanationPicture] under heading picHdg[4], with no
  // text at all.
  int explanationPicture = 0;
};
inline void PrintTo(const PracticeCase& c, std::ostream* os) { *os << "type " << c.type; }
// "Type13" for the test's name.
std::string PracticeCaseName(const ::testing::TestParamInfo<PracticeCase>& info);

class RealPracticeTest : public ::testing::Test, public CycleObserver {
 protected:
  void TearDown() override;

  void BoxesFilled(const std::string& correctLetter) override;
  void ExplanationStarted() override { ++explanations; }

  // Waits for the next problem's boxes and clicks the right (or a wrong) one.
  void Answer(ScriptedUser& user, bool right);

  // The practice menu with the case's type ticked, a wrong answer, the case's choices each
  // followed by a right answer, the last problem's explanation, and back to the practice menu.
  // Checks what the session must leave: a problem shown per answer (the same one again after a
  // retry), one explanation with the case's texts or picture, every problem but the retries
  // counted and the ones after "Try a Different Problem" counted right, the last answer logged
  // under the type, the practice menu up and the problem screen unloaded.
  void PracticeWrongRightAndExplain(const PracticeCase& c);

  std::vector<std::string> shown;  // the correct letter of every problem shown
  std::vector<std::string> explanationTexts;
  std::string wrongLetter;
  int explanations = 0;

 private:
  // Shows the practice menu with `problemType` ticked.
  void OpenPracticeMenu(int problemType);
  // Before "Click to Proceed": notes whether the explanation window shows picture picExp[picture]
  // under heading picHdg[4].
  void LookAtThePicture(ScriptedUser& user, int picture);
  // Clicks "Click to Proceed" under an explanation.
  static void Proceed(ScriptedUser& user);
  // Clicks "Do Problem" and returns when the session is over.
  void RunSession(ScriptedUser& user);

  bool sawPicture_ = false;
  size_t answers_ = 0;
  QTemporaryDir dir_;
};

}  // namespace testing_support
