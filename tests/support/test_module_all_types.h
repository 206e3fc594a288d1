#pragma once

// The tests' own problem module (test_module.h) in place of every problem type at once, so that a
// test drawn from any types runs without the real modules. The script and the log of
// test_module.h are kept across the types.

namespace testing_support {

void InstallTestModuleForAllTypes();
void RemoveTestModuleForAllTypes();

}  // namespace testing_support
