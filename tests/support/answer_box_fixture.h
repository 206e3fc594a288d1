#pragma once

// Tests of the answer boxes run on the real problem screen, its five boxes shown in the usual
// two-column layout with the text offset 0.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/picturebox.h"

namespace testing_support {

class AnswerBoxTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  static vb::PictureBox& Box(int index);
  // The text calls in a box's draw log, in order.
  static std::vector<vb::DrawOp> TextOps(int index);
};

}  // namespace testing_support
