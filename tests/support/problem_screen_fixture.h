#pragma once

// A stand-in problem screen for tests of the display routines: the lesson panel and the graph
// boxes laid out as on the real screen; the other controls stay null.

#include <gtest/gtest.h>

#include "display/problem_screen.h"
#include "platform/form.h"
#include "platform/picturebox.h"

namespace testing_support {

class TestProblemScreen : public vb::FormOf<TestProblemScreen> {
 public:
  TestProblemScreen();
  ProblemScreenControls controls;
};

// Loads a fresh test screen and makes it the problem screen that Zel() returns.
ProblemScreenControls& UseTestProblemScreen();

// Puts the lesson panel's grid, cursor, flags and font back to their load-time values.
void ResetLessonPanelState();

// Each test starts on a fresh test screen with a clear panel, the cursor at row 3, column 1.
class ProblemScreenTest : public ::testing::Test {
 protected:
  void SetUp() override;
  vb::PictureBox& Panel() { return *screen_->pnlLesson; }
  ProblemScreenControls* screen_ = nullptr;
};

}  // namespace testing_support
