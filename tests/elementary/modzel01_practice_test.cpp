// Types 2 and 3 end to end: a practice session on the real screens (a wrong answer, the same
// problem again, the explanation, back to the practice menu), a test problem, and a retry of a
// problem whose right answer is "None of the above".

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/contract.h"
#include "engine/module_entries.h"
#include "engine/session_list.h"
#include "support/modzel01_02_practice.h"

using namespace testing_support;

namespace {

class Modzel01Practice : public AnglePracticeTest {};

const std::vector<std::string> kLetteredTriangle = {"A", "B", "C", "c", "a", "b"};

}  // namespace

TEST_F(Modzel01Practice, WrongAnswerRetryExplanationAndBackToTheMenu) {
  for (const int type : {2, 3}) {
    SCOPED_TRACE(type);
    StartAfresh();
    ScriptedUser user;
    Answer(user, false);
    user.ClickInModal(kTryAgainButton);
    Answer(user, true);
    user.ClickInModal(kExplanationButton);
    Proceed(user);
    user.ClickInModal(kPracticeMenuButton);
    RunPractice(type, user);

    // The same problem again: the same triangle, question and boxes in the same order.
    ASSERT_EQ(showings.size(), 2u);
    EXPECT_EQ(showings[1].boxes, showings[0].boxes);
    EXPECT_EQ(showings[1].panel, showings[0].panel);
    EXPECT_EQ(showings[1].correct, showings[0].correct);
    ASSERT_EQ(showings[0].boxes.size(), 5u);
    EXPECT_EQ(showings[0].boxes[4], "None of the above");
    ASSERT_GE(showings[0].panel.size(), 8u);
    EXPECT_EQ(showings[0].panel[0], "PROBLEM TYPE " + std::to_string(type));
    EXPECT_EQ(std::vector<std::string>(showings[0].panel.begin() + 1, showings[0].panel.begin() + 4),
              (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_TRUE(showings[0].figureUp);

    // Only the first answer counts; the log keeps the last one.
    EXPECT_EQ(gProblemsAttempted, 1);
    EXPECT_EQ(gProblemsCorrect, 0);
    ASSERT_EQ(gTestAnswerCount, 1);
    EXPECT_EQ(gTestStudentAnswers[1], showings[1].correct);
    EXPECT_EQ(gTestCorrectAnswers[1], showings[1].correct);
    EXPECT_EQ(gTestProblemTypes[1], std::to_string(type));
    ASSERT_EQ(gSessionRecords.size(), 1u);
    EXPECT_EQ(gSessionRecords[0].substr(12, 10), "99" "0" + std::to_string(type) + "001" "000");

    // The explanation: its lettered triangle, the table of ratios, and no heading printed again.
    EXPECT_TRUE(explanationWasUp);
    EXPECT_TRUE(explanationFigureUp);
    ASSERT_GE(explanation.size(), 15u);
    EXPECT_EQ(std::vector<std::string>(explanation.begin(), explanation.begin() + 6),
              kLetteredTriangle);
    EXPECT_EQ(explanation[6].rfind("In right triangle trigonometry, the ratio", 0), 0u);
    EXPECT_EQ(explanation[7], "   NAME       RATIO    ABBREVIATION");
    EXPECT_EQ(explanation[13], "  cotangent    b/a        cot A");
    EXPECT_TRUE(panelAfterProceed.empty());
  }
}

TEST_F(Modzel01Practice, ATestProblemIsRecordedWithoutFeedback) {
  for (const int type : {2, 3}) {
    SCOPED_TRACE(type);
    StartAfresh();
    ScriptedUser user;
    Answer(user, true);
    RunTestProblem(type, &DoRightTriangleProblems, user);
    ASSERT_EQ(showings.size(), 1u);
    EXPECT_EQ(showings[0].panel[0], "TEST PROBLEM NUMBER 1");
    EXPECT_EQ(gProblemsAttempted, 0);
    ASSERT_EQ(gTestAnswerCount, 1);
    EXPECT_EQ(gTestStudentAnswers[1], showings[0].correct);
    EXPECT_EQ(gTestCorrectAnswers[1], showings[0].correct);
    EXPECT_EQ(gTestProblemTypes[1], std::to_string(type));
  }
}

// The moved value (type 2) or the four wrong expressions (type 3) come back unchanged, and
// only "E" is right.
TEST_F(Modzel01Practice, ANoneOfTheAboveProblemTriedAgainStaysTheSame) {
  for (const int type : {2, 3}) {
    SCOPED_TRACE(type);
    StartAfresh();
    ASSERT_TRUE(RetryANoneOfTheAboveProblem(type));
    ASSERT_GE(showings.size(), 2u);
    const auto& first = showings[showings.size() - 2];
    const auto& again = showings.back();
    EXPECT_EQ(first.correct, "E");
    EXPECT_EQ(again.correct, "E");
    EXPECT_EQ(again.boxes, first.boxes);
    EXPECT_EQ(again.panel, first.panel);
    ASSERT_EQ(gTestAnswerCount, 1);
    EXPECT_EQ(gTestStudentAnswers[1], "E");
    EXPECT_EQ(gTestCorrectAnswers[1], "E");
  }
}
