/*
 * Runs one problem type with a scripted student and saves PNG grabs of the problem window.
 * SaveScreenshots resets the problem globals, seeds the random state and installs gAutoResponder,
 * which answers each wait that DispatchProblem meets. Afterwards it removes the responder, unloads
 * the form and flushes deferred deletes, so a later call starts from nothing. It returns false if
 * any grab failed to save.
 */
#include "support/problem_screenshots.h"

#include <QCoreApplication>
#include <QScrollBar>

#include "display/answer_boxes.h"
#include "display/problem_screen.h"
#include "engine/contract.h"
#include "engine/dispatch.h"
#include "engine/frmZel.h"
#include "platform/vb.h"
#include "platform/wait.h"

namespace testing_support {

namespace {

bool Grab(const std::string& file) {
  // Pending events run first, so the grab shows what has just been drawn.
  vb::DoEvents();
  return frmZel::Get().grab().save(QString::fromStdString(file));
}

bool SaveScreenshots(int problemType, uint32_t seed, int skip, const std::string& prefix,
                     bool alsoScrolledToEnd) {
  RegisterProblemScreen();
  frmZel::Get().Show();
  gProblemType = problemType;
  gTestProblemCount = 0;
  gReturnToMainMenu = 0;
  gRetryProblem = 0;
  gChoiceCount = 0;
  vb::SetRndState(seed);
  bool saved = true;
  int answers = 0;
  gAutoResponder = [&](StudentWait wait) -> std::string {
    switch (wait) {
      case StudentWait::Answer:
        // The post-increment grabs the answer wait at index skip: with skip 2, the third wait.
        if (answers++ == skip) saved &= Grab(prefix + "_problem.png");
        return "A";
      case StudentWait::Feedback:
        // Once that answer is given, answers exceeds skip, so every later feedback wait gets "3".
        return answers <= skip ? "2" : "3";
      case StudentWait::Proceed:
        saved &= Grab(prefix + "_explanation.png");
        if (alsoScrolledToEnd) {
          QScrollBar* bar = Zel().vScrollExpWindow;
          bar->setValue(bar->maximum());
          saved &= Grab(prefix + "_explanation_end.png");
        }
        return "1";
      default:
        return "4";
    }
  };
  DispatchProblem();
  gAutoResponder = nullptr;
  frmZel::UnloadIfLoaded();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  gChoiceCount = 0;
  return saved;
}

}  // namespace

bool SaveProblemScreenshots(int problemType, uint32_t seed, int skip, const std::string& prefix) {
  return SaveScreenshots(problemType, seed, skip, prefix, false);
}

bool SaveProblemScreenshotsScrolled(int problemType, uint32_t seed, int skip,
                                    const std::string& prefix) {
  return SaveScreenshots(problemType, seed, skip, prefix, true);
}

}  // namespace testing_support
