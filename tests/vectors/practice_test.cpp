// Problem types 16 (MODZEL06), 17 (MODZEL12), 18 and 19 (MODZEL13), 20 (MODZEL24) and 21
// (MODZEL18) end to end: the practice menu, the real problem screen and feedback dialog, and a
// scripted user who answers wrongly, tries the problem again or asks for a different one, reads
// the explanation (the identity card for type 21) and goes back to the practice menu.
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
    ::testing::Values(
        PracticeCase{.type = 16,
                     .choices = {kFeedbackTryAgain},
                     .fewestExplanationTexts = 20,
                     .wholeTexts = {{0, "For vectors U=(x1,y1) and V=(x2,y2), we can define "
                                        "various operations:"}}},
        PracticeCase{.type = 17,
                     .explanationStarts = {"For two vectors to be ",
                                           "The length of the vector (u,v)"},
                     .fewestExplanationTexts = 12},
        PracticeCase{.type = 18, .explanationStarts = {kVelocities}},
        PracticeCase{.type = 19, .explanationStarts = {kVelocities}},
        PracticeCase{.type = 20,
                     .explanationStarts = {"When plotting a complex number on a graph"}},
        PracticeCase{.type = 21,
                     .explanationTexts = 35,
                     .wholeTexts = {{0, kCardTitle}, {13, "involving logs:"}}}),
    PracticeCaseName);
