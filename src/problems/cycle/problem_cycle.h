#pragma once

// ProblemCycle: the one problem cycle that every problem module runs. A module is a class derived
// from it that states its types and layouts and fills five hooks; its entry procedure makes one
// object per call and runs it:
//
//   class MODZEL01 : public ProblemCycle {
//    public:
//     MODZEL01() : ProblemCycle("MODZEL01", {kType2, kType3}) {}
//    private:
//     void InitTables() override;          // the private tables, rebuilt at every new problem
//     bool BuildProblem() override;        // draws, values, candidates; false = draw again
//     void ShowProblem() override;         // question and figure, for a new problem and a retry
//     void WriteExplanation() override;    // the worked explanation
//   };
//   void DoRightTriangleProblems() { MODZEL01().Run(); }
//
// WHAT THE CYCLE DOES (one call of Run)
//   NewProblem: InitTables; type check (a type the module does not serve stops the program); the
//     type's settings (explanation layout, gExpWrapWidth, answer boxes) into mExpLayout..., mBoxes;
//     per-problem state cleared (mCorrectLetter, mCorrectText, mStep, mFixedOrder); BuildProblem
//     (false: NewProblem again, nothing shown); ProblemHeading; ShowProblem; ShowChoicesAndCheck.
//   ShowChoicesAndCheck: lays out and shows the boxes (gChoiceCount, picAnswerSetParameters,
//     ShowAnswerBoxes); mStep below 1E-7 becomes 1; a new display order (RandomSample of 4, or 1..4
//     with mFixedOrder) unless the student retries; the duplicate guard (texts: two equal candidate
//     texts start a new problem, or ask for Redraw when mDuplicateMarker is "*"; numbers: a
//     distractor within 1E-4 of another candidate or of the true value is moved by mStep, three
//     passes, and when mCorrectLetter is "E" the correct value itself is moved by mStep first);
//     then THE BOX CHECK below; the box texts; the answer wait; the correct letter; in practice the
//     feedback dialog, whose choice becomes mNextAction. In a test mNextAction is 0.
//   Dispatch on mNextAction: 0 and 4 record the answer and return; 5 sets gReturnToMainMenu = 1,
//     records and returns; 1 repaints (ProblemHeading, ShowProblem with IsRetry() true) and asks
//     again with the same boxes; 2 NewProblem; 3 the explanation: ExplanationHeading (which calls
//     SetupExplanationWindow with mExpLayout, mExpContentLines, mExpHeadingLines),
//     SetExpCursor(2, 1), WriteExplanation, "Click to Proceed", ProblemHeading when
//     mHeadingAfterExplanation, HideExplanationWindow, the feedback dialog without "Try problem
//     again", then 2, 3, 4 or 5.
//   "Return to Main Menu" during any wait (the cycle's or a module's own WaitPageChoice) leaves Run
//     at once: nothing more is drawn or recorded. Modules never test gReturnToMainMenu themselves.
//
// THE BOX CHECK. Before anything is printed into the boxes, the texts that the boxes will show
// (ShownBoxTexts) must be pairwise different, blanks at either end ignored; and when box E is the
// correct one, no box A-D may show the correct answer (IsCorrectAnswerText). Otherwise the problem
// is dropped without a wait or a record and a new one is drawn. Because the texts are compared as
// shown, numbers that are equal only after the rounding of the box texts count as equal. Last,
// the module's own AcceptShownBoxes may refuse the boxes (default: accepts), with the same effect.
//
// WHAT A MODULE STATES
//   Types and layouts: one TypeSettings per type served (constructor). mBoxes starts every new
//     problem as its type's `boxes`; a module whose layout depends on the variant changes mBoxes
//     in BuildProblem (count 4 for a variant without box E, another picAnswerSetParameters layout,
//     the AnswerLocate places, the offset, the plain printer).
//   Candidates: text candidates in mChoiceText(1..4) with mTextAnswers = 1 (the default), numeric
//     ones in mChoiceValue(1..4) with mTextAnswers = 0; the correct one at mCorrectIndex (1 unless
//     the module puts it elsewhere in BuildProblem). A numeric box shows NumberText(value): the
//     shortest text without the leading blank (".5", the default NumberForm::Compact) or with the
//     zero before the point ("0.5", NumberForm::Plain), after RoundTo2/4/5 when mBoxRounding is
//     2, 4 or 5. Override CandidateText for anything else, MapBoxCodes for symbol codes replaced
//     before a box. mChoiceValue(9) holds the true value after the guard (for the explanation).
//   "None of the above": either set mCorrectLetter = "E" in BuildProblem (numbers: the cycle moves
//     the correct value by mStep; texts: the module keeps the correct text out of slots 1..4 and
//     puts it in mCorrectText, so that the box check can see it), or put the correct candidate in a
//     slot that no box shows (mCorrectIndex 5), so that the letter rule gives "E". A module with
//     several correct texts (equivalent forms) overrides IsCorrectAnswerText instead.
//   mStep: set it in BuildProblem (a value below 1E-7, or none, is taken as 1).
//   Box texts: mBoxes.textY/textX place them (AnswerLocate); mBoxes.textYOffset is the
//     gAnswerTextYOffset they get: by default -4 for texts and -5 for numbers; a number of your
//     own; or kOffsetFromLayout to keep what picAnswerSetParameters left (0 unless its eleventh
//     argument says otherwise). The modules of types 1, 8 and 10-15 do not take the default:
//     they state an offset (or kOffsetFromLayout) for every type they serve.
//   Display order: shuffled, unless mFixedOrder is set in BuildProblem (boxes A-D show 1..4).
//   Heading after an explanation: mHeadingAfterExplanation (true by default; a module whose
//     problem screen is not printed again after its explanation clears it in the constructor).
//   Refusals: a problem refused before it is shown is replaced by a new one. Where refusals fall
//     on some variants more than on others, BuildProblem keeps the refused problem's variant and
//     asked quantity while ReplacesRefusedProblem() is true, so that the mix stays as drawn.
//   Drawing: BuildProblem must not draw (the heading that follows clears the panel). ShowProblem
//     prints the question and draws the figure from the stored values; on a retry (IsRetry()) it
//     draws nothing at random and rebuilds no candidates, so the student sees the same problem.
//     It may call ProblemHeading() itself where its figure routine does.
//   Explanation: WriteExplanation writes with the explanation routines; the cursor is at row 2,
//     column 1 and gExpWrapWidth is the type's. A paged explanation calls ExplanationHeading()
//     for every further page and WaitPageChoice() between pages; after "Stop" it sets
//     mExplanationStopped = true, which skips "Click to Proceed".
//   Own answer controls: override LayOutAnswerBoxes (default: gChoiceCount, picAnswerSetParameters,
//     ShowAnswerBoxes), FillAnswerBoxes (default: gAnswerTextYOffset, AnswerLocate and the printer
//     for A-D, "None of the above" in box E) and, when the texts differ from the default,
//     ShownBoxTexts, which must return exactly what FillAnswerBoxes will print.
//   Duplicates repaired by the module: set mDuplicateMarker = "*" in BuildProblem and override
//     Redraw (rebuild the choices; false to give up and draw a new problem). The cycle then shows
//     the problem again (heading, ShowProblem, boxes in a new order).
//
// TESTING A MODULE
//   The waits and the feedback dialog take their answers from gAutoResponder (engine/contract.h)
//   when it is set, so a module runs without a user. tests/support/transcript.h runs thousands of
//   seeded problems of a type in the test process (RunTranscript) and checks the box rules
//   (ExpectSoundBoxes); the tool lumareth-transcript prints the same records as JSON lines.
//   A module serves its types once its entry is in the dispatch table (engine/dispatch.cpp).
//
// THE CYCLE'S STATE (protected members, so modules read and set them directly)
//   mTypeStr, mTypeValue      the problem type as text ("2", "17") and as a number
//   mTestMode, mNextAction    1 in a test, 0 in practice; the feedback choice (0 in a test)
//   mChoiceText, mChoiceValue the candidates, texts or numbers, in slots 1..4 (no box shows a
//                             slot above 4); mTextAnswers says which (1 texts, 0 numbers)
//   mCorrectIndex, mStep      the slot of the correct candidate; how far the guard moves a number
//   mTrueValue, mTrueValueMoved  the correct value (copied to mChoiceValue(9)), and whether the
//                             guard has moved it off the boxes for "None of the above"
//   mOrder                    mOrder(box) is the slot that box A-D shows; mFixedOrder keeps 1..4
//   mCorrectLetter, mStudentLetter  the letter marked correct, the letter the student chose
//   mSample, mPool            RandomSample's result and working pool
//   mDuplicateMarker, mRedrawRequest  "*" when the module repairs duplicates itself (Redraw);
//                             "8" while a redraw is pending
//   mExpLayout, mExpContentLines, mExpHeadingLines  the explanation window's layout
//   Steps: a new problem is BuildProblem then ShowProblem; "Try problem again" is ShowProblem with
//   IsRetry(); the explanation is WriteExplanation. Recording the answer, the next test problem
//   and the ways back to the menus are the cycle's own.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/contract.h"

