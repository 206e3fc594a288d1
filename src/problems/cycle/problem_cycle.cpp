/*
 * Runs one module's problem cycle, making new problems until the student leaves. Run steps between
 * NewProblem, Dispatch and Explain. NewProblem calls the module's hooks InitTables, BuildProblem
 * and ShowProblem in that order, then ShowChoicesAndCheck. That call orders the candidates, guards
 * them, checks and fills the boxes and waits for a letter. A rejected problem at any stage loops
 * back to NewProblem, and mRejectionsInARow counts such loops until an answer arrives. A "Return
 * to Main Menu" during any wait throws LeaveToMainMenu, which Run catches, so no answer is
 * recorded.
 */
#include "problems/cycle/problem_cycle.h"

#include <cmath>

#include "display/answer_boxes.h"
#include "display/routines.h"
#include "engine/contract.h"
#include "engine/explanation_window.h"
#include "engine/student_waits.h"
#include "engine/zel_routines.h"
#include "platform/vb.h"
#include "platform/wait.h"
#include "problems/cycle/cycle_observer.h"
#include "problems/cycle/random_sample.h"

namespace {

// Thrown by the waits when the student chose "Return to Main Menu"; Run catches it.
struct LeaveToMainMenu {};

constexpr double kNearlyEqual = 1E-4;
constexpr double kSmallestStep = 1E-7;
// Problems dropped one after another without one shown: the module cannot make a problem.
constexpr long kMostRejectionsInARow = 100000;
const std::string kNoneOfTheAbove = "None of the above";

std::string TrimBlanks(const std::string& s) { return vb::Trim(s); }

}  // namespace

ProblemCycle::ProblemCycle(std::string moduleName, std::vector<TypeSettings> types)
    : mModuleName(std::move(moduleName)), mTypes(std::move(types)) {}

void ProblemCycle::Run() {
  mTypeStr = vb::CStr(gProblemType);
  mTypeValue = vb::Val(mTypeStr);
  // Test mode is on whenever a test problem count is set. In test mode, feedback is skipped and
  // the first answer ends the run.
  mTestMode = gTestProblemCount != 0 ? 1 : 0;
  mNextAction = 0;
  try {
    Step step = Step::NewProblem;
    while (step != Step::Done) {
      switch (step) {
        case Step::NewProblem: step = NewProblem(); break;
        case Step::Dispatch: step = Dispatch(); break;
        case Step::Explanation: step = Explain(); break;
        case Step::Done: break;
      }
    }
  } catch (const LeaveToMainMenu&) {
    // Left through "Return to Main Menu": no record.
  }
}

// ---- the cycle ----------------------------------------------------------------------------------

ProblemCycle::Step ProblemCycle::NewProblem() {
  InitTables();
  ApplyTypeSettings();
  mCorrectLetter.clear();
  mCorrectText.clear();
  mStep = 0;
  mFixedOrder = false;
  // Every build starts from fresh tables and type settings, so a rejected attempt leaves nothing
  // behind for the next one.
  if (!BuildProblem()) {
    CountRejection();
    return Step::NewProblem;
  }
  ProblemHeading();
  ShowProblem();
  ShowChoicesAndCheck();
  // TextGuard asks for a redraw with "8" when the module marked its duplicates with "*". Redraw
  // must then give new candidates, or the whole problem is dropped.
  while (mRedrawRequest == "8") {
    mRedrawRequest.clear();
    if (!Redraw()) {
      CountRejection();
      return Step::NewProblem;
    }
    ProblemHeading();
    ShowProblem();
    ShowChoicesAndCheck();
  }
  return Step::Dispatch;
}

// Shows the same problem again. The order kept in mOrder is reused when IsRetry holds.
ProblemCycle::Step ProblemCycle::AskAgain() {
  ProblemHeading();
  ShowProblem();
  ShowChoicesAndCheck();
  return Step::Dispatch;
}

ProblemCycle::Step ProblemCycle::Dispatch() {
  switch (mNextAction) {
    // Test mode leaves mNextAction at 0, so a test answer is recorded and the run ends.
    case 0:  // a test answer
    case kBackToPracticeMenu:
      RecordAnswer();
      return Step::Done;
    case kBackToMainMenu:
      gReturnToMainMenu = 1;
      RecordAnswer();
      return Step::Done;
    case kTryProblemAgain: return AskAgain();
    case kDifferentProblem: return Step::NewProblem;
    case kSeeExplanation: return Step::Explanation;
    default:
      vb::StopProgram(mModuleName + ": no way on after the choice " + vb::CStr(mNextAction));
  }
}

