// Every problem type draws its variants in the proportions its draws give them, also where a
// problem is refused and drawn again before it is shown. The shares are measured over seeded
// problems, each variant told from what the problem shows (problems/cycle/variant_shares.h; add a
// type's variants there, its run and its rows here). A tolerance is about four standard deviations
// of the share over the type's problems or more, so a row fails only when the mix has moved, not
// for another seed or another order of draws. Each type prints its line of measured shares.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "problems/cycle/variant_shares.h"
#include "support/quick_transcript.h"

using namespace testing_support;

namespace {

// How many seeded problems a type is measured on: rows with small shares need more.
struct TypeRun {
  int type;
  int problems;
  uint32_t seed;
};

const TypeRun kRuns[] = {
    {1, 2000, 101},     {11, 500, 280011}, {12, 500, 280012},  {17, 500, 280017}, {18, 500, 280018},
    {19, 500, 280019}, {23, 3000, 2323},  {24, 4000, 2424},    {27, 4000, 2727},
};

struct ShareRow {
  int type;
  std::string variant;  // a name from MeasuredVariants(type)
  double expected;      // the share the draws give it
  double tolerance;
};

// The shares the draws give a series problem: geometric or arithmetic one half each; a means
// problem 0.3, with 1 to 7 means alike; "None of the above" 0.2. A fact problem (0.7) asks, of its
// three facts drawn from five kinds and the difference or ratio added to a sum, for a term number
// or value (0.25 each), d or r (0.3), or the first or last summed term number or the sum (0.066,
// 0.068, 0.066). A geometric problem never states a sum (its worked equation would not fit), so
// its facts are terms and r only: a term number or value 0.375 each, r 0.25.
void AddSeriesRows(int type, std::vector<ShareRow>& rows) {
  const double perHalf = 0.35;  // fact problems of one series kind
  rows.push_back({type, "geometric", 0.5, 0.04});
  rows.push_back({type, "means", 0.3, 0.04});
  rows.push_back({type, "None of the above", 0.2, 0.035});
  for (const std::string kind : {"arithmetic", "geometric"})
    for (int k = 1; k <= 7; ++k) rows.push_back({type, kind + " means k=" + std::to_string(k), 0.5 * 0.3 / 7, 0.011});
  rows.push_back({type, "arithmetic term number", perHalf * 0.25, 0.025});
  rows.push_back({type, "arithmetic term", perHalf * 0.25, 0.025});
  rows.push_back({type, "arithmetic d", perHalf * 0.3, 0.025});
  rows.push_back({type, "arithmetic first summed", perHalf * 0.066, 0.012});
  rows.push_back({type, "arithmetic sum", perHalf * 0.068, 0.012});
  rows.push_back({type, "arithmetic last summed", perHalf * 0.066, 0.012});
  rows.push_back({type, "geometric term number", perHalf * 0.375, 0.03});
  rows.push_back({type, "geometric term", perHalf * 0.375, 0.03});
  rows.push_back({type, "geometric r", perHalf * 0.25, 0.025});
}

std::vector<ShareRow> ShareTable() {
  std::vector<ShareRow> rows = {
      // The right term stands in box A, B, C or D alike.
      {1, "A right", 0.25, 0.04},
      {1, "B right", 0.25, 0.04},
      {1, "C right", 0.25, 0.04},
      {1, "D right", 0.25, 0.04},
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
      // A probability, with "None of the above" right in 0.15 and the moved value still one.
      {23, "None of the above", 0.15, 0.03},
      {23, "a box outside 0..1", 0, 0},
  };
  AddSeriesRows(24, rows);
  AddSeriesRows(27, rows);
  return rows;
}

class VariantShares : public ::testing::TestWithParam<TypeRun> {};

}  // namespace

