/*
 * Runs one problem type without a user and turns what it prints into transcripts. RunTranscript
 * swaps in its own auto responder, text tap and cycle observer, all routed to one Recorder, then
 * dispatches the type once. The responder answers every wait, so each problem goes through answer,
 * feedback, explanation and feedback again. The Recorder gathers panel and box text until the
 * boxes are filled, and explanation text until the explanation ends. At the last feedback the
 * responder takes that record and hands it on. TranscriptText rewrites display strings as readable
 * UTF-8, and TranscriptJson writes one record as a JSON line.
 */
#include "problems/cycle/transcript.h"

#include <cstdio>
#include <map>

#include "display/answer_boxes.h"
#include "display/symbol_codes.h"
#include "display/text_tap.h"
#include "engine/contract.h"
#include "engine/dispatch.h"
#include "engine/frmZel.h"
#include "platform/vb.h"
#include "problems/cycle/cycle_observer.h"

namespace {

bool IsColourLetter(char c) {
  // Setting bit 0x20 lowers an upper-case letter, so 'B' and 'b' are both taken as colour letters
  // after a backslash.
  switch (c | 0x20) {
    case 'b': case 'c': case 'g': case 'k': case 'm': case 'r': case 'w': case 'y': case 'z':
      return true;
    default:
      return false;
  }
}

// Follows one problem at a time: the panel and the boxes until the answer wait, the explanation
// window until "Click to Proceed".
class Recorder : public CycleObserver {
 public:
  enum class Phase { Problem, Answered, Explanation, Done };

  void PanelCleared() override {
    // Ignored after the answer, so the heading printed again after an explanation does not wipe
    // the recorded problem.
    if (phase_ != Phase::Problem) return;
    current_.panel.clear();
    boxes_.clear();
  }
  void BoxesFilled(const std::string& correctLetter) override {
    if (phase_ != Phase::Problem) return;
    current_.correct = correctLetter;
    // boxes_[i] makes an empty entry for a box that got no text, so the list keeps one entry per
    // box; phase Answered then drops every tap until the explanation starts.
    for (int i = 1; i <= gChoiceCount; ++i) current_.boxes.push_back(boxes_[i]);
    phase_ = Phase::Answered;
  }
  void ExplanationStarted() override {
    current_.explanation.clear();
    phase_ = Phase::Explanation;
  }
  void ExplanationEnded() override { phase_ = Phase::Done; }

  // Text on any other surface, and any text while Answered or Done, is dropped.
  void Tapped(TextSurface surface, int index, const std::string& text, SymbolSurface drawnWith) {
    if (phase_ == Phase::Problem) {
      if (surface == TextSurface::LessonPanel || surface == TextSurface::FigureBox)
        current_.panel.push_back(TranscriptText(text, drawnWith));
      else if (surface == TextSurface::AnswerBox)
        boxes_[index] += TranscriptText(text, drawnWith);
    } else if (phase_ == Phase::Explanation) {
      if (surface == TextSurface::Explanation || surface == TextSurface::FigureBox)
        current_.explanation.push_back(TranscriptText(text, drawnWith));
    }
  }

  // The explanation is over: hands the transcript on and starts the next one.
  ProblemTranscript Take() {
    ProblemTranscript t = std::move(current_);
    // Reassigned explicitly because a moved-from object's contents are unspecified.
    current_ = ProblemTranscript();
    boxes_.clear();
    phase_ = Phase::Problem;
    return t;
  }

