#pragma once

// Connects the parts of the program that the engine cannot name itself (it sits below them).
void WireProgram();
