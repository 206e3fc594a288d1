#pragma once

// A fixture that runs problem modules headlessly on the real problem screen: the student's side
// of every wait is a list of replies, and the letters the cycle marked correct are kept.
// Replies: "A".."E", "right" (the correct letter), "wrong" (a shown letter that is not correct),
// "1".."5" for the feedback dialogs, "E1"/"E2" for page waits, and "leave" (Return to Main Menu).

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "display/text_tap.h"
#include "engine/contract.h"
#include "problems/cycle/cycle_observer.h"

namespace testing_support {

class HeadlessCycleTest : public ::testing::Test, public CycleObserver {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs the module of `problemType` once (practice unless gTestProblemCount is set).
  void RunModule(int problemType);

  void BoxesFilled(const std::string& correctLetter) override;

  std::deque<std::string> replies;
  std::vector<StudentWait> asked;
  std::vector<std::string> correctLetters;           // one per problem shown
  std::vector<std::string> panelTexts;               // every string handed to the lesson panel

 private:
  std::string Reply(StudentWait wait);
};

}  // namespace testing_support
