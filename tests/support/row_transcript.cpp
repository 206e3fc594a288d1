/*
 * Records each problem of a type row by row. A RowRecorder, driven as the problem cycle's
 * observer, gathers the lesson panel's strings and each answer box's printed texts from the text
 * tap until the boxes are filled. RunProblemsByRows then takes the finished transcript each time
 * the driver moves on, numbering it by its position.
 */
#include "support/row_transcript.h"

#include <array>

#include "display/answer_boxes.h"
#include "display/text_tap.h"
#include "problems/cycle/cycle_observer.h"
#include "support/quick_transcript.h"

namespace testing_support {

namespace {

class RowRecorder : public CycleObserver {
 public:
  void PanelCleared() override {
    // Once the boxes are filled, later clears and taps are ignored until Take resets the flag, so
    // the answered problem's rows stay as they were.
    if (answered_) return;
    current_.panel.clear();
    boxes_ = {};
  }
  void BoxesFilled(const std::string& correctLetter) override {
    current_.correct = correctLetter;
    // Box indices start at 1, so slot 0 of boxes_ stays unused; only the first gChoiceCount boxes
    // are copied, A first.
    for (int i = 1; i <= gChoiceCount; ++i) current_.boxes.push_back(boxes_[i]);
    answered_ = true;
  }
  void Tapped(TextSurface surface, int index, const std::string& text, SymbolSurface drawnWith) {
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
  RowRecorder recorder;
  DriveProblemsOnly(
      problemType, count, seed, recorder,
      [&recorder](TextSurface surface, int i, const std::string& text, SymbolSurface drawnWith) {
        recorder.Tapped(surface, i, text, drawnWith);
      },
      [&] {
        RowTranscript t = recorder.Take();
        // The index is the number of problems already taken, so the first problem gets 0 and the
        // third gets 2.
        t.index = static_cast<int>(all.size());
        all.push_back(std::move(t));
      });
  return all;
}

}  // namespace testing_support
