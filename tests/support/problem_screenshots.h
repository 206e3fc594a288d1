#pragma once

// Pictures of a real problem module for a person to look at: runs one practice problem of a type
// on the shown problem screen and saves the screen with the problem and its boxes, then with the
// explanation, as <prefix>_problem.png and <prefix>_explanation.png.

#include <cstdint>
#include <string>

namespace testing_support {

// Problem `skip` + 1 of the run started from `seed` is the one pictured. False when a file could
// not be written.
bool SaveProblemScreenshots(int problemType, uint32_t seed, int skip, const std::string& prefix);

// The same, and besides the explanation as it opens, the explanation scrolled to its end as
// <prefix>_explanation_end.png, for explanations taller than the window.
bool SaveProblemScreenshotsScrolled(int problemType, uint32_t seed, int skip,
                                    const std::string& prefix);

}  // namespace testing_support
