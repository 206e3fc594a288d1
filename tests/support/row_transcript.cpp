#include "support/row_transcript.h"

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

class RowRecorder : public CycleObserver {
 public:
  void PanelCleared() override {
    if (answered_) return;
    current_.panel.clear();
    boxes_ = {};
  }
  void BoxesFilled(const std::string& correctLetter) override {
    current_.correct = correctLetter;
    for (int i = 1; i <= gChoiceCount; ++i) current_.boxes.push_back(boxes_[i]);
    answered_ = true;
  }
  void Tapped(TextSurface surface, int index, const std::string& text) {
    if (answered_) return;
    if (surface == TextSurface::LessonPanel)
      current_.panel.push_back(text);
    else if (surface == TextSurface::AnswerBox && index >= 1 && index <= 5)
      boxes_[index].push_back(text);
  }
  RowTranscript Take() {
    RowTranscript t = std::move(current_);
    current_ = RowTranscript();
    boxes_ = {};
    answered_ = false;
    return t;
  }

 private:
  RowTranscript current_;
  std::array<std::vector<std::string>, 6> boxes_{};
  bool answered_ = false;
};

}  // namespace

std::vector<RowTranscript> RunProblemsByRows(int problemType, int count, uint32_t seed) {
  std::vector<RowTranscript> all;
  if (count < 1 || !EntryOfType(problemType)) return all;
  RowRecorder recorder;
  gCycleObserver = &recorder;
  gTextTap = [&recorder](TextSurface surface, int i, const std::string& text) {
    recorder.Tapped(surface, i, text);
  };
  gAutoResponder = [&](StudentWait wait) -> std::string {
    if (wait == StudentWait::Answer) return "A";
    RowTranscript t = recorder.Take();
    t.index = static_cast<int>(all.size());
    all.push_back(std::move(t));
    return static_cast<int>(all.size()) < count ? "2" : "4";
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
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  gAutoResponder = nullptr;
  gTextTap = nullptr;
  gCycleObserver = nullptr;
  return all;
}

}  // namespace testing_support
