#pragma once

// End to end for one problem type of the advanced topics: RealPracticeTest for practice, and one
// test problem on the real problem screen (gTestProblemCount 1, the entry procedure called as the
// test driver calls it) answered by the scripted user. Keeps what the lesson panel showed.

#include <QTemporaryDir>

#include <string>
#include <vector>

#include "support/real_practice.h"

namespace testing_support {

class TopicsSessionTest : public RealPracticeTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // As RealPracticeTest's, but ticks the box by a click on its check mark: a click in the middle
  // of the box misses a short caption such as "(23) Probability".
  void OpenPracticeMenu(int problemType);

  // Runs `entry` for one test problem of `problemType` and clicks a wrong box. Returns whether a
  // modal dialog (feedback) came up before the module returned.
  bool RunOneTestProblem(int problemType, void (*entry)());

  std::vector<std::string> panelTexts;  // every string handed to the lesson panel, as transcribed

 private:
  QTemporaryDir dir_;
};

}  // namespace testing_support