// The observer's ExplanationStarted and ExplanationEnded calls bracket WriteExplanation. The ended
// call is skipped when a menu exit throws.
ProblemCycle::Step ProblemCycle::Explain() {
  ExplanationHeading();
  SetExpCursor(2, 1);
  if (gCycleObserver) gCycleObserver->ExplanationStarted();
  mExplanationStopped = false;
  WriteExplanation();
  // WriteExplanation may itself wait, and a menu exit there must leave before the proceed wait.
  if (gReturnToMainMenu == 1) throw LeaveToMainMenu{};
  // A module whose explanation already ended its own waiting sets mExplanationStopped, so no
  // second proceed wait is asked.
  if (!mExplanationStopped) WaitProceed();
  if (gCycleObserver) gCycleObserver->ExplanationEnded();
  if (mHeadingAfterExplanation) ProblemHeading();
  HideExplanationWindow();
  OfferChoicesAfterExplanation(static_cast<int>(mTypeValue));
  // Only these four follow-ups are valid after an explanation. A retry is not among them.
  switch (gCorrectFormChoice) {
    case kDifferentProblem: return Step::NewProblem;
    case kSeeExplanation: return Step::Explanation;
    case kBackToPracticeMenu:
    case kBackToMainMenu:
      mNextAction = gCorrectFormChoice;
      return Step::Dispatch;
    default:
      vb::StopProgram(mModuleName + ": no way on after an explanation with the choice " +
                      vb::CStr(gCorrectFormChoice));
  }
}

void ProblemCycle::ShowChoicesAndCheck() {
  if (!SettingsOf(vb::CStr(static_cast<long long>(mTypeValue))))
    vb::StopProgram(mModuleName + " does not serve problem type " + mTypeStr);
  LayOutAnswerBoxes();
  // A step of zero, as NewProblem leaves it, or anything below 1E-7 becomes 1. It is the amount
  // NumberGuard adds to push values apart.
  if (mStep < kSmallestStep) mStep = 1;
  mTrueValueMoved = 0;
  mRedrawRequest.clear();

  if (!IsRetry()) {
    // Slot 0 stays unused and slot 5 stays 5. Slots 1..4 become a random permutation of 1..4
    // unless the module fixed the order.
    mOrder = {0, 1, 2, 3, 4, 5};
    if (!mFixedOrder) {
      RandomSample(4, 4);
      for (int i = 1; i <= 4; ++i) mOrder[i] = mSample[i];
    }
  }

  if (mTextAnswers != 0) {
    // On failure the call returns without waiting. mRedrawRequest or mNextAction, as TextGuard set
    // them, decide what follows.
    if (!TextGuard()) {
      CountRejection();
      return;
    }
  } else if (!IsRetry()) {
    NumberGuard();
  }

  // With mOrder = {0, 3, 1, 4, 2} and mCorrectIndex 1, box 2 holds the right candidate, so the
  // letter is "B".
  const std::string correctLetter = mCorrectLetter == "E" ? "E" : CorrectLetterFromOrder();
  const BoxTexts texts = ShownBoxTexts();
  if (!BoxesPassCheck(texts, correctLetter) || !AcceptShownBoxes(texts, correctLetter)) {
    mNextAction = kDifferentProblem;
    CountRejection();
    return;
  }
  FillAnswerBoxes(texts);
  if (gCycleObserver) gCycleObserver->BoxesFilled(correctLetter);

  WaitAnswer();
  // Only a shown problem that got an answer resets the rejection count.
  mRejectionsInARow = 0;
  mStudentLetter = gResponse.str();
  mCorrectLetter = correctLetter;
  mNextAction = 0;
  if (mTestMode == 1) return;
  GiveAnswerFeedback(mCorrectLetter == mStudentLetter ? -1 : 0, static_cast<int>(mTypeValue));
  mNextAction = gCorrectFormChoice;
}

// ---- guards -------------------------------------------------------------------------------------

// False when two candidate texts are equal: a redraw or a new problem follows.
bool ProblemCycle::TextGuard() {
  // Only slots 2..4 other than the correct one are tested, each against slots 1..4. The first
  // equal pair ends the guard.
  for (int pass = 1; pass <= 3; ++pass) {
    for (int j = 2; j <= 4; ++j) {
      if (j == mCorrectIndex) continue;
      for (int i = 1; i <= 4; ++i) {
        if (i == j || mChoiceText[j] != mChoiceText[i]) continue;
        if (mDuplicateMarker == "*")
          mRedrawRequest = "8";
        else
          mNextAction = kDifferentProblem;
        return false;
      }
    }
  }
  // The redraw marker is cleared only when the texts passed, so a redraw keeps asking for itself.
  mDuplicateMarker.clear();
  return true;
}

