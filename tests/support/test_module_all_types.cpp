#include "support/test_module_all_types.h"

#include "engine/contract.h"
#include "engine/dispatch.h"
#include "engine/package_data.h"
#include "support/test_module.h"

namespace testing_support {

namespace {

// The module serves one type at a time: point it at the type asked for, keeping what the test
// scripted and what the module logged so far.
void DoTestModuleOfAnyType() {
  const int type = gProblemType;
  const auto script = gTestModuleScript;
  const auto log = gTestModuleLog;
  InstallTestModule(type);
  gTestModuleScript = script;
  gTestModuleLog = log;
  DoTestModuleProblems();
  SetEntryOfTypeForTesting(type, &DoTestModuleOfAnyType);
}

}  // namespace

void InstallTestModuleForAllTypes() {
  gTestModuleScript.clear();
  gTestModuleLog = TestModuleLog();
  for (int t = 1; t <= kProblemTypeCount; ++t) SetEntryOfTypeForTesting(t, &DoTestModuleOfAnyType);
}

void RemoveTestModuleForAllTypes() {
  for (int t = 1; t <= kProblemTypeCount; ++t) SetEntryOfTypeForTesting(t, nullptr);
}

}  // namespace testing_support
