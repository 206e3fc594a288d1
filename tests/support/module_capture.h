#pragma once

// HeadlessCycleTest that also keeps what a real module printed into the answer boxes (per
// showing, box A first) and into the explanation window (one entry per printer call), as the
// transcript writes it (UTF-8, superscripts as ^...^).

#include <array>
#include <string>
#include <vector>

#include "support/headless_cycle.h"

namespace testing_support {

class CapturingCycleTest : public HeadlessCycleTest {
 protected:
  void SetUp() override;
  void BoxesFilled(const std::string& correctLetter) override;

  std::vector<std::array<std::string, 5>> boxShowings;  // A..E of every showing
  std::vector<std::string> explanationLines;

 private:
  std::array<std::string, 5> filling_{};
};

}  // namespace testing_support
