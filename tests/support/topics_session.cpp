/*
 * Prepares and resets the shared answer counters around a topics session test. Runs one test
 * problem through its entry procedure with a scripted user who answers wrong, then records whether
 * a dialog is open.
 */
#include "support/topics_session.h"

#include <QApplication>

#include "display/text_tap.h"
#include "engine/contract.h"
#include "engine/frmZel.h"
#include "platform/wait.h"
#include "problems/cycle/transcript.h"

namespace testing_support {

void TopicsSessionTest::SetUp() {
  RegisterProblemScreen();
  ClearTestAnswerLog();
  gProblemsAttempted = gProblemsCorrect = 0;
}

void TopicsSessionTest::TearDown() {
  // Zeroing the count and number keeps the next test from starting in test-problem mode.
  gTestProblemCount = 0;
  gTestProblemNumber = 0;
  frmZel::UnloadIfLoaded();
  RealPracticeTest::TearDown();
}

bool TopicsSessionTest::RunOneTestProblem(int problemType, void (*entry)()) {
  gCycleObserver = this;
  // Collects transcribed text by surface: lesson panel into panelTexts, explanation into
  // explanationTexts; other surfaces are dropped.
  gTextTap = [this](TextSurface surface, int, const std::string& text, SymbolSurface drawnWith) {
    if (surface == TextSurface::LessonPanel) panelTexts.push_back(TranscriptText(text, drawnWith));
    if (surface == TextSurface::Explanation)
      explanationTexts.push_back(TranscriptText(text, drawnWith));
  };
  frmZel::Get().Show();
  gProblemType = problemType;
  gTestProblemCount = 1;
  gTestProblemNumber = 1;
  gRetryProblem = 0;
  bool modalSeen = false;

  ScriptedUser user;
  Answer(user, false);
  // Runs after the wrong answer and records whether any modal widget is active; returning true
  // lets the step always finish.
  user.Then("no feedback dialog", [&modalSeen] {
    modalSeen = QApplication::activeModalWidget() != nullptr;
    return true;
  });
  user.Start();
  entry();
  // Processes pending events before checking that the scripted user used every step.
  vb::DoEvents();
  EXPECT_TRUE(user.Finished()) << user.Remaining() << " steps left";
  return modalSeen;
}

}  // namespace testing_support
