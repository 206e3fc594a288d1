/*
 * Runs the problem cycle headlessly through a scripted test module. Each test fills
 * gTestModuleScript with problems, queues the student's replies, calls RunModule, then checks the
 * waits in asked, the counters in gTestModuleLog and globals such as gProblemsAttempted and the
 * test answer log. Table rows share one fixture, so each row reinstalls the module and clears what
 * it checks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/contract.h"
#include "engine/dispatch.h"
#include "platform/vb.h"
#include "problems/cycle/problem_cycle.h"
#include "problems/cycle/random_sample.h"
#include "support/headless_cycle.h"
#include "support/test_module.h"

using namespace testing_support;

namespace {

using W = StudentWait;

// values[0] is 0 in every call. When a distractor collides with the true value, step is how far
// the guard moves it, and none makes box E the right answer.
ScriptedProblem Numbers(std::array<double, 6> values, double step, bool none = false) {
  ScriptedProblem s;
  s.numeric = true;
  s.values = values;
  s.step = step;
  s.noneOfTheAbove = none;
  s.fixedOrder = true;
  return s;
}

// Slot 0 stays empty and correctIndex names the right slot; fixedOrder keeps slots 1 to 4 in boxes
// A to D, so correct slot 3 is letter C.
ScriptedProblem Texts(std::array<std::string, 6> texts, int correctIndex = 1) {
  ScriptedProblem s;
  s.texts = texts;
  s.correctIndex = correctIndex;
  s.fixedOrder = true;
  return s;
}

// Four distinct texts with "one" right in box A, which the box check accepts.
ScriptedProblem Plain() { return Texts({"", "one", "two", "three", "four"}); }

// Index 0 is unused and index 5 is box E.
const std::array<std::string, 6>& LastBoxes() { return gTestModuleLog.boxTexts.back(); }

class Cycle : public HeadlessCycleTest {};

}  // namespace

// ---- RandomSample -------------------------------------------------------------------------------

TEST(RandomSample, GivesEveryPermutationOfFourAndUsesOneDrawPerNumber) {
  // Across 2000 draws each sample must be a permutation of 1 to 4, and all 24 orders must appear.
  vb::SetRndState(777);
  std::array<int, 101> pool{}, sample{};
  std::set<std::vector<int>> seen;
  for (int round = 0; round < 2000; ++round) {
    RandomSampleInto(4, 4, pool, sample);
    std::vector<int> order(sample.begin() + 1, sample.begin() + 5);
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(sorted, (std::vector<int>{1, 2, 3, 4}));
    seen.insert(order);
  }
  EXPECT_EQ(seen.size(), 24u);

  // Sampling seven of 100 must advance the generator by exactly seven Rnd calls, which the replay
  // from the same seed checks; entries go to indices 1 to 7, and index 8 stays 0.
  vb::SetRndState(99);
  RandomSampleInto(100, 7, pool, sample);
  const uint32_t after = vb::RndState();
  vb::SetRndState(99);
  for (int i = 0; i < 7; ++i) vb::Rnd();
  EXPECT_EQ(after, vb::RndState());
  std::set<int> distinct(sample.begin() + 1, sample.begin() + 8);
  EXPECT_EQ(distinct.size(), 7u);
  EXPECT_GE(*distinct.begin(), 1);
  EXPECT_LE(*distinct.rbegin(), 100);
  EXPECT_EQ(sample[8], 0);
}

TEST(RandomSampleDeathTest, MoreThanAHundredStops) {
  std::array<int, 102> pool{}, sample{};
  EXPECT_EXIT(RandomSampleInto(101, 3, pool, sample), ::testing::ExitedWithCode(3),
              "RandomSample: 3 of 101");
}

// ---- the number guard ---------------------------------------------------------------------------

TEST_F(Cycle, NumberGuardMovesDistractorsAwayWhateverTheSignOfTheTrueValue) {
  // A distractor equal to the true value moves up by step, and moves again if it lands on another
  // value. In the first row slot 2 goes from 5 to 7, meets slot 3, and goes on to 9. With step 0
  // it moves by 1. When box E is right, the true value itself moves (5 to 8), and a distractor it
  // lands on moves on (8 to 11).
  const struct {
    const char* what;
    ScriptedProblem problem;
    std::array<std::string, 6> shown;
    std::string letter;
    double trueValue;
  } rows[] = {
      {"a distractor equal to the true value, then to another",
       Numbers({0, 5, 5, 7, 8}, 2), {"", "5", "9", "7", "8", "None of the above"}, "A", 5},
      {"a negative true value", Numbers({0, -3, -3, 1, 2}, 1),
       {"", "-3", "-2", "1", "2", "None of the above"}, "A", -3},
      {"zero, twice among the distractors", Numbers({0, 0, 0, 0, 4}, 1),
       {"", "0", "1", "2", "4", "None of the above"}, "A", 0},
      {"no step: moved by 1", Numbers({0, 5, 5, 7, 8}, 0),
       {"", "5", "6", "7", "8", "None of the above"}, "A", 5},
      {"box E right: the true value moves by the step, the rest away from it",
       Numbers({0, 5, 6, 7, 8}, 3, true), {"", "8", "6", "7", "11", "None of the above"}, "E", 5},
      {"box E right with a negative value", Numbers({0, -2, -5, -1, 1}, 1, true),
       {"", "-1", "-5", "0", "1", "None of the above"}, "E", -2},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    InstallTestModule();
    gTestModuleScript = {r.problem};
    correctLetters.clear();
    // Answer right, open the explanation (3), proceed (1), then leave (4).
    replies = {"right", "3", "1", "4"};
    RunModule(kTestModuleType);
    EXPECT_EQ(LastBoxes(), r.shown);
    ASSERT_EQ(correctLetters.size(), 1u);
    EXPECT_EQ(correctLetters[0], r.letter);
    ASSERT_EQ(gTestModuleLog.trueValues.size(), 1u);
    EXPECT_EQ(gTestModuleLog.trueValues[0], r.trueValue);  // the explanation still has it
  }
}

// ---- the box check ------------------------------------------------------------------------------

TEST_F(Cycle, ProblemsWhoseBoxesWouldMisleadAreReplacedBeforeAnythingIsAsked) {
  // With boxRounding 2, the distractors 1.001 and 1.004 show alike.
  ScriptedProblem sameAfterRounding = Numbers({0, 2, 1.001, 1.004, 3}, 1);
  sameAfterRounding.boxRounding = 2;
  // With box E right, 5 moves only by 0.00001, which still shows as 5 at two places.
  ScriptedProblem movedButShownTheSame = Numbers({0, 5, 6, 7, 8}, 0.00001, true);
  movedButShownTheSame.boxRounding = 2;
  ScriptedProblem noneButShown = Texts({"", "a", "b", "c", "d"});
  noneButShown.noneOfTheAbove = true;
  noneButShown.correctText = "c";
  ScriptedProblem hiddenSlotShown = Texts({"", "a", "e", "c", "d", "e"}, 5);
  ScriptedProblem blanks = Texts({"", "7", " 7", "c", "d"});

  const struct {
    const char* what;
    ScriptedProblem problem;
  } rows[] = {
      {"two equal distractor texts", Texts({"", "x", "y", "y", "z"})},
      {"a distractor equal to the correct text", Texts({"", "x", "x", "y", "z"})},
      {"slot 1 equal to the correct slot 3", Texts({"", "q", "a", "q", "b"}, 3)},
      {"numbers equal only after rounding", sameAfterRounding},
      {"box E right, the moved value shows as the true one", movedButShownTheSame},
      {"box E right, the correct text in a box", noneButShown},
      {"box E right by an unshown slot, its text in a box", hiddenSlotShown},
      {"texts differing only in blanks", blanks},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    InstallTestModule();
    // Each refused problem must be dropped before any wait, so the Plain problem is the one asked:
    // two builds, one answer wait, one feedback wait, and "one" in box A.
    gTestModuleScript = {r.problem, Plain()};
    asked.clear();
    ClearTestAnswerLog();
    replies = {"right", "4"};
    RunModule(kTestModuleType);
    EXPECT_EQ(gTestModuleLog.builds, 2);
    EXPECT_EQ(asked, (std::vector<W>{W::Answer, W::Feedback}));
    EXPECT_EQ(LastBoxes()[1], "one");
    EXPECT_EQ(gProblemsAttempted, 1);
    gProblemsAttempted = 0;
    EXPECT_EQ(gTestAnswerCount, 1);
  }
}

TEST_F(Cycle, SoundProblemsPassTheCheck) {
  ScriptedProblem none = Texts({"", "a", "b", "c", "d"});
  none.noneOfTheAbove = true;
  none.correctText = "e";
  ScriptedProblem hidden = Texts({"", "a", "b", "c", "d", "e"}, 5);
  ScriptedProblem fourBoxes = Texts({"", "I", "II", "III", "IV"}, 3);
  fourBoxes.choiceCount = 4;
  // Box E may be right when its text is in no box or belongs to an unshown slot.
  for (const auto& [problem, letter] : {std::pair{none, "E"}, {hidden, "E"}, {fourBoxes, "C"}}) {
    InstallTestModule();
    gTestModuleScript = {problem};
    correctLetters.clear();
    replies = {"right", "4"};
    RunModule(kTestModuleType);
    EXPECT_EQ(gTestModuleLog.builds, 1);
    ASSERT_EQ(correctLetters.size(), 1u);
    EXPECT_EQ(correctLetters[0], letter);
    EXPECT_EQ(gTestCorrectAnswers[gTestAnswerCount], letter);
  }
  EXPECT_EQ(gTestModuleLog.boxTexts.back()[5], "");  // no box E in the four-box problem
}

// A problem flagged duplicateMarker is repaired by a redraw rather than a new build, giving two
// shows, the second with "w" in box C.
TEST_F(Cycle, DuplicatesARepairingModuleRedrawsInsteadOfANewProblem) {
  ScriptedProblem dup = Texts({"", "x", "y", "y", "z"});
  dup.duplicateMarker = true;
  ScriptedProblem repaired = Texts({"", "x", "y", "w", "z"});
  gTestModuleScript = {dup, repaired};
  replies = {"right", "4"};
  RunModule(kTestModuleType);
  EXPECT_EQ(gTestModuleLog.builds, 1);
  EXPECT_EQ(gTestModuleLog.redraws, 1);
  EXPECT_EQ(gTestModuleLog.shows, 2);
  EXPECT_EQ(LastBoxes()[3], "w");
}

TEST_F(Cycle, AModuleThatDrawsAgainShowsNothingForTheDroppedDraw) {
  ScriptedProblem reject;
  reject.rejectBuild = true;
  gTestModuleScript = {reject, reject, Plain()};
  replies = {"right", "4"};
  RunModule(kTestModuleType);
  EXPECT_EQ(gTestModuleLog.builds, 3);
  EXPECT_EQ(gTestModuleLog.shows, 1);
}

// A module keeps the variant of a problem refused before it was shown (by BuildProblem, the text
// guard or the box check) only while it replaces that problem, never for a new problem the student
// asked for.
TEST_F(Cycle, AProblemKnowsWhetherItReplacesARefusedOne) {
  ScriptedProblem reject;
  reject.rejectBuild = true;
  ScriptedProblem noneButShown = Texts({"", "a", "b", "c", "d"});
  noneButShown.noneOfTheAbove = true;
  noneButShown.correctText = "c";
  // The first Plain is new (false), and the student's 2 asks for a new problem, so the rejected
  // build is false as well. The duplicate-text problem, the box E problem and the last Plain each
  // replace a refused one (true).
  gTestModuleScript = {Plain(), reject, Texts({"", "x", "y", "y", "z"}), noneButShown, Plain()};
  replies = {"right", "2", "right", "4"};
  RunModule(kTestModuleType);
  EXPECT_EQ(gTestModuleLog.replacesRefused, (std::vector<bool>{false, false, true, true, true}));
}

// Runs the test module once on a fresh headless fixture (for the death tests).
struct OneRun : HeadlessCycleTest {
  void TestBody() override {}
  void Go(std::deque<ScriptedProblem> script, int problemType) {
    // EXPECT_EXIT builds this object directly in the child process, outside the test runner, so
    // SetUp must be called by hand.
    SetUp();
    gTestModuleScript = std::move(script);
    replies = {"right", "4"};
    RunModule(problemType);
  }
};

void BoxERightInFourBoxes() {
  ScriptedProblem s = Texts({"", "a", "b", "c", "d"});
  // Box E is right but choiceCount 4 leaves no box E, so the run must exit with code 3.
  s.noneOfTheAbove = true;
  s.choiceCount = 4;
  OneRun().Go({s}, kTestModuleType);
}

void TypeThreeToTheTypeTwoModule() {
  OneRun run;
  // Routes type 3 to the test module's entry, which serves type 2, so the run must stop with exit
  // code 3.
  SetEntryOfTypeForTesting(3, &DoTestModuleProblems);
  run.Go({Plain()}, 3);
}

TEST(CycleDeathTest, BoxERightWithoutBoxEStops) {
  EXPECT_EXIT(BoxERightInFourBoxes(), ::testing::ExitedWithCode(3), "without box E");
}

TEST(CycleDeathTest, ATypeTheModuleDoesNotServeStops) {
  EXPECT_EXIT(TypeThreeToTheTypeTwoModule(), ::testing::ExitedWithCode(3),
              "MODZELTT does not serve problem type 3");
}

// ---- the what-next choices ----------------------------------------------------------------------

TEST_F(Cycle, TryAgainShowsTheSameBoxesAndDoesNotCountTheRetry) {
  // With fixedOrder off the boxes could be reordered, so equal box texts and letters show that the
  // retry reuses the first showing.
  ScriptedProblem shuffled = Texts({"", "p", "q", "r", "s"});
  shuffled.fixedOrder = false;
  gTestModuleScript = {shuffled, Plain()};
  // Wrong then 1 tries again; right then 2 takes a new problem; right then 4 leaves, recording
  // only the new problem's letters.
  replies = {"wrong", "1", "right", "2", "right", "4"};
  RunModule(kTestModuleType);
  EXPECT_EQ(gTestModuleLog.retries, 1);
  ASSERT_EQ(gTestModuleLog.boxTexts.size(), 3u);
  EXPECT_EQ(gTestModuleLog.boxTexts[0], gTestModuleLog.boxTexts[1]);
  EXPECT_EQ(correctLetters[0], correctLetters[1]);
  EXPECT_EQ(gProblemsAttempted, 2);  // the first answer and the new problem's
  EXPECT_EQ(gProblemsCorrect, 1);
  EXPECT_EQ(gRetryProblem, 0);
  ASSERT_EQ(gTestAnswerCount, 1);
  EXPECT_EQ(gTestStudentAnswers[1], correctLetters[2]);
  EXPECT_EQ(gTestCorrectAnswers[1], correctLetters[2]);
  EXPECT_EQ(gTestProblemTypes[1], "2");
}

TEST_F(Cycle, ExplanationThenItsChoices) {
  gTestModuleScript = {Plain(), Plain()};
  // 3 explains, 1 at Proceed returns to the choices, 3 explains again, 2 takes a new problem, and
  // 5 at its feedback sets gReturnToMainMenu.
  replies = {"wrong", "3", "1", "3", "1", "2", "right", "5"};
  RunModule(kTestModuleType);
  EXPECT_EQ(asked, (std::vector<W>{W::Answer, W::Feedback, W::Proceed, W::FeedbackAfterExplanation,
                                   W::Proceed, W::FeedbackAfterExplanation, W::Answer,
                                   W::Feedback}));
  EXPECT_EQ(gTestModuleLog.explanations, 2);
  EXPECT_EQ(gTestModuleLog.builds, 2);
  EXPECT_EQ(gReturnToMainMenu, 1);
  EXPECT_EQ(gTestAnswerCount, 1);
}

TEST_F(Cycle, LeavingRightAfterAnExplanationRecordsTheProblemExplained) {
  gTestModuleScript = {Plain()};
  // The recorded entry is the explained problem's, with the student's wrong letter, and 4 leaves
  // without setting gReturnToMainMenu.
  replies = {"wrong", "3", "1", "4"};
  RunModule(kTestModuleType);
  ASSERT_EQ(gTestAnswerCount, 1);
  EXPECT_EQ(gTestCorrectAnswers[1], correctLetters[0]);
  EXPECT_NE(gTestStudentAnswers[1], correctLetters[0]);
  EXPECT_EQ(gReturnToMainMenu, 0);
}

TEST_F(Cycle, TheHeadingIsPrintedAgainAfterAnExplanationOnlyWhenTheModuleSaysSo) {
  for (bool again : {true, false}) {
    SCOPED_TRACE(again);
    InstallTestModule();
    ScriptedProblem s = Plain();
    s.headingAfterExplanation = again;
    gTestModuleScript = {s};
    panelTexts.clear();
    replies = {"right", "3", "1", "4"};
    RunModule(kTestModuleType);
    ASSERT_FALSE(panelTexts.empty());
    EXPECT_EQ(panelTexts.back(), again ? "PROBLEM TYPE 2" : "EXPLANATION: PROBLEM TYPE 2");
  }
}

TEST_F(Cycle, APagedExplanationStopsWithoutProceedOrRunsToItsLastPage) {
  ScriptedProblem paged = Plain();
  paged.pages = 3;
  gTestModuleScript = {paged, paged};
  // The first explanation ends on E2 after two pages, with no Proceed wait. The second takes E1
  // twice to reach page 3 and then waits for Proceed, so 2 + 3 = 5 pages are written.
  replies = {"right", "3", "E1", "E2", "3", "E1", "E1", "1", "4"};
  RunModule(kTestModuleType);
  EXPECT_EQ(asked, (std::vector<W>{W::Answer, W::Feedback, W::PageChoice, W::PageChoice,
                                   W::FeedbackAfterExplanation, W::PageChoice, W::PageChoice,
                                   W::Proceed, W::FeedbackAfterExplanation}));
  EXPECT_EQ(gTestModuleLog.pagesWritten, 5);
}

TEST_F(Cycle, ReturnToMainMenuDuringAnyWaitLeavesWithoutARecord) {
  ScriptedProblem paged = Plain();
  paged.pages = 2;
  const struct {
    const char* what;
    std::deque<std::string> replies;
    // attempted is the count expected at the leave: nothing at the first answer wait, one counted
    // answer at the later waits.
    int attempted;
  } rows[] = {
      {"the first answer wait", {"leave"}, 0},
      {"an answer wait after a counted answer", {"right", "2", "leave"}, 1},
      {"Click to Proceed", {"right", "3", "E1", "leave"}, 1},
      {"a page wait", {"right", "3", "leave"}, 1},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    InstallTestModule();
    gTestModuleScript = {paged, paged};
    ClearTestAnswerLog();
    gProblemsAttempted = 0;
    gReturnToMainMenu = 0;
    replies = r.replies;
    RunModule(kTestModuleType);
    EXPECT_EQ(gReturnToMainMenu, 1);
    EXPECT_EQ(gTestAnswerCount, 0);
    EXPECT_EQ(gProblemsAttempted, r.attempted);
  }
}

TEST_F(Cycle, ATestProblemIsAskedOnceWithoutFeedbackAndRecorded) {
  gTestProblemCount = 5;
  gTestProblemNumber = 3;
  gTestModuleScript = {Texts({"", "a", "a", "b", "c"}), Plain()};  // the first is replaced
  replies = {"C"};
  RunModule(kTestModuleType);
  EXPECT_EQ(asked, (std::vector<W>{W::Answer}));
  EXPECT_EQ(gProblemsAttempted, 0);
  ASSERT_EQ(gTestAnswerCount, 1);
  EXPECT_EQ(gTestStudentAnswers[1], "C");
  // The duplicate-text problem is replaced, so the correct letter is Plain's A, and the student's
  // C is recorded as given.
  EXPECT_EQ(gTestCorrectAnswers[1], "A");
  EXPECT_NE(std::find(panelTexts.begin(), panelTexts.end(), "TEST PROBLEM NUMBER 3"),
            panelTexts.end());
}

TEST_F(Cycle, TheAnswerLogGrowsPastThirtyEightEntriesUntilATestStarts) {
  for (int session = 1; session <= 45; ++session) {
    gTestModuleScript = {Plain()};
    // Odd sessions answer right and log A, the correct letter; even ones answer wrong and log B.
    replies = {session % 2 ? "right" : "wrong", "4"};
    RunModule(kTestModuleType);
  }
  ASSERT_EQ(gTestAnswerCount, 45);
  EXPECT_EQ(gTestStudentAnswers[45], "A");
  EXPECT_EQ(gTestStudentAnswers[44], "B");
  EXPECT_EQ(gTestProblemTypes[39], "2");
  ClearTestAnswerLog();
  EXPECT_EQ(gTestAnswerCount, 0);
  AppendTestAnswer("D", "C", "17");
  EXPECT_EQ(gTestStudentAnswers[1], "D");
  EXPECT_EQ(gTestProblemTypes[1], "17");
}

// ---- number texts -------------------------------------------------------------------------------

TEST(NumberTexts, CompactAndPlainForms) {
  // Compact drops the zero before the point (.5) while plain keeps it (0.5); both use E form for
  // 1.5e-5.
  const struct {
    double value;
    const char* compact;
    const char* plain;
  } rows[] = {{5, "5", "5"}, {0.5, ".5", "0.5"}, {-0.25, "-.25", "-0.25"}, {-3, "-3", "-3"},
              {0, "0", "0"}, {1.5e-5, "1.5E-05", "1.5E-05"}};
  // Derives from ProblemCycle only to reach the two static helpers through using-declarations.
  struct Access : ProblemCycle {
    using ProblemCycle::CompactNumberText;
    using ProblemCycle::PlainNumberText;
  };
  for (const auto& r : rows) {
    EXPECT_EQ(Access::CompactNumberText(r.value), r.compact);
    EXPECT_EQ(Access::PlainNumberText(r.value), r.plain);
  }
}
