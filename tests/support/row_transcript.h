#pragma once

// Problems of a type as their printers were given them, one entry per printer call and in the
// program's own 8-bit codes: the lesson panel's strings, and for each answer box the texts printed
// into it one after another (a box that writes an expression in two rows gives two entries, top
// first). The flat transcript joins a box's texts into one, which loses the rows; this keeps
// them. Each problem is answered "A" and followed by a new one; no explanations.

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct RowTranscript {
  int index = 0;
  std::vector<std::string> panel;
  std::vector<std::vector<std::string>> boxes;  // A first
  std::string correct;
};

std::vector<RowTranscript> RunProblemsByRows(int problemType, int count, uint32_t seed);

}  // namespace testing_support
