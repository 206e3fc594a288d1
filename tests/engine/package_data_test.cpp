/*
 * Checks the tables that InitPackageData fills: the problem count, the package number, the split
 * of problem types 1 to 27 into four consecutive areas, and the exact wording of type names and
 * menu captions. Both tests call InitPackageData before reading anything, so in one test run the
 * tables are filled more than once.
 */
#include "engine/package_data.h"

#include <gtest/gtest.h>

#include <numeric>

TEST(PackageData, AreasAreConsecutiveRangesOfTypes) {
  InitPackageData();
  EXPECT_EQ(gMaxTestProblems, 27);
  EXPECT_EQ(gPackageNumber, 7);
  EXPECT_EQ(gAreaTypeCount[1] + gAreaTypeCount[2] + gAreaTypeCount[3] + gAreaTypeCount[4],
            gMaxTestProblems);
  EXPECT_EQ(gAreaTypeCount[5], 0);
  EXPECT_EQ(gAreaTypeCount[0], 0);
  EXPECT_EQ(gAreaTypeCount[6], 0);

  // Area 1 holds types 1 to 8, area 2 types 9 to 15, area 3 types 16 to 21 and area 4 types 22 to
  // 27, so the counts are 8 + 7 + 6 + 6 = 27, matching gMaxTestProblems.
  const struct {
    int area, first, last;
  } areas[] = {{1, 1, 8}, {2, 9, 15}, {3, 16, 21}, {4, 22, 27}};
  for (const auto& a : areas) {
    ASSERT_EQ(gAreaTypeCount[a.area], a.last - a.first + 1) << "area " << a.area;
    for (int k = 1; k <= gAreaTypeCount[a.area]; ++k)
      EXPECT_EQ(gAreaTypes[a.area][k], a.first + k - 1) << "area " << a.area << " k " << k;
    // Each area's list ends with a 0 right after its last type, so area 1, holding 8 types, must
    // have gAreaTypes[1][9] equal to 0.
    EXPECT_EQ(gAreaTypes[a.area][gAreaTypeCount[a.area] + 1], 0) << "area " << a.area;
  }
  EXPECT_EQ(gAreaTypes[2][1], 9);
  EXPECT_EQ(gAreaTypes[4][6], 27);
}

TEST(PackageData, NamesAndCaptionsKeepTheirExactSpelling) {
  InitPackageData();
  const struct {
    int type;
    const char* name;
    const char* caption;
  } rows[] = {
      {1, "Concepts / Definitions", "(1) Concepts and Definitions"},
      {6, "Radian/Degree Measure", "(6) Radian and Degree Measure"},
      {10, "Trigonometric graphs II", "(10) Trigonometric Graphs II"},
      {12, "Word Probs: Law of Sines & Cosines", "(12) Word probs: Law of Sines and Cosines"},
      {13, "Identities: Angle Add & Sub", "(13) Identities: Angle Addition, Subtraction"},
      {21, "Exponents/Logs - Properties", "(21) Exponents/Logs - Properties"},
      {25, "Truth Tables", "(25) Truth tables"},
      {27, "Word Problems: Series", "(27) Word problems: Series"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(gProblemTypeNames[r.type], r.name);
    EXPECT_EQ(kPracticeMenuCaptions[r.type], r.caption);
  }
  for (int t = 1; t <= 27; ++t) {
    EXPECT_FALSE(gProblemTypeNames[t].empty()) << t;
    // rfind with a start of 0 only matches at the beginning, so this is a prefix test: caption 12
    // must begin with "(12) ".
    EXPECT_EQ(kPracticeMenuCaptions[t].rfind("(" + std::to_string(t) + ") ", 0), 0u) << t;
  }
  // The caption table reaches index 28, one past gMaxTestProblems, and repeats type 27's wording
  // under its own number.
  EXPECT_EQ(kPracticeMenuCaptions[28], "(28) Word problems: Series");
  // Area 3's frame caption ends in "Logs", while its test-row caption drops that word.
  EXPECT_EQ(kAreaFrameCaptions[3], "Vectors, Complex Nos., Exponents, Logs");
  EXPECT_EQ(kAreaTestRowCaptions[3], "Vectors, Complex Nos., Exponents");
}
