// Problem types 11 and 12 (MODZEL09), 13 (MODZEL11) and 14 (MODZEL15) end to end: the practice
// menu, the real problem screen and feedback dialog, and a scripted user who answers wrongly,
// tries the problem again or asks for a different one, reads the explanation and goes back to the
// practice menu.
#include <gtest/gtest.h>

#include "support/real_practice.h"

using namespace testing_support;

namespace {

class AdvancedPractice : public RealPracticeTest,
                         public ::testing::WithParamInterface<PracticeCase> {};

const std::string kLawOf = "You can solve this problem with the Law of ";

}  // namespace

TEST_P(AdvancedPractice, AnswerSeeTheExplanationAndLeave) {
  PracticeWrongRightAndExplain(GetParam());
}

// Types 11 and 12: the same problem again, then a different one; the explanation states the answer.
INSTANTIATE_TEST_SUITE_P(
    Types, AdvancedPractice,
    ::testing::Values(PracticeCase{.type = 11,
                                   .choices = {kFeedbackTryAgain, kFeedbackDifferent},
                                   .explanationStarts = {kLawOf},
                                   .someTextStart = "So, "},
                      PracticeCase{.type = 12,
                                   .choices = {kFeedbackTryAgain, kFeedbackDifferent},
                                   .explanationStarts = {kLawOf},
                                   .someTextStart = "So, "},
                      PracticeCase{.type = 13, .explanationStarts = {"You should be able"}},
                      PracticeCase{.type = 14, .explanationStarts = {"To solve this problem"}}),
    PracticeCaseName);
