// Problem types 13 (MODZEL11) and 14 (MODZEL15) end to end: the practice menu, the real problem
// screen and feedback dialog, and a scripted user who answers, asks for a different problem,
// reads its explanation and goes back to the practice menu.
#include <gtest/gtest.h>

#include "support/real_practice.h"

using namespace testing_support;

namespace {

class AdvancedPractice : public RealPracticeTest,
                         public ::testing::WithParamInterface<PracticeCase> {};

}  // namespace

TEST_P(AdvancedPractice, AnswerSeeTheExplanationAndLeave) {
  PracticeWrongRightAndExplain(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Types, AdvancedPractice,
                         ::testing::Values(PracticeCase{13, "You should be able"},
                                           PracticeCase{14, "To solve this problem"}),
                         PracticeCaseName);
