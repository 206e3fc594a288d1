/*
 * Resets the session counters and runs the module for gProblemType through DispatchProblem, which
 * returns when the student leaves. It then stores a practice record unless no answer was counted.
 */
#include "engine/practice_driver.h"

#include "display/answer_boxes.h"
#include "engine/contract.h"
#include "engine/dispatch.h"
#include "engine/session_record.h"

void RunPracticeSession() {
  gSessionStartTime = SessionClock();
  gRetryProblem = 0;
  gProblemsAttempted = 0;
  gProblemsCorrect = 0;
  const int kind = kPracticeSessionKind;
  const int type = gProblemType;
  gChoiceCount = 0;

  DispatchProblem();

  if (gProblemsAttempted == 0) return;
  const int minutes = SessionMinutes(gSessionStartTime, SessionClock());
  StoreSessionRecord(BuildSessionRecord(kind, type, gProblemsAttempted, gProblemsCorrect, minutes));
}
