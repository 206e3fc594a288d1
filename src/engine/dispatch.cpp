/*
 * Turns a problem type into the procedure that runs it in two steps. kModuleOfType gives the
 * module name for types 1..27, and ModuleRow then finds the kModules row with that name. Every
 * public function goes through ModuleRow. A type is valid only when both steps succeed.
 * EntryOfType prefers an entry stored in gTestEntries to the row's own entry, so tests can replace
 * a procedure without touching either table. DispatchProblem reads gProblemType, checks for a row
 * and then for an entry, and calls the entry.
 */
#include "engine/dispatch.h"

#include <array>

#include "engine/contract.h"
#include "engine/module_entries.h"
#include "platform/vb.h"
#include "platform/wait.h"

namespace {

// Rows are matched by the text of name, so kModuleOfType only has to spell the same string, not
// point to the same literal.
struct ProblemModule {
  const char* name;
  ProblemEntry entry;
};

// One line per module: its name and its entry procedure.
const ProblemModule kModules[] = {
    {"MODZEL25", &DoDefinitionProblems},
    {"MODZEL01", &DoRightTriangleProblems},
    {"MODZEL02", &DoAngleProblems},
    {"MODZEL04", &DoIdentityProblems},
    {"MODZEL07", &DoGraphProblems},
    {"MODZEL09", &DoLawOfSinesCosinesProblems},
    {"MODZEL11", &DoAngleSumIdentityProblems},
    {"MODZEL15", &DoTrigIdentityProblems},
    {"MODZEL16", &DoComprehensiveIdentityProblems},
    {"MODZEL06", &DoVectorDefinitionProblems},
    {"MODZEL12", &DoVectorApplicationProblems},
    {"MODZEL13", &DoVectorComponentProblems},
    {"MODZEL24", &DoComplexNumberProblems},
    {"MODZEL18", &DoExpLogProblems},
    {"MODZEL17", &DoPermutationProblems},
    {"MODZEL05", &DoProbabilityProblems},
    {"MODZEL22", &DoSeriesProblems},
    {"MODZEL21", &DoTruthTableProblems},
    {"MODZEL08", &DoBaseProblems},
};

// The module of each problem type 1..27.
constexpr std::array<const char*, 28> kModuleOfType = {
    nullptr,
    "MODZEL25", "MODZEL01", "MODZEL01", "MODZEL02", "MODZEL02", "MODZEL02", "MODZEL04",
    "MODZEL07", "MODZEL04", "MODZEL07", "MODZEL09", "MODZEL09", "MODZEL11", "MODZEL15",
    "MODZEL16", "MODZEL06", "MODZEL12", "MODZEL13", "MODZEL13", "MODZEL24", "MODZEL18",
    "MODZEL17", "MODZEL05", "MODZEL22", "MODZEL21", "MODZEL08", "MODZEL22",
};

// Entries that tests put in place of the table's.
std::array<ProblemEntry, 28> gTestEntries{};

// The range test runs before the index, so slot 0 and numbers above 27 are never read; they give
// nullptr. Several types share a row: types 2 and 3 both give "MODZEL01" and so
// DoRightTriangleProblems, and types 24 and 27 both give "MODZEL22". A name with no row in
// kModules also gives nullptr.
const ProblemModule* ModuleRow(int problemType) {
  if (problemType < 1 || problemType >= static_cast<int>(kModuleOfType.size())) return nullptr;
  const std::string name = kModuleOfType[problemType];
  for (const ProblemModule& m : kModules)
    if (name == m.name) return &m;
  return nullptr;
}

}  // namespace

std::string ModuleOfType(int problemType) {
  const ProblemModule* m = ModuleRow(problemType);
  return m ? m->name : "";
}

ProblemEntry EntryOfType(int problemType) {
  const ProblemModule* m = ModuleRow(problemType);
  if (!m) return nullptr;
  // A non-null test entry wins. Storing nullptr through SetEntryOfTypeForTesting makes the table's
  // entry show through again.
  return gTestEntries[problemType] ? gTestEntries[problemType] : m->entry;
}

void SetEntryOfTypeForTesting(int problemType, ProblemEntry entry) {
  // Only types with a row are stored, which keeps the index inside gTestEntries, sized 28 like
  // kModuleOfType.
  if (ModuleRow(problemType)) gTestEntries[problemType] = entry;
}

void DispatchProblem() {
  const int type = gProblemType;
  const ProblemModule* m = ModuleRow(type);
  // The two checks give different messages: an unknown type here, and a known module without an
  // entry below.
  if (!m) vb::StopProgram("No problem module serves problem type " + vb::CStr(type) + ".");
  const ProblemEntry entry = EntryOfType(type);
  if (!entry)
    vb::StopProgram("Problem type " + vb::CStr(type) + " needs module " + m->name +
                    ", which is not part of this build yet.");
  entry();
}
