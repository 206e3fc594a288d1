#include "engine/student_waits.h"

#include <QLabel>

#include "display/problem_screen.h"
#include "engine/contract.h"
#include "engine/zel_routines.h"
#include "platform/controls.h"
#include "platform/vb.h"
#include "platform/wait.h"

namespace {

void WaitForMailbox() {
  vb::WaitUntil([] { return !(gResponse == "0"); });
}

// The dialog's own effects, without the dialog.
void TakeFeedbackChoice(StudentWait wait) {
  gCorrectFormChoice = static_cast<int>(vb::Val(gAutoResponder(wait)));
  gRetryProblem = gCorrectFormChoice == 1 ? 1 : 0;
}

}  // namespace

void AwaitAnswer() {
  gAnswerLetterMode = -1;
  gResponse = "0";
  if (gAutoResponder) {
    gResponse = gAutoResponder(StudentWait::Answer);
    return;
  }
  WaitForMailbox();
}

void AwaitProceed() {
  if (gAutoResponder) {
    gResponse = gAutoResponder(StudentWait::Proceed);
    return;
  }
  WaitForProceed();
}

void AwaitPageChoice() {
  ProblemScreenControls& z = Zel();
  gResponse = "0";
  if (gAutoResponder) {
    gResponse = gAutoResponder(StudentWait::PageChoice);
    return;
  }
  z.lblPracticeResults->hide();
  z.cmdExpNavigate[1]->show();
  z.cmdExpNavigate[2]->show();
  // Reading on is what the student asked for; a slip of Enter costs a page, not the explanation.
  z.cmdExpNavigate[1]->setFocus(Qt::OtherFocusReason);
  // The finished page is painted by the wait's own event loop.
  z.picExpWindowScrolling->Refresh();
  z.picGraphExp->Refresh();
  WaitForMailbox();
  z.cmdExpNavigate[1]->hide();
  z.cmdExpNavigate[2]->hide();
}

void GiveAnswerFeedback(int isCorrect, int problemType) {
  if (!gAutoResponder) {
    ShowAnswerResult(isCorrect, problemType);
    return;
  }
  if (gRetryProblem == 0) {
    ++gProblemsAttempted;
    if (isCorrect == -1) ++gProblemsCorrect;
  }
  TakeFeedbackChoice(StudentWait::Feedback);
}

void OfferChoicesAfterExplanation(int problemType) {
  if (!gAutoResponder) {
    ShowChoicesAfterExplanation(problemType);
    return;
  }
  TakeFeedbackChoice(StudentWait::FeedbackAfterExplanation);
}
