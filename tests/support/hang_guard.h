#pragma once

#include <chrono>

namespace testing_support {

// How long a test waits for what is sure to come (a program to finish, a server to come up or
// answer, a started program's line, a window to open) before it gives up on it as hung. Minutes,
// not seconds: a loaded machine can run a step many times slower than an idle one, and a guard
// against a hang must never fail a test that would pass. How fast things are is measured in
// bench/, never by a test.
inline constexpr std::chrono::milliseconds kHangGuard = std::chrono::minutes(5);
inline constexpr int kHangGuardMs = static_cast<int>(kHangGuard.count());

}  // namespace testing_support
