#pragma once

// Reads the fraction bars of an explanation back from the content box's draw log: for every bar,
// the text cells that stand in its columns on the row above, on its own row and on the row below.
// A fraction bar has its numerator above, its denominator below and nothing printed across it.

#include <string>
#include <vector>

namespace vb {
class PictureBox;
}

namespace testing_support {

struct ReadBar {
  int row = 0;                // the explanation row whose middle the bar starts at
  int firstCol = 0, lastCol = 0;
  int thickness = 0;
  long color = 0;
  std::string above, across, below;  // the visible characters in the bar's columns, left to right
};

// Cells are read from the text calls (one 16-pixel cell per byte); blanks and hard blanks are not
// visible.
std::vector<ReadBar> ReadFractionBars(const vb::PictureBox& content);

}  // namespace testing_support
