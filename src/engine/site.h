#pragma once

#include <string>

// The installation's record-keeping mode, fixed at start-up: 1 no student records,
// 2 single-user roster, 3 network classes.
inline int gSiteMode = 1;

// The folder prefix of every data file, ending in a separator: the program's folder, and in the
// network mode the folder above it.
inline std::string gDataPath;