// Keeps every distractor away from the other candidates and from the true value, whatever the
// true value's sign.
void ProblemCycle::NumberGuard() {
  mTrueValue = mChoiceValue[mCorrectIndex];
  // Slot 9 keeps a copy of the true value.
  mChoiceValue[9] = mTrueValue;
  NumberGuardPasses();
  // When "None of the above" is right, the correct slot itself moves by mStep. The passes then run
  // again so that no distractor sits on the moved value or on the true value.
  if (mCorrectLetter == "E" && mTrueValueMoved == 0) {
    mTrueValueMoved = 1;
    mChoiceValue[mCorrectIndex] += mStep;
    NumberGuardPasses();
  }
}

void ProblemCycle::NumberGuardPasses() {
  for (int pass = 1; pass <= 3; ++pass) {
    // Each distractor closer than 1E-4 to another slot or to the true value moves up by mStep.
    // With true value 3, a distractor at 3.00005 and a step of 1, it becomes 4.00005. Three passes
    // catch collisions that a move creates.
    for (int j = 1; j <= 4; ++j) {
      if (j == mCorrectIndex) continue;
      for (int i = 1; i <= 4; ++i) {
        if (i == j) continue;
        if (std::abs(mChoiceValue[j] - mChoiceValue[i]) <= kNearlyEqual ||
            std::abs(mChoiceValue[j] - mTrueValue) <= kNearlyEqual)
          mChoiceValue[j] += mStep;
      }
    }
  }
}

bool ProblemCycle::BoxesPassCheck(const BoxTexts& texts, const std::string& correctLetter) {
  // Box texts, including "None of the above" when shown, must differ after trimming, or the
  // problem is dropped.
  const int shown = mBoxes.choiceCount;
  for (int a = 1; a <= shown; ++a)
    for (int b = a + 1; b <= shown; ++b)
      if (TrimBlanks(texts[a]) == TrimBlanks(texts[b])) return false;
  if (correctLetter != "E") return true;
  if (shown < 5)
    vb::StopProgram(mModuleName + " made \"None of the above\" right in a problem without box E");
  // Box E can be right only if no box A..D shows the true answer.
  for (int i = 1; i <= 4; ++i)
    if (IsCorrectAnswerText(texts[i])) return false;
  return true;
}

void ProblemCycle::CountRejection() {
  // The 100000th consecutive rejection stops the program.
  if (++mRejectionsInARow >= kMostRejectionsInARow)
    vb::StopProgram(mModuleName + " found no problem of type " + mTypeStr + " that it can show");
}

// ---- default hooks ------------------------------------------------------------------------------

bool ProblemCycle::Redraw() {
  // Reached only by a module that sets the "*" marker without overriding Redraw.
  vb::StopProgram(mModuleName + " asks for a redraw but has none");
}

std::string ProblemCycle::CandidateText(int slot) {
  // Here slot is a candidate index, not a box position.
  return mTextAnswers != 0 ? mChoiceText[slot] : NumberText(mChoiceValue[slot]);
}

std::string ProblemCycle::NumberText(double value) {
  // A rounding mode other than 2, 4 or 5 shows the value unrounded.
  switch (mBoxRounding) {
    case 2: value = RoundTo2(value); break;
    case 4: value = RoundTo4(value); break;
    case 5: value = RoundTo5(value); break;
    default: break;
  }
  return mNumberForm == NumberForm::Plain ? PlainNumberText(value) : CompactNumberText(value);
}

ProblemCycle::BoxTexts ProblemCycle::ShownBoxTexts() {
  BoxTexts texts;
  // Box i shows candidate mOrder[i].
  for (int i = 1; i <= 4 && i <= mBoxes.choiceCount; ++i)
    texts[i] = MapBoxCodes(CandidateText(mOrder[i]));
  if (mBoxes.choiceCount >= 5) texts[5] = kNoneOfTheAbove;
  return texts;
}

bool ProblemCycle::IsCorrectAnswerText(const std::string& shown) {
  std::string correct;
  if (mTextAnswers == 0) {
    // The true value as the correct slot would show it, through the module's own CandidateText.
    const double shownValue = mChoiceValue[mCorrectIndex];
    // The true value goes into the correct slot for a moment, so that a module's own CandidateText
    // formats it exactly as a box would. The shown value is put back afterwards.
    mChoiceValue[mCorrectIndex] = mTrueValue;
    correct = CandidateText(mCorrectIndex);
    mChoiceValue[mCorrectIndex] = shownValue;
  } else if (mCorrectLetter == "E") {
    correct = mCorrectText;
  } else {
    correct = CandidateText(mCorrectIndex);
  }
  // With no correct text, nothing counts as matching.
  if (correct.empty()) return false;
  return TrimBlanks(shown) == TrimBlanks(MapBoxCodes(correct));
}

