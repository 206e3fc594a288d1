/*
 * A problem module for the tests, built on ProblemCycle. Each new problem takes the front of
 * gTestModuleScript when there is one; otherwise it draws two numbers 1..9 and builds numeric
 * candidates from them. Every overridden step (build, show, box texts, redraw, explanation) counts
 * itself in gTestModuleLog. InstallTestModule clears the script and the log and registers
 * DoTestModuleProblems, which builds a fresh module for gInstalledType and runs it. BuildProblem
 * and Redraw both take entries from the one script, so a test must queue entries in the order the
 * cycle asks for them.
 */
#include "support/test_module.h"

#include "display/lesson_markup.h"
#include "display/lesson_panel.h"
#include "display/titles.h"
#include "engine/dispatch.h"
#include "engine/explanation_text.h"
#include "engine/explanation_window.h"
#include "platform/vb.h"
#include "problems/cycle/problem_cycle.h"

namespace testing_support {

namespace {

// Only the type text depends on the argument; the explanation and box layout numbers are the same
// for every type the module serves.
TypeSettings TypeOf(int problemType) {
  return {.type = vb::CStr(problemType),
          .expLayout = 2,
          .expContentLines = 30,
          .expHeadingLines = 4,
          .expWrapWidth = 37,
          .boxes = {.layout = {2, 18, 1, 21, 0, 18, 45, 18}}};
}

class MODZELTT : public ProblemCycle {
 public:
  explicit MODZELTT(int problemType) : ProblemCycle("MODZELTT", {TypeOf(problemType)}) {}

 private:
  bool BuildProblem() override {
    ++gTestModuleLog.builds;
    gTestModuleLog.replacesRefused.push_back(ReplacesRefusedProblem());
    // Int(Rnd()*9)+1 gives 1..9 while Rnd stays below 1.
    mA = static_cast<int>(vb::Int(vb::Rnd() * 9.0f)) + 1;
    mB = static_cast<int>(vb::Int(vb::Rnd() * 9.0f)) + 1;
    // All three draws happen before the script is checked, so a scripted problem uses up the same
    // random numbers as an unscripted one. The sum equals 5 for one Int value in five.
    const bool none = static_cast<int>(vb::Int(vb::Rnd() * 5.0f)) + 1 == 5;
    // Resetting to defaults means an unscripted problem's explanation writes exactly one page
    // (pages = 1).
    mScripted = ScriptedProblem();
    if (!gTestModuleScript.empty()) {
      mScripted = gTestModuleScript.front();
      gTestModuleScript.pop_front();
      // A false return (rejectBuild) makes the cycle build again, which takes the next script
      // entry.
      return TakeScripted();
    }
    // Unscripted: numbers, "None of the above" one problem in five.
    mHeadingAfterExplanation = true;
    mBoxRounding = 0;
    mDuplicateMarker.clear();
    mTextAnswers = 0;
    // Box 1 holds the sum; for example, a = 3 and b = 4 give 7, 12, 8 and -1 in boxes 1 to 4.
    mCorrectIndex = 1;
    mChoiceValue[1] = mA + mB;
    mChoiceValue[2] = mA * mB;
    mChoiceValue[3] = mA + mB + 1;
    mChoiceValue[4] = mA - mB;
    mStep = static_cast<int>(vb::Int(vb::Rnd() * 7.0f)) + 1;
    if (none) mCorrectLetter = "E";
    return true;
  }

  // Copies the entry into the cycle's fields; indices 1..5 are used and slot 0 is ignored. A
  // rejected entry returns before anything is copied.
  bool TakeScripted() {
    if (mScripted.rejectBuild) return false;
    mTextAnswers = mScripted.numeric ? 0 : 1;
    for (int i = 1; i <= 5; ++i) {
      mChoiceText[i] = mScripted.texts[i];
      mChoiceValue[i] = mScripted.values[i];
    }
    mCorrectIndex = mScripted.correctIndex;
    if (mScripted.noneOfTheAbove) mCorrectLetter = "E";
    mCorrectText = mScripted.correctText;
    mStep = mScripted.step;
    mFixedOrder = mScripted.fixedOrder;
    mBoxRounding = mScripted.boxRounding;
    mBoxes.choiceCount = mScripted.choiceCount;
    // A non-empty marker asks the cycle to repair duplicate boxes, which it does through Redraw.
    mDuplicateMarker = mScripted.duplicateMarker ? "*" : "";
    mHeadingAfterExplanation = mScripted.headingAfterExplanation;
    return true;
  }

  // Prints markup (\r..\z), special bytes and a graph box with text, so tests can see how each is
  // transcribed.
  void ShowProblem() override {
    ++gTestModuleLog.shows;
    if (IsRetry()) ++gTestModuleLog.retries;
    Locate(4, 1);
    PrintMarkupWidth("What is \\r" + vb::CStr(mA) + "\\z + " + vb::CStr(mB) + "?", 22);
    PrintPlain("");
    PrintPlain("Angle \x81 = 30\xD8");
    PlaceGraphBox(1, 5, 24, 8, 4);
    PrintInGraphBox(1, 10, 10, "A");
  }

  // Logs the texts the cycle checks for each showing and returns them unchanged.
  BoxTexts ShownBoxTexts() override {
    BoxTexts texts = ProblemCycle::ShownBoxTexts();
    gTestModuleLog.boxTexts.push_back(texts);
    return texts;
  }

  // Takes only the texts of the next script entry; its other fields are ignored. With an empty
  // script it returns false.
  bool Redraw() override {
    ++gTestModuleLog.redraws;
    if (gTestModuleScript.empty()) return false;
    const ScriptedProblem next = gTestModuleScript.front();
    gTestModuleScript.pop_front();
    for (int i = 1; i <= 5; ++i) mChoiceText[i] = next.texts[i];
    return true;
  }

  // Logs mChoiceValue[9] and then writes mScripted.pages pages. Each page after the first starts
  // with a new heading and the cursor in row 2. The last page ends without a wait; choosing "E2"
  // at a wait stops the explanation early.
  void WriteExplanation() override {
    ++gTestModuleLog.explanations;
    gTestModuleLog.trueValues.push_back(mChoiceValue[9]);
    for (int page = 1; page <= mScripted.pages; ++page) {
      if (page > 1) {
        ExplanationHeading();
        SetExpCursor(2, 1);
      }
      ++gTestModuleLog.pagesWritten;
      PrintExpFormatted("\\rPage " + vb::CStr(page) + "\\z: " + vb::CStr(mA) + " + " +
                        vb::CStr(mB) + " = " + vb::CStr(mA + mB) + ".");
      PrintExpLine("\x85" "4 = 2 and x^2^");
      if (page == mScripted.pages) break;
      if (WaitPageChoice() == "E2") {
        mExplanationStopped = true;
        break;
      }
    }
  }

  int mA = 0, mB = 0;
  ScriptedProblem mScripted;
};

// Read by DoTestModuleProblems on each run; InstallTestModule sets it.
int gInstalledType = kTestModuleType;

}  // namespace

void DoTestModuleProblems() { MODZELTT(gInstalledType).Run(); }

// Clears the script, so a test must queue its problems after installing the module, not before.
void InstallTestModule(int problemType) {
  gInstalledType = problemType;
  gTestModuleScript.clear();
  gTestModuleLog = TestModuleLog();
  SetEntryOfTypeForTesting(problemType, &DoTestModuleProblems);
}

void RemoveTestModule(int problemType) { SetEntryOfTypeForTesting(problemType, nullptr); }

}  // namespace testing_support
