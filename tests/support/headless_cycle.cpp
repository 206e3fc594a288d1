/*
 * Sets up and tears down the headless problem-cycle fixture. SetUp loads the problem screen,
 * installs the test module, zeroes the engine's session globals, seeds the random generator,
 * routes every student wait to Reply and sends lesson-panel text to panelTexts. Reply uses the
 * scripted replies in order and turns "right" and "wrong" into letters from the latest correct
 * letter recorded by BoxesFilled. TearDown removes the hooks before unloading the screen, then
 * checks that every scripted reply was used.
 */
#include "support/headless_cycle.h"

#include <QCoreApplication>

#include "display/answer_boxes.h"
#include "engine/dispatch.h"
#include "engine/frmZel.h"
#include "platform/vb.h"
#include "support/test_module.h"

namespace testing_support {

void HeadlessCycleTest::SetUp() {
  RegisterProblemScreen();
  frmZel::Get();
  InstallTestModule();
  ClearTestAnswerLog();
  gTestProblemCount = 0;
  gTestProblemNumber = 0;
  gReturnToMainMenu = 0;
  gRetryProblem = 0;
  gProblemsAttempted = 0;
  gProblemsCorrect = 0;
  gChoiceCount = 0;
  // A fixed seed makes the generated problems, and so the correct letters, repeat from run to run.
  vb::SetRndState(12345);
  gCycleObserver = this;
  gAutoResponder = [this](StudentWait wait) { return Reply(wait); };
  gTextTap = [this](TextSurface surface, int, const std::string& text, SymbolSurface drawnWith) {
    if (surface == TextSurface::LessonPanel) panelTexts.push_back(text);
  };
}

void HeadlessCycleTest::TearDown() {
  gAutoResponder = nullptr;
  gTextTap = nullptr;
  gCycleObserver = nullptr;
  gTestProblemCount = 0;
  gReturnToMainMenu = 0;
  RemoveTestModule();
  frmZel::UnloadIfLoaded();
  // Runs the pending deleteLater requests so the unloaded screen is destroyed before the next test
  // starts.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(replies.empty()) << replies.size() << " replies were not asked for";
}

void HeadlessCycleTest::RunModule(int problemType) {
  gProblemType = problemType;
  DispatchProblem();
}

void HeadlessCycleTest::BoxesFilled(const std::string& correctLetter) {
  correctLetters.push_back(correctLetter);
}

std::string HeadlessCycleTest::Reply(StudentWait wait) {
  asked.push_back(wait);
  if (replies.empty()) {
    ADD_FAILURE() << "no reply left for wait " << static_cast<int>(wait);
    // When the script runs out, the cycle is sent back to the main menu so the module stops
    // asking.
    gReturnToMainMenu = 1;
    return "1";
  }
  std::string reply = replies.front();
  replies.pop_front();
  const std::string right = correctLetters.empty() ? "A" : correctLetters.back();
  if (reply == "right") return right;
  // With correct letter A, "wrong" gives B; with any other correct letter it gives A.
  if (reply == "wrong") return right == "A" ? "B" : "A";
  if (reply == "leave") {
    gReturnToMainMenu = 1;
    return "1";
  }
  return reply;
}

}  // namespace testing_support
