// Pictures of problems of type 16 and their explanations for a person to look at; not part of
// the test run:
//   test_vectors --gtest_also_run_disabled_tests --gtest_filter='*Modzel06Screenshot*'
// writes into the screenshot folder type16_<question>_problem.png, ..._explanation.png and,
// since the explanation scrolls, its whole content box as ..._explanation_all.png.
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <string>

#include "display/answer_boxes.h"
#include "display/problem_screen.h"
#include "engine/contract.h"
#include "engine/dispatch.h"
#include "engine/frmZel.h"
#include "platform/vb.h"
#include "support/problem_screenshots.h"
#include "support/screenshot_folder.h"

using testing_support::SaveProblemScreenshots;
using testing_support::ScreenshotPath;

namespace {

// The whole content box of the explanation of problem skip + 1 of the run from seed.
bool SaveWholeExplanation(int type, uint32_t seed, int skip, const std::string& file) {
  RegisterProblemScreen();
  frmZel::Get().Show();
  gProblemType = type;
  gTestProblemCount = 0;
  gChoiceCount = 0;
  vb::SetRndState(seed);
  int answers = 0;
  bool saved = false;
  gAutoResponder = [&](StudentWait wait) -> std::string {
    switch (wait) {
      case StudentWait::Answer: ++answers; return "A";
      case StudentWait::Feedback: return answers <= skip ? "2" : "3";
      case StudentWait::Proceed:
        saved = Zel().picExpWindowScrolling->grab().save(QString::fromStdString(file));
        return "1";
      default: return "4";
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

TEST(Modzel06Screenshot, DISABLED_EveryQuestion) {
  // Problems of the run from seed 7: 0 unknown vector, 1 sum, 2 cross product, 3 twice the
  // difference with box E right, 4 quadrant.
  const struct {
    int skip;
    const char* name;
  } shots[] = {{0, "unknown"}, {1, "sum"}, {2, "cross"}, {3, "difference"}, {4, "quadrant"}};
  for (const auto& s : shots) {
    const std::string prefix = ScreenshotPath(std::string("type16_") + s.name);
    EXPECT_TRUE(SaveProblemScreenshots(16, 7, s.skip, prefix));
    EXPECT_TRUE(SaveWholeExplanation(16, 7, s.skip, prefix + "_explanation_all.png"));
  }
}