 private:
  Phase phase_ = Phase::Problem;
  ProblemTranscript current_;
  std::map<int, std::string> boxes_;
};

void AppendJsonString(std::string& out, const std::string& s) {
  out += '"';
  for (const unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char esc[8];
          std::snprintf(esc, sizeof esc, "\\u%04x", c);
          out += esc;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

void AppendJsonList(std::string& out, const std::vector<std::string>& list) {
  out += '[';
  for (size_t i = 0; i < list.size(); ++i) {
    if (i) out += ", ";
    AppendJsonString(out, list[i]);
  }
  out += ']';
}

}  // namespace

bool TranscriptTypeBuilt(int problemType) { return EntryOfType(problemType) != nullptr; }

void RunTranscript(int problemType, int count, uint32_t seed,
                   const std::function<void(const ProblemTranscript&)>& each) {
  if (count < 1 || !TranscriptTypeBuilt(problemType)) return;

  Recorder recorder;
  int index = 0;
  // The three globals are put back after the run.
  const AutoResponder savedResponder = gAutoResponder;
  const TextTap savedTap = gTextTap;
  CycleObserver* const savedObserver = gCycleObserver;
  gCycleObserver = &recorder;
  gTextTap = [&recorder](TextSurface surface, int i, const std::string& text,
                         SymbolSurface drawnWith) { recorder.Tapped(surface, i, text, drawnWith); };
  // Answers A, asks for the explanation (3) at feedback and pages on with E1; after the
  // explanation it takes the record, then 2 draws a new problem, or 4 ends once count records are
  // handed on.
  gAutoResponder = [&](StudentWait wait) -> std::string {
    switch (wait) {
      case StudentWait::Answer: return "A";
      case StudentWait::Proceed: return "1";
      case StudentWait::PageChoice: return "E1";
      case StudentWait::Feedback: return "3";
      case StudentWait::FeedbackAfterExplanation: {
        ProblemTranscript t = recorder.Take();
        t.type = problemType;
        t.seed = seed;
        t.index = index++;
        each(t);
        return index < count ? "2" : "4";
      }
    }
    return "4";
  };

  RegisterProblemScreen();
  frmZel::Get();
  gProblemType = problemType;
  gTestProblemCount = 0;
  gReturnToMainMenu = 0;
  gRetryProblem = 0;
  gProblemsAttempted = 0;
  gProblemsCorrect = 0;
  gChoiceCount = 0;
  // The generator is seeded just before dispatch, so every draw in the run follows from seed.
  vb::SetRndState(seed);
  DispatchProblem();
  frmZel::UnloadIfLoaded();

  gAutoResponder = savedResponder;
  gTextTap = savedTap;
  gCycleObserver = savedObserver;
}

std::vector<ProblemTranscript> RunTranscript(int problemType, int count, uint32_t seed) {
  std::vector<ProblemTranscript> all;
  RunTranscript(problemType, count, seed, [&all](const ProblemTranscript& t) { all.push_back(t); });
  return all;
}

std::string TranscriptText(const std::string& display, SymbolSurface drawnWith) {
  // A raised code that the surface draws itself reads as caret mark-up, as superscripts do.
  std::string expanded;
  for (const char c : display) {
    const auto code = static_cast<unsigned char>(c);
    const SymbolCode* raised = DrawnBy(code, drawnWith) ? FindSymbolCode(code) : nullptr;
    if (raised && raised->caretForm)
      expanded += raised->caretForm;
    else
      expanded += c;
  }
  expanded = vb::Replace(expanded, "^^", "");
  std::string plain;
  for (size_t i = 0; i < expanded.size(); ++i) {
    const char c = expanded[i];
    // A backslash is dropped together with the colour letter after it; before anything else it is
    // kept.
    if (c == '\\' && i + 1 < expanded.size() && IsColourLetter(expanded[i + 1])) {
      ++i;
    } else if (c == '~') {
      plain += '"';
    } else if (c == '\r') {
      plain += '\n';
      if (i + 1 < expanded.size() && expanded[i + 1] == '\n') ++i;
    } else {
      plain += c;
    }
  }
  return SymbolCodesToUtf8(plain, drawnWith);
}

std::string TranscriptJson(const ProblemTranscript& t) {
  // The fields go out in a fixed order with no newline, so each record fills one line.
  std::string out = "{\"type\": " + std::to_string(t.type) +
                    ", \"seed\": " + std::to_string(t.seed) +
                    ", \"index\": " + std::to_string(t.index) + ", \"panel\": ";
  AppendJsonList(out, t.panel);
  out += ", \"boxes\": ";
  AppendJsonList(out, t.boxes);
  out += ", \"correct\": ";
  AppendJsonString(out, t.correct);
  out += ", \"explanation\": ";
  AppendJsonList(out, t.explanation);
  out += '}';
  return out;
}