void ProblemCycle::LayOutAnswerBoxes() {
  gChoiceCount = mBoxes.choiceCount;
  const AnswerBoxArgs& a = mBoxes.layout;
  picAnswerSetParameters(a.layoutType, a.row, a.col1, a.col2, a.col3, a.widthCols, a.heightPx,
                         a.gapPx, a.fontName, a.fontSize, a.textYOffset);
  ShowAnswerBoxes();
}

void ProblemCycle::FillAnswerBoxes(const BoxTexts& texts) {
  // kOffsetByKind picks -4 for text answers and -5 for numbers. kOffsetFromLayout leaves the
  // global offset alone. Any other value is used as given.
  if (mBoxes.textYOffset == kOffsetByKind)
    gAnswerTextYOffset = mTextAnswers != 0 ? -4 : -5;
  else if (mBoxes.textYOffset != kOffsetFromLayout)
    gAnswerTextYOffset = mBoxes.textYOffset;
  for (int i = 1; i <= 4 && i <= mBoxes.choiceCount; ++i) {
    AnswerLocate(i, mBoxes.textY, mBoxes.textX);
    if (mBoxes.plainPrinter)
      PrintInAnswerBox(i, texts[i]);
    else
      isPrintExponentExpression(i, texts[i], mBoxes.superscriptSize);
  }
  if (mBoxes.choiceCount < 5) return;
  AnswerLocate(5, mBoxes.boxEY, mBoxes.boxEX);
  SetAnswerBoxFont(5, "Times New Roman", true, 16);
  PrintInAnswerBox(5, texts[5]);
  SetAnswerFont(5);
}

// ---- steps --------------------------------------------------------------------------------------

void ProblemCycle::ProblemHeading() {
  ClearProblemScreen();
  if (gCycleObserver) gCycleObserver->PanelCleared();
  PrintProblemHeading(mTestMode, static_cast<int>(mTypeValue), gTestProblemNumber);
}

void ProblemCycle::ExplanationHeading() {
  ClearProblemScreen();
  PrintExplanationHeading(static_cast<int>(mTypeValue));
  SetupExplanationWindow(mExpLayout, mExpContentLines, mExpHeadingLines);
}

void ProblemCycle::WaitAnswer() {
  AwaitAnswer();
  if (gReturnToMainMenu == 1) throw LeaveToMainMenu{};
}

void ProblemCycle::WaitProceed() {
  AwaitProceed();
  if (gReturnToMainMenu == 1) throw LeaveToMainMenu{};
}

std::string ProblemCycle::WaitPageChoice() {
  AwaitPageChoice();
  if (gReturnToMainMenu == 1) throw LeaveToMainMenu{};
  const std::string choice = gResponse.str();
  // Only the two page choices "E1" and "E2" may end this wait.
  if (choice != "E1" && choice != "E2")
    vb::StopProgram(mModuleName + ": the page wait ended with \"" + choice + "\"");
  return choice;
}

void ProblemCycle::RandomSample(int n, int k) { RandomSampleInto(n, k, mPool, mSample); }

std::string ProblemCycle::CorrectLetterFromOrder() const {
  for (int i = 1; i <= 4; ++i)
    if (mOrder[i] == mCorrectIndex) return std::string(1, static_cast<char>('A' + i - 1));
  return "E";
}

std::string ProblemCycle::CompactNumberText(double value) { return vb::CStr(value); }

std::string ProblemCycle::PlainNumberText(double value) {
  const std::string s = vb::CStr(value);
  // A CStr result such as ".5" becomes "0.5", and "-.5" becomes "-0.5".
  if (s.rfind(".", 0) == 0) return "0" + s;
  if (s.rfind("-.", 0) == 0) return "-0" + s.substr(1);
  return s;
}

void ProblemCycle::RecordAnswer() { AppendTestAnswer(mStudentLetter, mCorrectLetter, mTypeStr); }

// ---- types --------------------------------------------------------------------------------------

const TypeSettings* ProblemCycle::SettingsOf(const std::string& typeText) const {
  for (const TypeSettings& t : mTypes)
    if (t.type == typeText) return &t;
  return nullptr;
}

void ProblemCycle::ApplyTypeSettings() {
  // The type text comes from gProblemType, so a module started for a type it does not list stops
  // the program here.
  const TypeSettings* t = SettingsOf(mTypeStr);
  if (!t) vb::StopProgram(mModuleName + " does not serve problem type " + mTypeStr);
  mExpLayout = t->expLayout;
  mExpContentLines = t->expContentLines;
  mExpHeadingLines = t->expHeadingLines;
  gExpWrapWidth = t->expWrapWidth;
  mBoxes = t->boxes;
}
