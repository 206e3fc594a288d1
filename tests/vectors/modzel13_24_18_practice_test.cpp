// Problem types 18 and 19 (MODZEL13), 20 (MODZEL24) and 21 (MODZEL18) end to end: the practice
// menu, the real problem screen and feedback dialog, and a scripted user who answers, asks for a
// different problem, reads its explanation (the identity card for type 21) and goes back to the
// practice menu.
#include <gtest/gtest.h>

#include "support/real_practice.h"

using namespace testing_support;

namespace {

class VectorsPractice : public RealPracticeTest,
                        public ::testing::WithParamInterface<PracticeCase> {};

const std::string kVelocities = "Here, Let U = (UX,UY) = the velocity vector of ";
const std::string kCardTitle = "Here are some useful identities";

}  // namespace

TEST_P(VectorsPractice, AnswerSeeTheExplanationAndLeave) {
  PracticeWrongRightAndExplain(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Types, VectorsPractice,
    ::testing::Values(PracticeCase{18, kVelocities}, PracticeCase{19, kVelocities},
                      PracticeCase{20, "When plotting a complex number on a graph"},
                      PracticeCase{21, kCardTitle, 35, {{0, kCardTitle}, {13, "involving logs:"}}}),
    PracticeCaseName);
