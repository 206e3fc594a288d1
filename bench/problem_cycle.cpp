// Time of one problem of a problem type: the module draws it, prints the question and figure, and
// the cycle lays out, checks and fills the answer boxes (run headlessly, answered at once, a new
// problem asked for after each). One benchmark per problem type whose module is built; the others
// are listed as skipped.
#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "display/answer_boxes.h"
#include "engine/contract.h"
#include "engine/dispatch.h"
#include "engine/frmZel.h"
#include "platform/fonts.h"
#include "platform/vb.h"
#include "problems/cycle/transcript.h"

namespace {

void BM_OneProblem(benchmark::State& state, int problemType) {
  RegisterProblemScreen();
  frmZel::Get();
  gProblemType = problemType;
  gTestProblemCount = 0;
  gReturnToMainMenu = 0;
  gRetryProblem = 0;
  gChoiceCount = 0;
  vb::SetRndState(20240305);
  gAutoResponder = [&state](StudentWait wait) -> std::string {
    switch (wait) {
      case StudentWait::Answer: return "A";
      case StudentWait::Feedback: return state.KeepRunning() ? "2" : "4";
      default: return "4";  // no explanations here
    }
  };
  DispatchProblem();
  gAutoResponder = nullptr;
  frmZel::UnloadIfLoaded();
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  vb::InstallFontSubstitutions();
  benchmark::Initialize(&argc, argv);

  std::string skipped;
  for (int type = 1; type <= 27; ++type) {
    if (!TranscriptTypeBuilt(type)) {
      skipped += (skipped.empty() ? "" : " ") + std::to_string(type);
      continue;
    }
    const std::string name = "BM_OneProblem/type:" + std::to_string(type);
    benchmark::RegisterBenchmark(name.c_str(), BM_OneProblem, type)->Unit(benchmark::kMicrosecond);
  }
  if (!skipped.empty())
    std::fprintf(stderr, "problem types without a module yet (skipped): %s\n", skipped.c_str());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
