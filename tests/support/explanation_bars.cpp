/*
 * Rebuilds the fraction bars of an explanation from a picture box's draw log. Text calls fill a
 * grid of cells, 25 pixels a row from y 4 and 16 pixels a column from x 8, and each filled box
 * becomes a bar. Once the whole log has been read, a second pass gathers the characters in each
 * bar's columns on the rows above, on and below it.
 */
#include "support/explanation_bars.h"

#include <cmath>
#include <map>
#include <utility>

#include "platform/picturebox.h"

namespace testing_support {

std::vector<ReadBar> ReadFractionBars(const vb::PictureBox& content) {
  std::map<std::pair<int, int>, char> cells;  // (row, column) -> the visible byte drawn there
  std::vector<ReadBar> bars;
  for (const vb::DrawOp& op : content.DrawLog()) {
    if (op.kind == vb::DrawOp::Kind::Text) {
      // A text call at y 54 and x 40 gives (50 / 25) + 1 = row 3 and (32 / 16) + 1 = column 3;
      // each byte after the first takes the next column.
      const int row = static_cast<int>(std::lround((op.y1 - 4) / 25)) + 1;
      const int col = static_cast<int>(std::lround((op.x1 - 8) / 16)) + 1;
      for (size_t i = 0; i < op.text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(op.text[i]);
        if (c != ' ' && c != 0xFF) cells[{row, col + static_cast<int>(i)}] = static_cast<char>(c);
      }
    } else if (op.kind == vb::DrawOp::Kind::FilledBox) {
      ReadBar bar;
      // The added half moves a bar that starts at a row's middle onto that row: y 66.5 gives 62.5
      // / 25 + 0.5 = 3.
      bar.row = static_cast<int>(std::lround((op.y1 - 4) / 25 + 0.5));
      bar.firstCol = static_cast<int>(std::lround((op.x1 - 8) / 16)) + 1;
      // x2 is the right edge of the last column, so there is no +1: x1 8 and x2 40 give columns 1
      // to 2.
      bar.lastCol = static_cast<int>(std::lround((op.x2 - 8) / 16));
      // Both the top and the bottom edge pixels count, so a box from y 10 to y 11 is 2 thick.
      bar.thickness = static_cast<int>(std::lround(op.y2 - op.y1)) + 1;
      bar.color = op.color;
      bars.push_back(bar);
    }
  }
  // The cells are read only after the whole log, so text drawn after a bar still counts for it.
  for (ReadBar& bar : bars) {
    for (int col = bar.firstCol; col <= bar.lastCol; ++col) {
      auto at = [&](int row) {
        const auto it = cells.find({row, col});
        return it == cells.end() ? std::string() : std::string(1, it->second);
      };
      bar.above += at(bar.row - 1);
      bar.across += at(bar.row);
      bar.below += at(bar.row + 1);
    }
  }
  return bars;
}

}  // namespace testing_support