TEST_P(VariantShares, EachVariantComesAsOftenAsItIsDrawn) {
  const TypeRun run = GetParam();
  const std::vector<ProblemTranscript> problems = RunProblemsOnly(run.type, run.problems, run.seed);
  ASSERT_EQ(problems.size(), static_cast<size_t>(run.problems));
  std::printf("%s\n", VariantSharesLine(run.type, problems).c_str());

  const std::vector<ProblemVariant> variants = MeasuredVariants(run.type);
  const std::vector<ShareRow> table = ShareTable();
  for (const ProblemVariant& v : variants) {
    EXPECT_TRUE(std::any_of(table.begin(), table.end(),
                            [&](const ShareRow& row) { return row.type == run.type && row.variant == v.name; }))
        << "type " << run.type << " has no row for \"" << v.name << "\"";
  }
  for (const ShareRow& row : table) {
    if (row.type != run.type) continue;
    const auto variant = std::find_if(variants.begin(), variants.end(),
                                      [&row](const ProblemVariant& v) { return v.name == row.variant; });
    ASSERT_NE(variant, variants.end()) << "type " << run.type << " measures no \"" << row.variant << "\"";
    EXPECT_NEAR(VariantShare(*variant, problems), row.expected, row.tolerance)
        << "type " << run.type << ", " << row.variant;
  }
}

INSTANTIATE_TEST_SUITE_P(Types, VariantShares, ::testing::ValuesIn(kRuns),
                         [](const auto& info) { return "type" + std::to_string(info.param.type); });

// Every type of the table is measured, and measured once.
TEST(VariantShares, EveryTypeInTheTableHasOneRun) {
  for (const ShareRow& row : ShareTable()) {
    EXPECT_EQ(std::count_if(std::begin(kRuns), std::end(kRuns), [&](const TypeRun& r) { return r.type == row.type; }), 1)
        << "type " << row.type;
  }
}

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

  ProblemTranscript coins;
  coins.type = 23;
  coins.boxes = {"0.03125", "0.96875", "0.5", "1", "None of the above"};
  coins.correct = "C";
  EXPECT_FALSE(holds(coins, "a box outside 0..1"));
  coins.boxes[3] = "1.00001";
  EXPECT_TRUE(holds(coins, "a box outside 0..1"));

  ProblemTranscript means;
  means.type = 24;
  means.panel = {"PROBLEM TYPE 24", "Find 3 geometric means between\n2 and 32."};
  EXPECT_TRUE(holds(means, "geometric means k=3"));
  EXPECT_TRUE(holds(means, "means"));
  EXPECT_FALSE(holds(means, "geometric term"));
  means.type = 27;
  means.panel = {"PROBLEM TYPE 27",
                 "Mike buys marbles each year.  The number bought each year follows an arithmetic sequence.", "",
                 "This year Mike bought 5 marbles.", "", "In 4 years, he will buy 21 marbles.", "",
                 "How many marbles will he buy in each of the intervening years, respectively?"};
  EXPECT_TRUE(holds(means, "arithmetic means k=3"));
  EXPECT_FALSE(holds(means, "geometric"));

  // Type 27 facts: where "X" stands tells what is asked.
  ProblemTranscript facts;
  facts.type = 27;
  const auto asked = [&](const std::string& sentence) {
    facts.panel = {"PROBLEM TYPE 27",
                   "Toby buys hats each year.  The number bought each year follows an arithmetic sequence.", "",
                   sentence, "", "What is X?"};
    std::string found;
    for (const ProblemVariant& v : MeasuredVariants(27))
      if (v.name.rfind("arithmetic ", 0) == 0 && v.holds(facts)) found += (found.empty() ? "" : "; ") + v.name;
    return found;
  };
  EXPECT_EQ(asked("He bought X hats in year 8."), "arithmetic term");
  EXPECT_EQ(asked("He bought 27 hats in year X."), "arithmetic term number");
  EXPECT_EQ(asked("Toby increases his stash of hats by X hats a year."), "arithmetic d");
  EXPECT_EQ(asked("From year X to year 7, Toby bought 102 hats."), "arithmetic first summed");
  EXPECT_EQ(asked("From year 2 to year X, Toby bought 102 hats."), "arithmetic last summed");
  EXPECT_EQ(asked("From year 2 to year 7, Toby bought X hats."), "arithmetic sum");
  facts.type = 24;
  facts.panel = {"PROBLEM TYPE 24", "You are given a geometric sequence.", "", "Term #3 = X.",
                 "The common ratio = 2.", "Term #X = 32.", "", "What is X?"};
  EXPECT_TRUE(holds(facts, "geometric term"));
  EXPECT_TRUE(holds(facts, "geometric term number"));
  EXPECT_FALSE(holds(facts, "geometric r"));
  facts.panel[4] = "The common ratio = X.";
  EXPECT_TRUE(holds(facts, "geometric r"));
}
