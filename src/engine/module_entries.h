#pragma once

// The entry procedure of every problem module. Each module defines its own; the engine reaches
// them only through the dispatch table.

void DoDefinitionProblems();             // MODZEL25: type 1
void DoRightTriangleProblems();          // MODZEL01: types 2, 3
void DoAngleProblems();                  // MODZEL02: types 4, 5, 6
void DoIdentityProblems();               // MODZEL04: types 7, 9
void DoGraphProblems();                  // MODZEL07: types 8, 10
void DoLawOfSinesCosinesProblems();      // MODZEL09: types 11, 12
void DoAngleSumIdentityProblems();       // MODZEL11: type 13
void DoTrigIdentityProblems();           // MODZEL15: type 14
void DoComprehensiveIdentityProblems();  // MODZEL16: type 15
void DoVectorDefinitionProblems();       // MODZEL06: type 16
void DoVectorApplicationProblems();      // MODZEL12: type 17
void DoVectorComponentProblems();        // MODZEL13: types 18, 19
void DoComplexNumberProblems();          // MODZEL24: type 20
void DoExpLogProblems();                 // MODZEL18: type 21
void DoPermutationProblems();            // MODZEL17: type 22
void DoProbabilityProblems();            // MODZEL05: type 23
void DoSeriesProblems();                 // MODZEL22: types 24, 27
void DoTruthTableProblems();             // MODZEL21: type 25
void DoBaseProblems();                   // MODZEL08: type 26
