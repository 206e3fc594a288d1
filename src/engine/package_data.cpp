/*
 * Holds the captions and result-screen names of the 27 problem types, and at start-up
 * InitPackageData copies the names into gProblemTypeNames and numbers each area's types.
 * InitPackageData must run before ProblemTypeName or any reader of gAreaTypes is used. The
 * practice menu and the test set-up read the caption tables directly.
 */
#include "engine/package_data.h"

// Index 0 is empty so that caption k belongs to check box k; entries 27 and 28 carry the same
// text.
const std::array<std::string, 29> kPracticeMenuCaptions = {
    "",
    "(1) Concepts and Definitions",
    "(2) Right Triangle Trigonometry",
    "(3) Elementary Identities I",
    "(4) Signs of Functions",
    "(5) Quadrants of Angles",
    "(6) Radian and Degree Measure",
    "(7) Elementary Identities II",
    "(8) Trigonometric Graphs I",
    "(9) Elementary Identities III",
    "(10) Trigonometric Graphs II",
    "(11) Law of Sines and Cosines",
    "(12) Word probs: Law of Sines and Cosines",
    "(13) Identities: Angle Addition, Subtraction",
    "(14) Identities: Trigonometric",
    "(15) Comprehensive Identities",
    "(16) Vector Definitions",
    "(17) Vector Applications",
    "(18) Vector Components I",
    "(19) Vector Components II",
    "(20) Complex Numbers",
    "(21) Exponents/Logs - Properties",
    "(22) Permutations and Combinations",
    "(23) Probability",
    "(24) Series: Numerical",
    "(25) Truth tables",
    "(26) Bases",
    "(27) Word problems: Series",
    "(28) Word problems: Series",
};

// Index 0 is unused, so area a's caption is at index a; the test-row caption for area 3 is shorter
// than the frame's.
const std::array<std::string, kAreaCount + 1> kAreaFrameCaptions = {
    "", "Elementary Trigonometry", "Advanced Trigonometry",
    "Vectors, Complex Nos., Exponents, Logs", "Advanced Topics"};

const std::array<std::string, kAreaCount + 1> kAreaTestRowCaptions = {
    "", "Elementary Trigonometry", "Advanced Trigonometry", "Vectors, Complex Nos., Exponents",
    "Advanced Topics"};

namespace {

// Shown by the results screens exactly so (type 10's small g and all).
const std::array<std::string, kProblemTypeCount + 1> kProblemTypeNames = {
    "",
    "Concepts / Definitions",
    "Right Triangle Trigonometry",
    "Elementary Identities I",
    "Signs of Functions",
    "Quadrants of Angles",
    "Radian/Degree Measure",
    "Elementary Identities II",
    "Trigonometric Graphs I",
    "Elementary Identities III",
    "Trigonometric graphs II",
    "Law of Sines & Cosines",
    "Word Probs: Law of Sines & Cosines",
    "Identities: Angle Add & Sub",
    "Identities: Trigonometric",
    "Comprehensive Identities",
    "Vector Definitions",
    "Vector Applications",
    "Vector Components I",
    "Vector Components II",
    "Complex Numbers",
    "Exponents/Logs - Properties",
    "Permutations and Combinations",
    "Probability",
    "Series: Numerical",
    "Truth Tables",
    "Bases",
    "Word Problems: Series",
};

}  // namespace

void InitPackageData() {
  gProblemTypeNames = kProblemTypeNames;
  gPackageNumber = 7;

  // The counts sum to 27 (8+7+6+6), so the four areas together cover every type exactly once; area
  // 5 gets no types.
  gAreaTypeCount[1] = 8;
  gAreaTypeCount[2] = 7;
  gAreaTypeCount[3] = 6;
  gAreaTypeCount[4] = 6;
  gAreaTypeCount[5] = 0;

  // A test is capped at as many problems as there are types.
  gMaxTestProblems = kProblemTypeCount;

  // Areas are consecutive ranges of type numbers.
  int t = 0;
  // t keeps counting across areas instead of restarting, so area 1 gets types 1..8, area 2 types
  // 9..15, area 3 types 16..21 and area 4 types 22..27.
  for (int a = 1; a <= kAreaCount; ++a) {
    for (int k = 1; k <= gAreaTypeCount[a]; ++k) {
      ++t;
      gAreaTypes[a][k] = t;
    }
  }
}
