/*
 * Runs `count` practice problems of a type from a seed, answering "A" each time, and collects the
 * panel, boxes and correct letter of each. DriveProblemsOnly installs a caller's observer and tap,
 * and a responder that calls `problemDone` at every wait other than the answer. It resets the
 * problem globals, dispatches, unloads the problem screen, flushes deferred deletions and sets the
 * three hooks to null. RunProblemsOnly plugs in a Recorder whose Take, run from `problemDone`,
 * hands over the finished problem and readies it for the next.
 */
#include "support/quick_transcript.h"

#include <QCoreApplication>

#include <array>

#include "display/answer_boxes.h"
#include "display/text_tap.h"
#include "engine/contract.h"
#include "engine/dispatch.h"
#include "engine/frmZel.h"
#include "platform/vb.h"
#include "problems/cycle/cycle_observer.h"

namespace testing_support {

namespace {

// Holds one problem at a time. After BoxesFilled it ignores taps and panel clearings until Take,
// so feedback texts cannot change a finished problem.
class Recorder : public CycleObserver {
 public:
  void PanelCleared() override {
    if (!answered_) current_.panel.clear(), boxes_ = {};
  }
  void BoxesFilled(const std::string& correctLetter) override {
    current_.correct = correctLetter;
    // Slots 1..5 of boxes_ hold boxes A..E; slot 0 is never written.
    for (int i = 1; i <= gChoiceCount; ++i) current_.boxes.push_back(boxes_[i]);
    answered_ = true;
  }
  // Answer-box texts with an index outside 1..5 are dropped.
  void Tapped(TextSurface surface, int index, const std::string& text, SymbolSurface drawnWith) {
    if (answered_) return;
    if (surface == TextSurface::LessonPanel || surface == TextSurface::FigureBox)
      current_.panel.push_back(TranscriptText(text, drawnWith));
    else if (surface == TextSurface::AnswerBox && index >= 1 && index <= 5)
      boxes_[index] += TranscriptText(text, drawnWith);
  }
  // Moves the finished problem out and resets every field, including answered_, so the next
  // PanelCleared starts a fresh one.
  ProblemTranscript Take() {
    ProblemTranscript t = std::move(current_);
    current_ = ProblemTranscript();
    boxes_ = {};
    answered_ = false;
    return t;
  }

 private:
  ProblemTranscript current_;
  std::array<std::string, 6> boxes_{};
  bool answered_ = false;
};

}  // namespace

void DriveProblemsOnly(int problemType, int count, uint32_t seed, CycleObserver& observer,
                       const TextTap& tap, const std::function<void()>& problemDone) {
  if (count < 1 || !TranscriptTypeBuilt(problemType)) return;
  int done = 0;
  gCycleObserver = &observer;
  gTextTap = tap;
  // Every non-answer wait counts as the end of a problem. With count 2, the first such wait makes
  // done 1 and replies "2"; the second makes it 2 and replies "4".
  gAutoResponder = [&](StudentWait wait) -> std::string {
    if (wait == StudentWait::Answer) return "A";
    problemDone();
    return ++done < count ? "2" : "4";
  };

  RegisterProblemScreen();
  frmZel::Get();
  gProblemType = problemType;
  gTestProblemCount = 0;
  gReturnToMainMenu = 0;
  gRetryProblem = 0;
  gChoiceCount = 0;
  vb::SetRndState(seed);
  DispatchProblem();
  frmZel::UnloadIfLoaded();
  // Widgets scheduled with deleteLater during the run are deleted now instead of lingering into
  // the next test.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // Set to null, not restored to earlier values.
  gAutoResponder = nullptr;
  gTextTap = nullptr;
  gCycleObserver = nullptr;
}

std::vector<ProblemTranscript> RunProblemsOnly(int problemType, int count, uint32_t seed) {
  std::vector<ProblemTranscript> all;
  Recorder recorder;
  DriveProblemsOnly(
      problemType, count, seed, recorder,
      [&recorder](TextSurface surface, int i, const std::string& text, SymbolSurface drawnWith) {
        recorder.Tapped(surface, i, text, drawnWith);
      },
      [&] {
        ProblemTranscript t = recorder.Take();
        t.type = problemType;
        t.seed = seed;
        // The 0-based position within this run, which FindProblem later uses as the number of
        // problems to skip.
        t.index = static_cast<int>(all.size());
        all.push_back(std::move(t));
      });
  return all;
}

}  // namespace testing_support
