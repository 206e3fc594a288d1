// Problem types 22 (MODZEL17), 23 (MODZEL05), 24 and 27 (MODZEL22), 25 (MODZEL21) and 26
// (MODZEL08) end to end: the practice menu, the real problem screen and feedback dialog, and a
// scripted user who answers wrongly, tries the problem again or asks for a different one, reads
// the explanation (the stored picture under the red note for types 25 and 26) and goes back to
// the practice menu.
#include <gtest/gtest.h>

#include "support/real_practice.h"

using namespace testing_support;

namespace {

class TopicsPractice : public RealPracticeTest,
                       public ::testing::WithParamInterface<PracticeCase> {};

}  // namespace

TEST_P(TopicsPractice, AnswerSeeTheExplanationAndLeave) {
  PracticeWrongRightAndExplain(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Types, TopicsPractice,
    ::testing::Values(
        PracticeCase{.type = 22,
                     .explanationStarts = {"In this problem", "By the fundamental",
                                           "The number of unique permutations"}},
        PracticeCase{.type = 23,
                     .explanationStarts = {"Since past events do not influence later events"},
                     .lastTextStart = "Solving for 'P,' we determine"},
        PracticeCase{.type = 24, .choices = {kFeedbackTryAgain}, .explanationStarts = {"For a"}},
        PracticeCase{.type = 25, .explanationPicture = 37},
        PracticeCase{.type = 26, .explanationPicture = 38},
        PracticeCase{.type = 27, .choices = {kFeedbackTryAgain}, .explanationStarts = {"For a"}}),
    PracticeCaseName);