// The arguments of picAnswerSetParameters, in its order; the last three are left out when not
// given: {2, 18, 1, 21, 0, 18, 45, 18} or {1, 15.7, 1, 21, 0, 38, 40, 8, "TNR", 18}. The default
// is the common two-column layout {2, 18, 1, 21, 0, 18, 45, 18}.
struct AnswerBoxArgs {
  AnswerBoxArgs() = default;
  AnswerBoxArgs(int layoutType, double row, double col1, double col2, double col3,
                double widthCols, double heightPx, double gapPx,
                std::optional<std::string> fontName = std::nullopt,
                std::optional<int> fontSize = std::nullopt,
                std::optional<double> textYOffset = std::nullopt)
      : layoutType(layoutType), row(row), col1(col1), col2(col2), col3(col3), widthCols(widthCols),
        heightPx(heightPx), gapPx(gapPx), fontName(std::move(fontName)), fontSize(fontSize),
        textYOffset(textYOffset) {}

  int layoutType = 2;
  double row = 18, col1 = 1, col2 = 21, col3 = 0, widthCols = 18, heightPx = 45, gapPx = 18;
  std::optional<std::string> fontName;
  std::optional<int> fontSize;
  std::optional<double> textYOffset;
};

// The gAnswerTextYOffset that the box texts get.
inline constexpr int kOffsetByKind = -1000;     // -4 for text candidates, -5 for numeric ones
inline constexpr int kOffsetFromLayout = -1001; // whatever picAnswerSetParameters left

