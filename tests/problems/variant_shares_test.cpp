// Every problem type draws its variants in the proportions its draws give them, also where a
// problem is refused and drawn again before it is shown. The shares are measured over seeded
// problems, each variant told from what the problem shows (problems/cycle/variant_shares.h; add a
// type's variants there and its rows here). A tolerance is about four standard deviations of the
// share over kProblems problems, so a row fails only when the mix has moved.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "problems/cycle/variant_shares.h"
#include "support/quick_transcript.h"

using namespace testing_support;

namespace {

constexpr int kProblems = 500;

struct ShareRow {
  int type;
  const char* variant;  // a name from MeasuredVariants(type)
  double expected;      // the share the draws give it
  double tolerance;
};

const ShareRow kRows[] = {
    // The law by a fair draw, then each of the four elements the unknown in a quarter of the
    // problems: sides 1 and 2 by either law, the angle by the law of cosines, the two angles by
    // the law of sines; "None of the above" when Rnd > 0.85.
    {11, "law of sines, an angle asked", 0.25, 0.08},
    {11, "law of sines, a side asked", 0.25, 0.08},
    {11, "law of cosines, the angle asked", 0.125, 0.06},
    {11, "law of cosines, a side asked", 0.375, 0.09},
    {11, "None of the above", 0.15, 0.065},
    {12, "law of sines, an angle asked", 0.25, 0.08},
    {12, "law of sines, a side asked", 0.25, 0.08},
    {12, "law of cosines, the angle asked", 0.125, 0.06},
    {12, "law of cosines, a side asked", 0.375, 0.09},
    {12, "None of the above", 0.15, 0.065},
    // Three variants drawn alike. Wrong pairs are drawn freely (only a pair that could pass for
    // right by its shown numbers is moved), so about 7.5 % of them lie within 6 degrees of the
    // asked property, and in 14.5 % of all problems one of the three or four wrong pairs shown
    // does (worked out from the draws of the components alone).
    {17, "parallel", 1 / 3.0, 0.085},
    {17, "perpendicular", 1 / 3.0, 0.085},
    {17, "order by magnitude", 1 / 3.0, 0.085},
    {17, "a wrong pair within 6 degrees", 0.145, 0.065},
    {17, "None of the above", 0.15, 0.065},
    // The asked quantity is one of six, three of them directions; three stories drawn alike.
    {18, "direction asked", 0.5, 0.09},
    {18, "the crash story", 1 / 3.0, 0.085},
    {18, "None of the above", 0.15, 0.065},
    {19, "direction asked", 0.5, 0.09},
    {19, "the crash story", 1 / 3.0, 0.085},
    {19, "None of the above", 0.15, 0.065},
};

std::vector<int> TypesInTable() {
  std::set<int> types;
  for (const ShareRow& r : kRows) types.insert(r.type);
  return {types.begin(), types.end()};
}

class VariantShares : public ::testing::TestWithParam<int> {};

}  // namespace

TEST_P(VariantShares, EachVariantComesAsOftenAsItIsDrawn) {
  const int type = GetParam();
  const std::vector<ProblemTranscript> problems = RunProblemsOnly(type, kProblems, 280000 + type);
  ASSERT_EQ(problems.size(), static_cast<size_t>(kProblems));
  const std::vector<ProblemVariant> variants = MeasuredVariants(type);
  for (const ShareRow& row : kRows) {
    if (row.type != type) continue;
    const auto variant = std::find_if(variants.begin(), variants.end(),
                                      [&row](const ProblemVariant& v) { return v.name == row.variant; });
    ASSERT_NE(variant, variants.end()) << "type " << type << " measures no \"" << row.variant << "\"";
    EXPECT_NEAR(VariantShare(*variant, problems), row.expected, row.tolerance)
        << "type " << type << ", " << row.variant;
  }
}

INSTANTIATE_TEST_SUITE_P(Types, VariantShares, ::testing::ValuesIn(TypesInTable()),
                         [](const auto& info) { return "type" + std::to_string(info.param); });

// The classifiers themselves, on problems whose variant is known from their text.
TEST(VariantShares, TellsTheVariantFromWhatTheProblemShows) {
  const auto holds = [](const ProblemTranscript& t, const std::string& name) {
    for (const ProblemVariant& v : MeasuredVariants(t.type))
      if (v.name == name) return v.holds(t);
    ADD_FAILURE() << "no variant " << name;
    return false;
  };
  ProblemTranscript sinesAngle;
  sinesAngle.type = 11;
  sinesAngle.panel = {"PROBLEM TYPE 11", "You are given the following information:", "",
                      "  c = 5", "", "  a = 7.2", "", "  \u2220C = 40\u00B0", "",
                      "What is \u2220A?"};
  sinesAngle.correct = "B";
  EXPECT_TRUE(holds(sinesAngle, "law of sines, an angle asked"));
  EXPECT_FALSE(holds(sinesAngle, "law of cosines, the angle asked"));
  EXPECT_FALSE(holds(sinesAngle, "None of the above"));

  ProblemTranscript cosinesSide = sinesAngle;
  cosinesSide.panel = {"PROBLEM TYPE 11", "  b = 4", "  a = 8", "  \u2220C = 8\u00B0", "What is c?"};
  cosinesSide.correct = "E";
  EXPECT_TRUE(holds(cosinesSide, "law of cosines, a side asked"));
  EXPECT_TRUE(holds(cosinesSide, "None of the above"));

  ProblemTranscript story;
  story.type = 12;
  story.panel = {"Plane 1 flies 5 miles to point A.  Plane 2 flies X miles to point B.",
                 "path makes an angle of 30 with its old path.  The planes are now on a head-on "
                 "collision course."};
  EXPECT_TRUE(holds(story, "law of sines, a side asked"));
  story.panel[1] = "path makes an angle of X with its old path.  The planes are now on a head-on "
                   "collision course.";
  EXPECT_TRUE(holds(story, "law of sines, an angle asked"));

  ProblemTranscript pairs;
  pairs.type = 17;
  pairs.panel = {"PROBLEM TYPE 17", "Assume that all vectors originate from the origin.", "",
                 "Which of the following pairs of vectors is parallel."};
  // B is 3 degrees off parallel, C and D far off; A is marked right and is not counted.
  pairs.boxes = {"(1,0) and (2,0)", "(1,0) and (10,.52)", "(1,0) and (1,1)", "(0,1) and (1,.5)",
                 "None of the above"};
  pairs.correct = "A";
  EXPECT_TRUE(holds(pairs, "parallel"));
  EXPECT_TRUE(holds(pairs, "a wrong pair within 6 degrees"));
  pairs.boxes[1] = "(1,0) and (10,1.1)";  // 6.3 degrees
  EXPECT_FALSE(holds(pairs, "a wrong pair within 6 degrees"));

  ProblemTranscript velocities;
  velocities.type = 19;
  velocities.panel = {"PROBLEM TYPE 19", "Two boats crash and stick together with no loss of "
                                         "momentum."};
  velocities.boxes = {" 26.934\u00B0 West of North", " 1.928\u00B0 East of South", "", ""};
  EXPECT_TRUE(holds(velocities, "direction asked"));
  EXPECT_TRUE(holds(velocities, "the crash story"));
  velocities.boxes[0] = " 2.254 Meters/Second";
  EXPECT_FALSE(holds(velocities, "direction asked"));
}
