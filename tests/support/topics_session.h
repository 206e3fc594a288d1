#pragma once

// One test problem of an advanced topic on the real problem screen (gTestProblemCount 1, the entry
// procedure called as the test driver calls it), answered by RealPracticeTest's scripted user.
// Keeps what the lesson panel showed.

#include <string>
#include <vector>

#include "support/real_practice.h"

namespace testing_support {

class TopicsSessionTest : public RealPracticeTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs `entry` for one test problem of `problemType` and clicks a wrong box. Returns whether a
  // modal dialog (feedback) came up before the module returned.
  bool RunOneTestProblem(int problemType, void (*entry)());

  std::vector<std::string> panelTexts;  // every string handed to the lesson panel, as transcribed
};

}  // namespace testing_support
