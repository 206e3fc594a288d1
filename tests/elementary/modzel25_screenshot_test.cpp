// Screenshots of problem type 1 for looking at (disabled: run with
// --gtest_also_run_disabled_tests): a problem, and explanation pages 1, 10 (the longest TERMs),
// 18 (subscripts) and 25 (the last, with "Click to Proceed").

#include <QApplication>
#include <QPixmap>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "display/text_tap.h"
#include "engine/contract.h"
#include "engine/frmZel.h"
#include "engine/module_entries.h"
#include "platform/vb.h"
#include "platform/wait.h"
#include "problems/cycle/cycle_observer.h"
#include "support/screenshot_folder.h"
#include "support/scripted_user.h"

using namespace testing_support;

namespace {

// Keeps the correct letter of the latest problem so the scripted user can click its box.
struct Shots : CycleObserver {
  void BoxesFilled(const std::string& letter) override { correct = letter; }
  std::string correct;
};

void Grab(const std::string& name) {
  frmZel& zel = frmZel::Get();
  // The lesson panel is refreshed first so the grabbed pixmap includes what was just drawn; the
  // save result is checked.
  zel.pnlLesson->Refresh();
  EXPECT_TRUE(zel.grab().save(QString::fromStdString(ScreenshotPath("type1_" + name + ".png"))));
}

}  // namespace

TEST(Modzel25Screenshots, DISABLED_ProblemAndExplanationPages) {
  RegisterProblemScreen();
  Shots shots;
  int pages = 0;
  gCycleObserver = &shots;
  // Each page draws this header once, so pages counts the explanation pages shown so far.
  gTextTap = [&pages](TextSurface surface, int, const std::string& text, SymbolSurface drawnWith) {
    if (surface == TextSurface::Explanation &&
        text == "The following definitions are contained in this problem area:")
      ++pages;
  };
  gProblemType = 1;
  gTestProblemCount = 0;
  gProblemsAttempted = gProblemsCorrect = 0;
  frmZel::Get().Show();
  // A fixed random state gives the same problem on every run, so the screenshots stay comparable.
  vb::SetRndState(216);

  ScriptedUser user;
  user.Then("the problem", [&] {
    if (shots.correct.empty() || !(gResponse == "0")) return false;
    Grab("problem");
    PostClick(frmZel::Get().picAnswer[shots.correct[0] - 'A' + 1]);
    return true;
  });
  user.ClickInModal("See Explanation of Problem");
  const std::set<int> kept = {1, 10, 18};
  // Each step waits until its page's header has been drawn and See More is up. It saves pages 1,
  // 10 and 18, then turns the page; 24 turns reach page 25.
  for (int page = 1; page <= 24; ++page) {
    user.Then("page " + std::to_string(page), [&, page] {
      QPushButton* more = frmZel::Get().cmdExpNavigate[1];
      if (pages < page || !more->isVisible() || !(gResponse == "0")) return false;
      if (kept.count(page)) Grab("explanation_page" + std::to_string(page));
      PostClick(more);
      return true;
    });
  }
  user.Then("the last page", [&] {
    QPushButton* proceed = frmZel::Get().cmdProceed;
    // Only the last page shows Click to Proceed in place of the page buttons.
    if (pages < 25 || !proceed->isVisible()) return false;
    Grab("explanation_page25");
    PostClick(proceed);
    return true;
  });
  user.ClickInModal("Return to PRACTICE MODE MENU");
  user.Start();
  DoDefinitionProblems();
  EXPECT_TRUE(user.Finished());

  // The observer and tap are cleared before the form is unloaded, so no callback reaches this
  // test's locals after it returns.
  gCycleObserver = nullptr;
  gTextTap = nullptr;
  frmZel::UnloadIfLoaded();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
