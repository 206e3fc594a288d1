// Types 4, 5 and 6 end to end: a practice session on the real screens (a wrong answer, the same
// problem again, the explanation with the heading printed again, back to the practice menu), a
// test problem, and a retry of a problem whose right answer is "None of the above".

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/contract.h"
#include "engine/module_entries.h"
#include "engine/session_list.h"
#include "support/modzel01_02_practice.h"

using namespace testing_support;

namespace {

// An empty subclass, so these tests run under their own suite name with everything
// AnglePracticeTest gives.
class Modzel02Practice : public AnglePracticeTest {};

// The four labels of the quadrant figure; types 4 and 5 show them at panel[1..4], right after the
// heading.
const std::vector<std::string> kQuadrants = {"I", "II", "III", "IV"};

}  // namespace

TEST_F(Modzel02Practice, WrongAnswerRetryExplanationAndBackToTheMenu) {
  // One row per type; figureLabels is the index in explanation of the first paragraph, which is
  // how many label lines the explanation's figure prints first: 34 for type 4, 4 for type 5 and 0
  // for type 6, which has no figure.
  const struct {
    int type;
    const char* explanationStart;  // the first paragraph after the figure's labels
    size_t figureLabels;
  } rows[] = {
      {4, "The table shows the signs of the six trigonometric functions in each quadrant.", 34},
      {5, "As the terminal side of angle \u03B8 increases its ", 4},
      {6, "Radian measure is a measure of the length of an arc on a unit circle", 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.type);
    StartAfresh();
    ScriptedUser user;
    // The user's moves are set up before RunPractice plays the session: a wrong answer, Try Again,
    // the right answer, Explanation, Proceed, then Practice Menu to leave.
    Answer(user, false);
    user.ClickInModal(kTryAgainButton);
    Answer(user, true);
    user.ClickInModal(kExplanationButton);
    Proceed(user);
    user.ClickInModal(kPracticeMenuButton);
    RunPractice(r.type, user);

    // Two showings, the first and the retry; equal boxes, panel and right letter show the retry
    // reuses the problem instead of drawing a new one.
    ASSERT_EQ(showings.size(), 2u);
    EXPECT_EQ(showings[1].boxes, showings[0].boxes);
    EXPECT_EQ(showings[1].panel, showings[0].panel);
    EXPECT_EQ(showings[1].correct, showings[0].correct);
    ASSERT_GE(showings[0].panel.size(), 2u);
    EXPECT_EQ(showings[0].panel[0], "PROBLEM TYPE " + std::to_string(r.type));
    EXPECT_EQ(showings[0].figureUp, r.type != 6);
    if (r.type != 6) {
      EXPECT_EQ(std::vector<std::string>(showings[0].panel.begin() + 1,
                                         showings[0].panel.begin() + 5),
                kQuadrants);
    }

    // Only the first, wrong answer counts in the totals, while the answer log keeps the second
    // one, which matches the right letter.
    EXPECT_EQ(gProblemsAttempted, 1);
    EXPECT_EQ(gProblemsCorrect, 0);
    ASSERT_EQ(gTestAnswerCount, 1);
    EXPECT_EQ(gTestStudentAnswers[1], showings[1].correct);
    EXPECT_EQ(gTestCorrectAnswers[1], showings[1].correct);
    EXPECT_EQ(gTestProblemTypes[1], std::to_string(r.type));
    ASSERT_EQ(gSessionRecords.size(), 1u);
    // Characters 12 to 21 of the session record; for type 5 the expected text is "9905001000".
    EXPECT_EQ(gSessionRecords[0].substr(12, 10), "99" "0" + std::to_string(r.type) + "001" "000");

    EXPECT_TRUE(explanationWasUp);
    EXPECT_EQ(explanationFigureUp, r.type != 6);
    // ASSERT_GT guards the index read on the next line.
    ASSERT_GT(explanation.size(), r.figureLabels);
    EXPECT_EQ(explanation[r.figureLabels].rfind(r.explanationStart, 0), 0u)
        << explanation[r.figureLabels];
    // This module prints the problem heading again after "Click to Proceed".
    EXPECT_EQ(panelAfterProceed, std::vector<std::string>{"PROBLEM TYPE " + std::to_string(r.type)});
  }
}

// A test problem shows "TEST PROBLEM NUMBER 1" as its heading and leaves gProblemsAttempted at 0,
// yet its answer still goes into the answer log.
TEST_F(Modzel02Practice, ATestProblemIsRecordedWithoutFeedback) {
  for (const int type : {4, 5, 6}) {
    SCOPED_TRACE(type);
    StartAfresh();
    ScriptedUser user;
    Answer(user, true);
    RunTestProblem(type, &DoAngleProblems, user);
    ASSERT_EQ(showings.size(), 1u);
    EXPECT_EQ(showings[0].panel[0], "TEST PROBLEM NUMBER 1");
    EXPECT_EQ(gProblemsAttempted, 0);
    ASSERT_EQ(gTestAnswerCount, 1);
    EXPECT_EQ(gTestStudentAnswers[1], showings[0].correct);
    EXPECT_EQ(gTestCorrectAnswers[1], showings[0].correct);
    EXPECT_EQ(gTestProblemTypes[1], std::to_string(type));
  }
}

// Type 4 is not tried here; the transcript test expects its boxes to be four with no "None of the
// above". Only the boxes and the right letter are compared between the two showings, not the
// panel.
TEST_F(Modzel02Practice, ANoneOfTheAboveProblemTriedAgainShowsTheMovedValue) {
  for (const int type : {5, 6}) {
    SCOPED_TRACE(type);
    StartAfresh();
    ASSERT_TRUE(RetryANoneOfTheAboveProblem(type));
    ASSERT_GE(showings.size(), 2u);
    const auto& first = showings[showings.size() - 2];
    const auto& again = showings.back();
    EXPECT_EQ(first.correct, "E");
    EXPECT_EQ(again.correct, "E");
    EXPECT_EQ(again.boxes, first.boxes);
    ASSERT_EQ(gTestAnswerCount, 1);
    EXPECT_EQ(gTestStudentAnswers[1], "E");
    EXPECT_EQ(gTestCorrectAnswers[1], "E");
  }
}
