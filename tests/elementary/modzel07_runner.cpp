/*
 * Drives the graph module headlessly through DispatchProblem, with scripted replies standing in
 * for the student. A Follower registered as the cycle observer and fed by the text tap gathers
 * each problem's panel texts, box texts, correct letter, graph and explanation, and hands them to
 * the caller through Deliver. Control runs in a fixed order: the answer is always "A"; at Feedback
 * the responder either asks for an explanation or delivers and moves on; after an explanation,
 * FeedbackAfterExplanation delivers. Globals are reset before the run, and the observer and taps
 * are restored after it.
 */
#include "elementary/modzel07_runner.h"

#include <map>

#include "display/answer_boxes.h"
#include "display/text_tap.h"
#include "engine/contract.h"
#include "engine/dispatch.h"
#include "engine/frmZel.h"
#include "problems/cycle/cycle_observer.h"
#include "problems/cycle/transcript.h"

namespace modzel07_testing {

namespace {

// Problem phase collects panel and box texts. BoxesFilled snapshots them and moves to Answered,
// where taps are ignored. ExplanationStarted collects explanation lines until Deliver resets to
// Problem.
class Follower : public CycleObserver {
 public:
  enum class Phase { Problem, Answered, Explanation };

  // Clears only before the answer, so a clear made for the explanation leaves the recorded problem
  // intact.
  void PanelCleared() override {
    if (phase_ != Phase::Problem) return;
    problem.panel.clear();
    boxes_.clear();
  }
  void BoxesFilled(const std::string& correctLetter) override {
    problem.correct = correctLetter;
    // Boxes are taken in index order from 1, so A comes first; an index never written gives "".
    for (int i = 1; i <= gChoiceCount; ++i) problem.boxes.push_back(boxes_[i]);
    problem.graph = ReadGraph(*Zel().picGraph);
    phase_ = Phase::Answered;
  }
  void ExplanationStarted() override { phase_ = Phase::Explanation; }

  void Tapped(TextSurface surface, int index, const std::string& text, SymbolSurface drawnWith) {
    if (phase_ == Phase::Problem) {
      if (surface == TextSurface::LessonPanel || surface == TextSurface::FigureBox)
        problem.panel.push_back(TranscriptText(text, drawnWith));
      else if (surface == TextSurface::AnswerBox)
        boxes_[index] += TranscriptText(text, drawnWith);
    } else if (phase_ == Phase::Explanation && surface == TextSurface::Explanation) {
      problem.explanation.push_back(TranscriptText(text, drawnWith));
    }
  }

  // Hands the problem over and starts the next; false when no more are wanted.
  bool Deliver(const std::function<bool(const GraphProblem&)>& each) {
    // The index counts deliveries; the type is kept across the reset so every problem carries it.
    problem.index = index_++;
    const bool more = each(problem);
    const int type = problem.type;
    problem = GraphProblem();
    problem.type = type;
    boxes_.clear();
    phase_ = Phase::Problem;
    return more;
  }
  int Delivered() const { return index_; }

  GraphProblem problem;

 private:
  Phase phase_ = Phase::Problem;
  std::map<int, std::string> boxes_;
  int index_ = 0;
};

}  // namespace

void RunGraphProblems(int type, int count, uint32_t seed, int explainEvery,
                      const std::function<bool(const GraphProblem&)>& each) {
  Follower follower;
  follower.problem.type = type;
  CycleObserver* const savedObserver = gCycleObserver;
  gCycleObserver = &follower;
  gTextTap = [&follower](TextSurface surface, int i, const std::string& text,
                         SymbolSurface drawnWith) {
    follower.Tapped(surface, i, text, drawnWith);
  };
  const auto next = [&] {
    const bool more = follower.Deliver(each);
    // "2" continues and "4" ends the run. With count 120, Delivered() reaches 120 after the 120th
    // problem, so "4" is returned.
    return more && follower.Delivered() < count ? "2" : "4";
  };
  gAutoResponder = [&](StudentWait wait) -> std::string {
    switch (wait) {
      case StudentWait::Answer: return "A";
      case StudentWait::Proceed: return "1";
      case StudentWait::Feedback:
        // Delivered() is the number handed over so far, so with explainEvery 3 the 1st, 4th, 7th
        // problems are explained.
        if (explainEvery > 0 && follower.Delivered() % explainEvery == 0) return "3";
        return next();
      case StudentWait::FeedbackAfterExplanation: return next();
      case StudentWait::PageChoice: break;
    }
    return "4";
  };

  RegisterProblemScreen();
  frmZel::Get();
  // Resets the module's counters and flags so the run does not inherit another test's state; the
  // seed then makes the run repeatable.
  gProblemType = type;
  gTestProblemCount = 0;
  gReturnToMainMenu = 0;
  gRetryProblem = 0;
  gProblemsAttempted = 0;
  gProblemsCorrect = 0;
  gChoiceCount = 0;
  vb::SetRndState(seed);
  DispatchProblem();
  frmZel::UnloadIfLoaded();

  gAutoResponder = nullptr;
  gTextTap = nullptr;
  // Restores the observer the caller had, after the taps have been dropped.
  gCycleObserver = savedObserver;
}

}  // namespace modzel07_testing