struct AnswerBoxSettings {
  int choiceCount = 5;  // gChoiceCount: 5, or 4 without box E
  AnswerBoxArgs layout;
  int textY = 12, textX = 55;  // AnswerLocate of the texts of boxes A-D
  int boxEY = 12, boxEX = 55;  // AnswerLocate of "None of the above"
  int textYOffset = kOffsetByKind;
  bool plainPrinter = false;   // PrintInAnswerBox instead of isPrintExponentExpression
  int superscriptSize = 14;
};

struct TypeSettings {
  std::string type;  // as mTypeStr writes it: "2", "17"
  int expLayout = 2, expContentLines = 30, expHeadingLines = 4;  // SetupExplanationWindow
  int expWrapWidth = 37;
  AnswerBoxSettings boxes;
};

enum class NumberForm {
  Compact,  // "5", ".5", "-.25": the number's text without its leading blank
  Plain,    // "5", "0.5", "-0.25"
};

class ProblemCycle {
 public:
  ProblemCycle(std::string moduleName, std::vector<TypeSettings> types);
  virtual ~ProblemCycle() = default;
  ProblemCycle(const ProblemCycle&) = delete;
  ProblemCycle& operator=(const ProblemCycle&) = delete;

  // The module's entry procedure: practice until the student leaves, or one test problem.
  void Run();

  // Box texts indexed by box 1..5 (index 0 unused); "" for a box not shown.
  using BoxTexts = std::array<std::string, 6>;

 protected:
  // ---- hooks ------------------------------------------------------------------------------------
  virtual void InitTables() {}
  virtual bool BuildProblem() = 0;
  virtual void ShowProblem() = 0;
  virtual void WriteExplanation() = 0;
  virtual bool Redraw();

