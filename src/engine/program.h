#pragma once

#include <string>

// The program's title and the name of its series.
inline const std::string kProgramTitle = "Lumareth";
inline const std::string kSeriesName = "Tamberlin Series";
inline const std::string kReleaseLine = "Release 5.0";
