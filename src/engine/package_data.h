#pragma once

// The 27 problem types: their names, the captions the practice menu offers them under, and the
// four problem-set areas that the practice menu and the test set-up group them by.

#include <array>
#include <string>

inline constexpr int kProblemTypeCount = 27;
inline constexpr int kAreaCount = 4;

// Filled once at start-up by InitPackageData.
inline std::array<std::string, kProblemTypeCount + 1> gProblemTypeNames;  // 1..27
inline std::array<int, 7> gAreaTypeCount{};                                // 0..6
inline std::array<std::array<int, 36>, 8> gAreaTypes{};                    // [area][k], 1-based
inline int gMaxTestProblems = 0;
// The content package of this program; the definitions module picks its range of stored
// definitions by it.
inline int gPackageNumber = 0;

void InitPackageData();

// Captions of the practice menu's check boxes chkProblem(1..28); box 28 is never shown.
extern const std::array<std::string, 29> kPracticeMenuCaptions;
// Caption of each area's frame in the practice menu and of its row in the test set-up (1..4).
extern const std::array<std::string, kAreaCount + 1> kAreaFrameCaptions;
extern const std::array<std::string, kAreaCount + 1> kAreaTestRowCaptions;
