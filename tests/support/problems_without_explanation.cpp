/*
 * Runs `count` practice problems of one type from a seed on the problem screen and returns a
 * transcript of each, with no explanations. The Recorder is installed as both the cycle observer
 * and the text tap. It keeps panel and figure texts and answer-box texts only between a clearing
 * of the panel and the filling of the boxes, and turns them into one transcript per problem. The
 * auto responder answers "A" and replies "2" at feedback until enough transcripts exist, then "4".
 * The responder, tap and observer in place before the call are put back afterwards.
 */
#include "support/problems_without_explanation.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "display/answer_boxes.h"
#include "display/text_tap.h"
#include "engine/contract.h"
#include "engine/dispatch.h"
#include "engine/frmZel.h"
#include "platform/vb.h"
#include "problems/cycle/cycle_observer.h"

namespace testing_support {

namespace {

// What reaches the panel and the boxes from one clearing of the panel to the filled boxes.
class Recorder : public CycleObserver {
 public:
  // Opens a recording window; anything tapped before the first clearing, or after the boxes are
  // filled, is dropped.
  void PanelCleared() override {
    panel_.clear();
    boxes_.clear();
    recording_ = true;
  }
  // Box slots are read 1..gChoiceCount through the map, so a box that got no text still gives an
  // empty entry and the boxes stay in letter order.
  void BoxesFilled(const std::string& correctLetter) override {
    ProblemTranscript t;
    t.panel = std::move(panel_);
    for (int i = 1; i <= gChoiceCount; ++i) t.boxes.push_back(TranscriptText(boxes_[i]));
    t.correct = correctLetter;
    done.push_back(std::move(t));
    recording_ = false;
  }
  // Panel and figure texts go to the panel list in order; answer-box texts are joined per box
  // index.
  void Tapped(TextSurface surface, int index, const std::string& text) {
    if (!recording_) return;
    if (surface == TextSurface::LessonPanel || surface == TextSurface::FigureBox)
      panel_.push_back(TranscriptText(text));
    else if (surface == TextSurface::AnswerBox)
      boxes_[index] += text;
  }

  std::vector<ProblemTranscript> done;

 private:
  bool recording_ = false;
  std::vector<std::string> panel_;
  std::map<int, std::string> boxes_;
};

}  // namespace

std::vector<ProblemTranscript> RunProblemsWithoutExplanation(int problemType, int count,
                                                             uint32_t seed) {
  Recorder recorder;
  // Nothing is dispatched for a count below 1 or a type with no built transcript module.
  if (count < 1 || !TranscriptTypeBuilt(problemType)) return {};
  const AutoResponder savedResponder = gAutoResponder;
  const TextTap savedTap = gTextTap;
  CycleObserver* const savedObserver = gCycleObserver;
  gCycleObserver = &recorder;
  gTextTap = [&recorder](TextSurface surface, int i, const std::string& text) {
    recorder.Tapped(surface, i, text);
  };
  // The Feedback reply depends on how many problems are done: with count 3, the first and second
  // finished problems get "2" (done is 1, then 2) and the third gets "4". Any explanation wait
  // fails the test and is answered "4".
  gAutoResponder = [&](StudentWait wait) -> std::string {
    switch (wait) {
      case StudentWait::Answer: return "A";
      case StudentWait::Feedback:
        return static_cast<int>(recorder.done.size()) < count ? "2" : "4";
      default:
        ADD_FAILURE() << "an explanation wait in a run without explanations";
        return "4";
    }
  };

  // Problem state is reset and the random state is set from the seed, so the same seed gives the
  // same problems.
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

  // Restored so later tests see the hooks they had before.
  gAutoResponder = savedResponder;
  gTextTap = savedTap;
  gCycleObserver = savedObserver;

  // Type, seed and 0-based position are stamped here, where they are known, rather than by the
  // recorder.
  for (size_t i = 0; i < recorder.done.size(); ++i) {
    recorder.done[i].type = problemType;
    recorder.done[i].seed = seed;
    recorder.done[i].index = static_cast<int>(i);
  }
  return std::move(recorder.done);
}

}  // namespace testing_support
