// The feedback dialog's two uses and the proceed wait.

#include "display/problem_screen.h"
#include "engine/contract.h"
#include "engine/frmCorrect.h"
#include "engine/zel_routines.h"
#include "platform/controls.h"
#include "platform/form.h"
#include "platform/vb.h"
#include "platform/wait.h"

void ShowAnswerResult(int isCorrect, int problemType) {
  frmCorrect& dlg = frmCorrect::Get();
  // Every option is enabled again, because ShowChoicesAfterExplanation disables the first one on
  // this same dialog.
  for (QPushButton* b : dlg.cmdOption) b->setEnabled(true);

  if (isCorrect == -1) {
    dlg.picResult->SetPicture(dlg.picCorrect->Picture());
    vb::SetCaption(dlg.lblInfo2, "Correct");
    vb::SetForeColor(dlg.lblInfo2, 0xFF0000);
    // The counts move only when gRetryProblem is 0, so a retried problem is not counted a second
    // time.
    if (gRetryProblem == 0) {
      ++gProblemsAttempted;
      ++gProblemsCorrect;
    }
  } else {
    dlg.picResult->SetPicture(dlg.picIncorrect->Picture());
    vb::SetCaption(dlg.lblInfo2, "Incorrect");
    vb::SetForeColor(dlg.lblInfo2, 0x0000FF);
    if (gRetryProblem == 0) ++gProblemsAttempted;
  }

  // The running totals go to the problem screen's label while the dialog is up;
  // ShowChoicesAfterExplanation shows that label again.
  vb::SetCaption(Zel().lblPracticeResults, " Practice Problems Attempted: " +
                                               vb::CStr(gProblemsAttempted) + "  Correct: " +
                                               vb::CStr(gProblemsCorrect) + " ");

  // Modal, so this returns only once the student has chosen and the dialog has closed.
  dlg.Show(vb::vbModal);
  Zel().lblSelectBest->hide();
}

void ShowChoicesAfterExplanation(int problemType) {
  frmCorrect& dlg = frmCorrect::Get();
  dlg.lblInfo1->hide();
  dlg.lblInfo2->hide();
  // The first option stays disabled here and is enabled again only by the next ShowAnswerResult.
  dlg.cmdOption[0]->setEnabled(false);
  Zel().lblPracticeResults->show();
  dlg.Show(vb::vbModal);
}

void WaitForProceed() {
  ProblemScreenControls& z = Zel();
  z.lblPracticeResults->hide();
  z.cmdProceed->show();
  // The one thing to do now: Enter or Space does it.
  z.cmdProceed->setFocus(Qt::OtherFocusReason);

  // Reset before the wait, so a response left from an earlier wait cannot end this one at once.
  gResponse = "0";
  // The finished explanation is painted by the wait's own event loop.
  z.picExpWindowScrolling->Refresh();
  z.picGraphExp->Refresh();
  vb::WaitUntil([] { return !(gResponse == "0"); });

  // Hidden again once the wait ends, so the button shows only while a proceed is awaited.
  z.cmdProceed->hide();
}
