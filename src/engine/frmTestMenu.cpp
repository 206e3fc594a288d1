#include "engine/frmTestMenu.h"

#include <QPointer>

#include "engine/contract.h"
#include "engine/dispatch.h"
#include "engine/frmMainMenu.h"
#include "engine/frmTestMnu2.h"
#include "engine/frmTestResults.h"
#include "engine/frmZel.h"
#include "engine/package_data.h"
#include "engine/program.h"
#include "engine/rand_routine.h"
#include "engine/session_record.h"
#include "engine/test_mode.h"
#include "platform/vb.h"

using namespace vb;

namespace {

constexpr int kTimerIntervalMs = 250;

// The type as two digits with a leading zero.
std::string TwoDigits(int type) { return Right(CStr(type + 100), 2); }

}  // namespace

frmTestMenu::frmTestMenu() {
  Timer1 = new QTimer(this);
  Timer1->setInterval(kTimerIntervalMs);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
}

void frmTestMenu::Form_Load() {
  SetHeight(10635);
  SetWidth(13380);
  CenterForm(*this);
  SetCaption(kProgramTitle);
  Timer1->start();
}

// The test runs inside the timer's handler: closing the backdrop under it would pull the floor
// away, so the close box does nothing.
void frmTestMenu::Form_QueryUnload(int& cancel, int mode) {
  if (mode == vbFormControlMenu) cancel = 1;
}

void frmTestMenu::Timer1_Timer() {
  Timer1->stop();
  frmTestMnu2::Get().Show(vbModal);
  if (gTestLength < 1 || gReturnToMainMenu == 1) {
    gReturnToMainMenu = 0;
    EndTest();
    return;
  }
  // The problem screen keeps its practice counters hidden while this is set.
  gTestInProgress = -1;
  RunTest();
  gTestInProgress = 0;
  gReturnToMainMenu = 0;
}

void frmTestMenu::BuildTestList() {
  mTestList.clear();
  if (gTestKind == 1) {
    RandRoutine(gAreaProblemCount[1], gMaxTestProblems);
    for (int i = 1; i <= gAreaProblemCount[1]; ++i) mTestList += TwoDigits(gRandomPicks[i]);
    return;
  }
  for (int a = 1; a <= kAreaCount; ++a) {
    if (gAreaProblemCount[a] <= 0) continue;
    RandRoutine(gAreaProblemCount[a], gAreaTypeCount[a]);
    for (int k = 1; k <= gAreaProblemCount[a]; ++k)
      mTestList += TwoDigits(gAreaTypes[a][gRandomPicks[k]]);
  }
}

void frmTestMenu::RunTest() {
  BuildTestList();
  ClearTestAnswerLog();
  gTestProblemCount = gTestLength;
  gSessionStartTime = SessionClock();

  // Each problem screen takes the place of the one before it, the first that of the backdrop,
  // which stays hidden behind them: a window manager never offers the empty backdrop as a window
  // of its own beside a problem, nor shows it alone between two problems.
  QPointer<frmZel> last;
  for (int i = 1; i <= gTestProblemCount; ++i) {
    gTestProblemNumber = i;
    gProblemType = static_cast<int>(Val(Mid(mTestList, 2 * i - 1, 2)));
    frmZel::Get().Show();
    if (last) last->Unload();
    Hide();
    gRetryProblem = 0;
    gProblemsAttempted = 0;
    gProblemsCorrect = 0;
    DispatchProblem();
    // "Return to Main Menu" on the problem screen abandons the test: no results, no record.
    if (gReturnToMainMenu == 1) {
      EndTest();
      frmZel::UnloadIfLoaded();
      return;
    }
    last = frmZel::Release();
  }

  // The backdrop stands behind the results.
  Show();
  if (last) last->Unload();

  do {
    gShowResultsAgain = 0;
    frmTestResults::Get().Show(vbModal);
  } while (gShowResultsAgain == 1);

  const int minutes = SessionMinutes(gSessionStartTime, SessionClock());
  gProblemsAttempted = gTestAttempted;
  gProblemsCorrect = gTestCorrect;
  StoreSessionRecord(
      BuildSessionRecord(kTestSessionKind, 0, gTestAttempted, gTestCorrect, minutes));
  EndTest();
}

void frmTestMenu::EndTest() {
  gTestProblemCount = 0;
  frmMainMenu::Get().Show();
  Unload();
}
