// How often problem types 1, 23, 24 and 27 show each of their variants, measured on a few thousand
// seeded problems of each and read back from what the screen showed, against the shares their
// draws give. A mend that refuses drawn problems unevenly makes some variant rare; the tolerances
// (four standard deviations or more) let another seed or another order of draws pass, not that.
// Each type prints one line of its measured shares.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "problems/cycle/transcript.h"
#include "support/quick_transcript.h"

using namespace testing_support;

namespace {

using Classifier = std::function<bool(const ProblemTranscript&)>;

struct ShareRow {
  int type;
  std::string variant;
  double expected;
  double tolerance;
  Classifier is;
};

bool PanelMatches(const ProblemTranscript& t, const std::regex& pattern) {
  for (const std::string& line : t.panel)
    if (std::regex_search(line, pattern)) return true;
  return false;
}

Classifier Marked(const std::string& letter) {
  return [letter](const ProblemTranscript& t) { return t.correct == letter; };
}

// ---- types 24 and 27: one series, arithmetic or geometric; three facts or the means ----------

bool Geometric(const ProblemTranscript& t) { return PanelMatches(t, std::regex("geometric")); }

// The number of means asked for ("Find 3 arithmetic means", "In 4 years, he will buy"), 0 for a
// fact problem.
int MeanCount(const ProblemTranscript& t) {
  static const std::regex find("Find (\\d+) \\w+ means? between");
  static const std::regex story("In (\\d+) years, he will buy");
  for (const std::string& line : t.panel) {
    std::smatch m;
    if (std::regex_search(line, m, find)) return std::stoi(m[1]);
    if (std::regex_search(line, m, story)) return std::stoi(m[1]) - 1;
  }
  return 0;
}

Classifier Means(bool geometric, int count) {
  return [=](const ProblemTranscript& t) { return Geometric(t) == geometric && MeanCount(t) == count; };
}

// A fact problem of that series whose "X" stands where the pattern finds it, in either wording.
Classifier Asked(bool geometric, const std::string& numerical, const std::string& story) {
  const std::regex pattern(numerical + "|" + story);
  return [=](const ProblemTranscript& t) {
    return Geometric(t) == geometric && MeanCount(t) == 0 && PanelMatches(t, pattern);
  };
}

// The shares the draws give: geometric or arithmetic one half each; a means problem 0.3, with
// 1 to 7 means alike; "None of the above" 0.2. A fact problem (0.7) asks, of its three facts drawn
// from five kinds and the difference or ratio added to a sum, for a term number or value (0.25
// each), d or r (0.3), or the first or last summed term number or the sum (0.066, 0.068, 0.066).
// A geometric problem never states a sum (its worked equation would not fit), so its facts are
// terms and r only: a term number or value 0.375 each, r 0.25.
void AddSeriesRows(int type, std::vector<ShareRow>& rows) {
  const double perHalf = 0.35;  // fact problems of one series kind
  rows.push_back({type, "geometric", 0.5, 0.04, Geometric});
  rows.push_back({type, "means", 0.3, 0.04, [](const ProblemTranscript& t) { return MeanCount(t) > 0; }});
  rows.push_back({type, "None of the above", 0.2, 0.035, Marked("E")});
  for (const bool geometric : {false, true}) {
    const std::string kind = geometric ? "geometric" : "arithmetic";
    for (int k = 1; k <= 7; ++k)
      rows.push_back({type, kind + " means k=" + std::to_string(k), 0.5 * 0.3 / 7, 0.011, Means(geometric, k)});
  }
  rows.push_back({type, "arithmetic term number", perHalf * 0.25, 0.025, Asked(false, "Term #X", "in year X")});
  rows.push_back({type, "arithmetic term", perHalf * 0.25, 0.025, Asked(false, "Term #\\d+ = X", "He bought X")});
  rows.push_back({type, "arithmetic d", perHalf * 0.3, 0.025, Asked(false, "difference = X", "by X ")});
  rows.push_back({type, "arithmetic first summed", perHalf * 0.066, 0.012, Asked(false, "terms X through", "From year X")});
  rows.push_back({type, "arithmetic sum", perHalf * 0.068, 0.012, Asked(false, " is X\\.", ", \\w+ bought X ")});
  rows.push_back({type, "arithmetic last summed", perHalf * 0.066, 0.012, Asked(false, "through X", "to year X")});
  rows.push_back({type, "geometric term number", perHalf * 0.375, 0.03, Asked(true, "Term #X", "in year X")});
  rows.push_back({type, "geometric term", perHalf * 0.375, 0.03, Asked(true, "Term #\\d+ = X", "He bought X")});
  rows.push_back({type, "geometric r", perHalf * 0.25, 0.025, Asked(true, "ratio = X", "buys X times")});
}

// ---- type 23: a probability, and "None of the above" right in 0.15 ----------------------------

bool ABoxOutsideZeroToOne(const ProblemTranscript& t) {
  for (size_t i = 0; i < 4 && i < t.boxes.size(); ++i) {
    const double value = std::stod(t.boxes[i]);
    if (value < 0 || value > 1) return true;
  }
  return false;
}

std::vector<ShareRow> ShareTable() {
  std::vector<ShareRow> rows = {
      // Type 1: the right TERM stands in box A, B, C or D alike.
      {1, "A right", 0.25, 0.04, Marked("A")},
      {1, "B right", 0.25, 0.04, Marked("B")},
      {1, "C right", 0.25, 0.04, Marked("C")},
      {1, "D right", 0.25, 0.04, Marked("D")},
      {23, "None of the above", 0.15, 0.03, Marked("E")},
      {23, "a box outside 0..1", 0, 0, ABoxOutsideZeroToOne},
  };
  AddSeriesRows(24, rows);
  AddSeriesRows(27, rows);
  return rows;
}

struct SeededRun {
  int type;
  int count;
  uint32_t seed;
};

class TopicVariantShares : public ::testing::TestWithParam<SeededRun> {};

}  // namespace

TEST_P(TopicVariantShares, EachVariantComesAsOftenAsDrawn) {
  const SeededRun run = GetParam();
  const std::vector<ProblemTranscript> problems = RunProblemsOnly(run.type, run.count, run.seed);
  ASSERT_EQ(problems.size(), static_cast<size_t>(run.count));
  std::string line = "type " + std::to_string(run.type) + " shares of " + std::to_string(run.count) + ":";
  for (const ShareRow& row : ShareTable()) {
    if (row.type != run.type) continue;
    int hits = 0;
    for (const ProblemTranscript& t : problems) hits += row.is(t);
    const double share = static_cast<double>(hits) / run.count;
    char measured[96];
    std::snprintf(measured, sizeof measured, " %s %.3f (%.3f);", row.variant.c_str(), share, row.expected);
    line += measured;
    EXPECT_NEAR(share, row.expected, row.tolerance) << "type " << row.type << ", " << row.variant;
  }
  std::printf("%s\n", line.c_str());
}

INSTANTIATE_TEST_SUITE_P(Types, TopicVariantShares,
                         ::testing::Values(SeededRun{1, 2000, 101}, SeededRun{23, 3000, 2323}, SeededRun{24, 4000, 2424},
                                           SeededRun{27, 4000, 2727}),
                         [](const ::testing::TestParamInfo<SeededRun>& info) {
                           return "Type" + std::to_string(info.param.type);
                         });
