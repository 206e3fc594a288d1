#pragma once

// The real problem screen with a laid-out explanation window (layout 1 unless a test lays it
// out again), the explanation printers' flags at rest and the cursor on row 2, column 1.

#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "display/text_tap.h"
#include "engine/explanation_text.h"
#include "engine/explanation_window.h"
#include "engine/frmZel.h"
#include "platform/picturebox.h"

namespace explanation_testing {

struct Shown {
  int x, y;
  std::string text;
  double size;
  long colour;
  bool operator==(const Shown&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Shown& s) {
  return os << "(" << s.x << ", " << s.y << ") \"" << s.text << "\" size " << s.size << " colour "
            << std::hex << s.colour << std::dec;
}

class ExplanationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterProblemScreen();
    z_ = &frmZel::Get();
    gExpStayOnLine = 0;
    gExpIndentOn = 0;
    gExpCustomWidthOn = 0;
    gExpWrapWidth = 37;
    SetupExplanationWindow(1, 30, 4);
    Content().Cls();
  }
  void TearDown() override {
    gTextTap = nullptr;
    frmZel::UnloadIfLoaded();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  frmZel& Z() { return *z_; }
  vb::PictureBox& Content() { return *z_->picExpWindowScrolling; }

  // The texts written into the content box since it was last cleared.
  std::vector<Shown> Texts() {
    std::vector<Shown> out;
    for (const vb::DrawOp& op : Content().DrawLog())
      if (op.kind == vb::DrawOp::Kind::Text)
        out.push_back({int(op.x1), int(op.y1), op.text, op.fontSize, op.color});
    return out;
  }
  std::vector<std::string> TextStrings() {
    std::vector<std::string> out;
    for (const Shown& s : Texts()) out.push_back(s.text);
    return out;
  }

 private:
  frmZel* z_ = nullptr;
};

}  // namespace explanation_testing
