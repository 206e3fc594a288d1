#pragma once

#include <string>

namespace testing_support {

// What a program a test started wrote into the pipe `reader` (one line, its line end taken off),
// or "" when nothing came within the hang guard (hang_guard.h).
std::string LineFromStartedProgram(int reader);

}  // namespace testing_support
