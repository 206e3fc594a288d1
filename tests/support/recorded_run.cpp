/*
 * Runs one practice call of a problem type from a seed and answers each wait from a queue of
 * replies. It keeps every showing's panel, boxes and correct letter and every explanation in a
 * RecordedRun. RunRecorder is both the cycle observer and, through the tap, the sink for drawn
 * text; while an explanation is open, only explanation texts are kept. The ProblemAt overload
 * prepends "A","2" for each problem to skip and empties the record once those replies are used.
 * FindProblem and FindSeed find a problem or seed worth recording.
 */
#include "support/recorded_run.h"

#include <QCoreApplication>

#include <map>

#include "display/answer_boxes.h"
#include "display/text_tap.h"
#include "engine/contract.h"
#include "engine/dispatch.h"
#include "engine/frmZel.h"
#include "platform/vb.h"
#include "problems/cycle/cycle_observer.h"
#include "support/quick_transcript.h"

namespace testing_support {

namespace {

// explaining_, set between ExplanationStarted and ExplanationEnded, keeps explanation texts apart
// and stops a clearing during an explanation from wiping the panel of the problem on show.
class RunRecorder : public CycleObserver {
 public:
  explicit RunRecorder(RecordedRun& run) : run_(run) {}

  void PanelCleared() override {
    if (explaining_) return;
    panel_.clear();
    boxes_.clear();
  }
  // panel_ is copied, not moved, so a repeat that fills the boxes without a new clearing records
  // the same panel again. A box with no text gives an empty entry.
  void BoxesFilled(const std::string& correctLetter) override {
    run_.panels.push_back(panel_);
    std::vector<std::string> shown;
    for (int i = 1; i <= gChoiceCount; ++i) shown.push_back(boxes_[i]);
    run_.boxes.push_back(shown);
    run_.correct.push_back(correctLetter);
  }
  void ExplanationStarted() override {
    explaining_ = true;
    run_.explanations.emplace_back();
  }
  void ExplanationEnded() override { explaining_ = false; }

  void Tapped(TextSurface surface, int index, const std::string& text, SymbolSurface drawnWith) {
    if (explaining_) {
      if (surface == TextSurface::Explanation)
        run_.explanations.back().push_back(TranscriptText(text, drawnWith));
    } else if (surface == TextSurface::LessonPanel || surface == TextSurface::FigureBox) {
      panel_.push_back(TranscriptText(text, drawnWith));
    } else if (surface == TextSurface::AnswerBox) {
      boxes_[index] += TranscriptText(text, drawnWith);
    }
  }

 private:
  RecordedRun& run_;
  bool explaining_ = false;
  std::vector<std::string> panel_;
  std::map<int, std::string> boxes_;
};

}  // namespace

RecordedRun RunWithReplies(int problemType, uint32_t seed, std::deque<std::string> replies) {
  // A plain seed is the same as skipping no problems.
  return RunWithReplies(problemType, ProblemAt{seed, 0, true}, std::move(replies));
}

RecordedRun RunWithReplies(int problemType, ProblemAt at, std::deque<std::string> replies) {
  RecordedRun run;
  // With skip 2, the replies become A,2,A,2 followed by the caller's replies, and skippedReplies
  // is 4. Pushing "2" first and then "A" puts "A" in front of each pair.
  int skippedReplies = 2 * at.skip;
  for (int i = 0; i < at.skip; ++i) {
    replies.push_front("2");
    replies.push_front("A");
  }
  RunRecorder recorder(run);
  gCycleObserver = &recorder;
  gTextTap = [&recorder](TextSurface surface, int i, const std::string& text,
                         SymbolSurface drawnWith) {
    recorder.Tapped(surface, i, text, drawnWith);
  };
  // When the replies run out, the wait is counted, gReturnToMainMenu is set and "1" is returned to
  // end the session.
  gAutoResponder = [&](StudentWait) -> std::string {
    if (replies.empty()) {
      ++run.unansweredWaits;
      gReturnToMainMenu = 1;
      return "1";
    }
    const std::string reply = replies.front();
    replies.pop_front();
    // Once the last skip reply is taken, everything recorded so far is dropped, so the record
    // starts at the wanted problem.
    if (skippedReplies > 0 && --skippedReplies == 0) run = RecordedRun();
    // "right" becomes the latest showing's correct letter, or "A" before any showing. "wrong"
    // becomes "B" when that letter is "A", otherwise "A".
    const std::string right = run.correct.empty() ? "A" : run.correct.back();
    if (reply == "right") return right;
    if (reply == "wrong") return right == "A" ? "B" : "A";
    return reply;
  };

  RegisterProblemScreen();
  frmZel::Get();
  gProblemType = problemType;
  gTestProblemCount = 0;
  gReturnToMainMenu = 0;
  gRetryProblem = 0;
  gChoiceCount = 0;
  vb::SetRndState(at.seed);
  DispatchProblem();
  frmZel::UnloadIfLoaded();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // Undoes the flag the out-of-replies branch may have set.
  gReturnToMainMenu = 0;
  gAutoResponder = nullptr;
  gTextTap = nullptr;
  gCycleObserver = nullptr;
  return run;
}

// The transcript's index becomes the skip count. Without a match, the default ProblemAt comes back
// with found false.
ProblemAt FindProblem(const std::vector<ProblemTranscript>& run,
                      const std::function<bool(const ProblemTranscript&)>& pred) {
  for (const ProblemTranscript& t : run)
    if (pred(t)) return ProblemAt{t.seed, t.index, true};
  return ProblemAt{};
}

uint32_t FindSeed(int problemType, const std::function<bool(const ProblemTranscript&)>& pred,
                  uint32_t from) {
  // Each seed is tried with a one-problem run; seeds from `from` up to from + 4999 are tried, and
  // 0 is returned when none matches.
  for (uint32_t seed = from; seed < from + 5000; ++seed) {
    const std::vector<ProblemTranscript> first = RunProblemsOnly(problemType, 1, seed);
    if (!first.empty() && pred(first[0])) return seed;
  }
  return 0;
}

}  // namespace testing_support
