#pragma once

// As SaveProblemScreenshots, and besides the explanation as it opens, the explanation scrolled to
// its end as <prefix>_explanation_end.png, for explanations taller than the window.

#include <cstdint>
#include <string>

namespace testing_support {

bool SaveProblemScreenshotsScrolled(int problemType, uint32_t seed, int skip,
                                    const std::string& prefix);

}  // namespace testing_support