  virtual std::string CandidateText(int slot);
  virtual std::string NumberText(double value);
  virtual std::string MapBoxCodes(const std::string& text) { return text; }
  virtual BoxTexts ShownBoxTexts();
  virtual bool IsCorrectAnswerText(const std::string& shown);
  // A module's own rule for the boxes about to be filled (the texts as ShownBoxTexts gives them,
  // and the letter that will be marked correct), after the box check: false drops the problem as
  // a failed box check does. For rules that need the boxes as the guard and the order left them,
  // such as "no wrong box is right within the rounding of the shown data".
  virtual bool AcceptShownBoxes(const BoxTexts& texts, const std::string& correctLetter) {
    return true;
  }
  virtual void LayOutAnswerBoxes();
  virtual void FillAnswerBoxes(const BoxTexts& texts);

  // ---- steps a module may call ------------------------------------------------------------------
  void ProblemHeading();      // ClearProblemScreen + PrintProblemHeading
  // ClearProblemScreen + PrintExplanationHeading + SetupExplanationWindow
  void ExplanationHeading();
  void WaitAnswer();
  void WaitProceed();
  // "See More" gives "E1", "Stop" "E2".
  std::string WaitPageChoice();
  // mSample(1..k) = k distinct numbers of 1..n in random order (n at most 100).
  void RandomSample(int n, int k);
  bool IsRetry() const { return mNextAction == kTryProblemAgain; }
  // True while BuildProblem replaces a problem that was refused before the student saw it (by
  // BuildProblem itself, a guard, the box check or a failed Redraw). A module whose refusals
  // fall more often on some variants draws its variant and asked quantity only when this is
  // false and keeps the refused problem's otherwise, so that each variant still comes as often
  // as it is drawn.
  bool ReplacesRefusedProblem() const { return mRejectionsInARow > 0; }
  // The letter of the box A-D that shows mCorrectIndex, "E" when none does.
  std::string CorrectLetterFromOrder() const;
  static std::string CompactNumberText(double value);
  static std::string PlainNumberText(double value);

  // ---- state ------------------------------------------------------------------------------------
  std::string mTypeStr;
  double mTypeValue = 0;
  int mTestMode = 0;
  int mNextAction = 0;
  double mStep = 0;
  std::string mCorrectLetter;
  std::string mCorrectText;  // the correct text of a text problem whose box E is right
  std::string mStudentLetter;
  int mCorrectIndex = 1;
  int mTextAnswers = 1;
  std::array<std::string, 17> mChoiceText{};
  std::array<double, 11> mChoiceValue{};
  std::array<int, 6> mOrder{0, 1, 2, 3, 4, 5};
  std::array<int, 101> mSample{};
  std::array<int, 101> mPool{};
  double mTrueValue = 0;
  int mTrueValueMoved = 0;
  std::string mDuplicateMarker;
  std::string mRedrawRequest;
  int mExpLayout = 2, mExpContentLines = 30, mExpHeadingLines = 4;

  AnswerBoxSettings mBoxes;
  NumberForm mNumberForm = NumberForm::Compact;
  int mBoxRounding = 0;  // 0, or 2, 4, 5 for RoundTo2/4/5 before a number is shown
  bool mFixedOrder = false;
  bool mHeadingAfterExplanation = true;
  bool mExplanationStopped = false;

  const std::string& ModuleName() const { return mModuleName; }

 private:
  enum class Step { NewProblem, Dispatch, Explanation, Done };

  Step NewProblem();
  Step AskAgain();
  Step Dispatch();
  Step Explain();
  void ShowChoicesAndCheck();
  void ApplyTypeSettings();
  const TypeSettings* SettingsOf(const std::string& typeText) const;
  bool TextGuard();
  void NumberGuard();
  void NumberGuardPasses();
  bool BoxesPassCheck(const BoxTexts& texts, const std::string& correctLetter);
  void RecordAnswer();
  void CountRejection();

  std::string mModuleName;
  std::vector<TypeSettings> mTypes;
  long mRejectionsInARow = 0;
};
