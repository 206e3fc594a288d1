#pragma once

// From a problem type to the problem module that serves it. The practice and test drivers both
// dispatch through here.

#include <string>

using ProblemEntry = void (*)();

// The module serving a problem type ("MODZEL01"), or "" for a number that no module serves.
std::string ModuleOfType(int problemType);
// Its entry procedure, or nullptr while that module is not part of the program yet.
ProblemEntry EntryOfType(int problemType);

// Tests put an entry procedure of their own in place of a type's; nullptr gives the type its
// table entry back.
void SetEntryOfTypeForTesting(int problemType, ProblemEntry entry);

// Runs the module of gProblemType. A type no module serves, or whose module is not built yet,
// stops the program with a message naming it.
void DispatchProblem();
