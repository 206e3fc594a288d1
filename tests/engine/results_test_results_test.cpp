// The test results: page 1 (problem by problem, with the summary) and page 2 (the analysis by
// skill category), read from a fixed answer log.

#include <QApplication>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <sstream>
#include <tuple>
#include <vector>

#include "engine/contract.h"
#include "engine/frmTestResults.h"
#include "engine/package_data.h"
#include "engine/results_lines.h"
#include "engine/test_mode.h"
#include "platform/cp1252.h"
#include "platform/wait.h"
#include "support/screenshot_folder.h"

using testing_support::ScreenshotFile;

namespace {

// One logged answer: the student's choice, the right choice, and the problem type as text.
struct Answer {
  std::string student, correct, type;
};

class TestResults : public ::testing::Test {
 protected:
  void SetUp() override { InitPackageData(); }
  // Unloading, flushing deferred deletes and emptying the log and the problem count leave the next
  // test with no results form.
  void TearDown() override {
    frmTestResults::UnloadIfLoaded();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ClearTestAnswerLog();
    gTestProblemCount = 0;
  }

  // Replaces the answer log with exactly these answers and sets gTestProblemCount to their number
  // before filling page 1, so each result reflects only this call's answers.
  frmTestResults& ResultsOf(const std::vector<Answer>& answers) {
    ClearTestAnswerLog();
    for (const Answer& a : answers) AppendTestAnswer(a.student, a.correct, a.type);
    gTestProblemCount = static_cast<int>(answers.size());
    frmTestResults& r = frmTestResults::Get();
    r.FillProblemPage();
    return r;
  }

  static std::vector<std::string> ListLines(const frmTestResults& r) {
    std::vector<std::string> lines;
    for (int i = 0; i < r.List1->count(); ++i)
      lines.push_back(QStringToCp1252(r.List1->item(i)->text()));
    return lines;
  }

  // The texts printed in a box with their positions.
  static std::vector<std::tuple<double, double, std::string>> Printed(const vb::PictureBox* box) {
    std::vector<std::tuple<double, double, std::string>> out;
    for (const vb::DrawOp& op : box->DrawLog())
      if (op.kind == vb::DrawOp::Kind::Text) out.emplace_back(op.x1, op.y1, op.text);
    return out;
  }
  // The items of category row c (1..6) of page 2, as (x, text).
  static std::vector<std::pair<double, std::string>> SkillRow(const frmTestResults& r, int c) {
    std::vector<std::pair<double, std::string>> row;
    for (const auto& [x, y, text] : Printed(r.picSkillResults))
      if (y == (c - 1) * 325 + 40) row.emplace_back(x, text);
    return row;
  }
};

}  // namespace

TEST_F(TestResults, PageOneListsEveryProblemAndSumsUp) {
  frmTestResults& r = ResultsOf({{"B", "B", "5"}, {"C", "D", "17"}, {"A", "A", "12"}});
  EXPECT_EQ(r.windowTitle(), "Lumareth");
  // Each page-1 line is 60 characters: number, type, the name cut to fit, the student's choice,
  // the right choice, then yes or no.
  EXPECT_EQ(ListLines(r), (std::vector<std::string>{
                              "   1     5    Quadrants of Angles            B     B     yes",
                              "   2    17    Vector Applications            C     D      no",
                              "   3    12    Word Probs: Law of Sines & C   A     A     yes",
                          }));
  for (const std::string& line : ListLines(r)) EXPECT_EQ(line.size(), 60u);
  // The summary prints three lines at y -0.6, 0.8 and 2 in the box's scale. 2 of 3 appears here as
  // 67, rounded, while page 2 shows the same ratio as 66.
  EXPECT_EQ(Printed(r.picSummary),
            (std::vector<std::tuple<double, double, std::string>>{
                {0, -0.6, " Number of problems:   3"},
                {0, 0.8, " Number correct:       2"},
                {0, 2, " Percent correct:     67"}}));
  EXPECT_EQ(gTestAttempted, 3);
  EXPECT_EQ(gTestCorrect, 2);
  // isVisibleTo(&r) judges visibility against the form, so it works although the form is never
  // shown.
  EXPECT_TRUE(r.cmdProceed->isVisibleTo(&r));
  EXPECT_FALSE(r.cmdShowAgain->isVisibleTo(&r));

  // Filled again (as when the window is activated again): the same lines, not twice as many.
  r.FillProblemPage();
  EXPECT_EQ(ListLines(r).size(), 3u);
  EXPECT_EQ(Printed(r.picSummary).size(), 3u);
}

TEST(SummaryPercent, NearestWholePercentHalvesUpAsTheSinglePrecisionFormulaGivesForAnyTest) {
  EXPECT_EQ(SummaryPercent(1, 8), 13);
  EXPECT_EQ(SummaryPercent(2, 3), 67);
  EXPECT_EQ(SummaryPercent(0, 1), 0);
  EXPECT_EQ(SummaryPercent(1, 27), 4);
  EXPECT_EQ(SummaryPercent(27, 27), 100);
  // For every count of correct answers in tests of 1 to 27 problems, the result must be the ratio
  // narrowed to float, times 100, plus 0.5, floored. 1 of 8 gives 12.5 and therefore 13.
  for (int n = 1; n <= 27; ++n)
    for (int c = 0; c <= n; ++c) {
      const float p = static_cast<float>(static_cast<double>(c) / n);
      EXPECT_EQ(SummaryPercent(c, n), static_cast<int>(std::floor(p * 100 + 0.5))) << c << "/" << n;
    }
}

TEST_F(TestResults, PageTwoCountsEachProblemInEveryCategoryOfItsType) {
  frmTestResults& r = ResultsOf({{"B", "B", "5"}, {"C", "D", "17"}, {"A", "A", "12"},
                                 {"D", "D", "18"}, {"E", "E", "26"}});
  // Proceed switches to page 2: the list and Proceed are hidden, Show Again and the skill box are
  // shown, and every answer is counted into each category its type belongs to.
  r.cmdProceed_Click();
  EXPECT_FALSE(r.cmdProceed->isVisibleTo(&r));
  EXPECT_FALSE(r.List1->isVisibleTo(&r));
  EXPECT_TRUE(r.cmdShowAgain->isVisibleTo(&r));
  EXPECT_TRUE(r.picSkillResults->isVisibleTo(&r));

  // Types: 5 -> 1; 17 -> 4, 6; 12 -> 2, 6; 18 -> 1, 4; 26 -> 5 only.
  const int attempted[] = {0, 2, 1, 0, 2, 1, 2};
  const int correct[] = {0, 2, 1, 0, 1, 1, 1};
  for (int c = 1; c <= 6; ++c) {
    EXPECT_EQ(r.SkillStats(c, 1), attempted[c]) << c;
    EXPECT_EQ(r.SkillStats(c, 2), correct[c]) << c;
  }
  using Row = std::vector<std::pair<double, std::string>>;
  // The count columns stand at fixed x. The percent's x depends on its width: three digits at
  // 7600, two at 7715, one at 7820. A category with nothing attempted shows "----" at 7700 instead
  // of a percent.
  EXPECT_EQ(SkillRow(r, 1), (Row{{95, "Elementary Trigonometry"}, {5025, "2"}, {6750, "2"},
                                 {7600, "100"}}));
  EXPECT_EQ(SkillRow(r, 3), (Row{{95, "Algebraic Skills"}, {5025, "0"}, {6750, "0"},
                                 {7700, "----"}}));
  EXPECT_EQ(SkillRow(r, 4), (Row{{95, "Vectors, Complex Nos., Exponents"}, {5025, "2"},
                                 {6750, "1"}, {7715, "50"}}));
  EXPECT_EQ(SkillRow(r, 5), (Row{{95, "Miscellaneous Topics"}, {5025, "1"}, {6750, "1"},
                                 {7600, "100"}}));
  EXPECT_EQ(SkillRow(r, 6), (Row{{95, "Reading Comprehension"}, {5025, "2"}, {6750, "1"},
                                 {7715, "50"}}));

  const auto legend = Printed(r.picSkillSummary);
  ASSERT_EQ(legend.size(), 6u);
  EXPECT_EQ(std::get<1>(legend[0]), 70);
  EXPECT_EQ(std::get<0>(legend[5]), 0);
  // Each legend line ends in "Prob. Types " followed by a comma-separated list, the form the next
  // test parses.
  EXPECT_EQ(std::get<2>(legend[2]),
            " Algebraic Skills...............................................Prob. Types "
            "3,7,9,13,14,15");
}

// The legend line of a category names exactly the types that count toward it: a one-problem test
// of each type counts in the categories whose lines name that type, and in no other.
TEST_F(TestResults, TheLegendNamesExactlyTheTypesEachCategoryCounts) {
  // named[c] collects the type numbers printed on legend line c; index 0 stays empty.
  std::array<std::set<int>, 7> named;  // categories 1..6
  {
    frmTestResults& r = ResultsOf({{"A", "A", "1"}});
    r.cmdProceed_Click();
    const auto legend = Printed(r.picSkillSummary);
    ASSERT_EQ(legend.size(), 6u);
    for (int c = 1; c <= 6; ++c) {
      const std::string& line = std::get<2>(legend[c - 1]);
      const std::size_t at = line.find("Prob. Types ");
      ASSERT_NE(at, std::string::npos) << line;
      // at + 12 skips the 12 characters of "Prob. Types ", so the stream starts at the first
      // number.
      std::istringstream list(line.substr(at + 12));
      for (std::string type; std::getline(list, type, ',');) named[c].insert(std::stoi(type));
    }
  }
  EXPECT_EQ(named[3], (std::set<int>{3, 7, 9, 13, 14, 15})) << "type 26 counts under Miscellaneous Topics only";
  // A one-problem test of each type from 1 to 27 must count in exactly the categories whose legend
  // line names that type, and in at least one category.
  for (int t = 1; t <= 27; ++t) {
    frmTestResults& r = ResultsOf({{"A", "A", std::to_string(t)}});
    r.cmdProceed_Click();
    int counted = 0;
    for (int c = 1; c <= 6; ++c) {
      counted += r.SkillStats(c, 1);
      EXPECT_EQ(r.SkillStats(c, 1) == 1, named[c].count(t) == 1) << "type " << t << ", category " << c;
    }
    EXPECT_GE(counted, 1) << "type " << t << " counts somewhere";
  }
}

// Exactly the whole part of 100 x correct / attempted, and the places of one, two and three digits.
TEST_F(TestResults, PageTwoPercentagesAreExactWholeParts) {
  const struct {
    int problems, right;
    const char* percent;
    double x;
    const char* problemsText;
    double problemsX;
  } cases[] = {
      {10, 7, "70", 7715, "10", 5000}, {25, 1, "4", 7820, "25", 5000},
      {3, 2, "66", 7715, "3", 5025},   {7, 0, "0", 7820, "7", 5025},
      {29, 29, "100", 7600, "29", 5000}, {100, 57, "57", 7715, "100", 5000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.right << " of " << c.problems);
    std::vector<Answer> answers;
    // Type 10 counts in category 2, the row read below. The first "right" answers match and the
    // rest do not, so 2 of 3 shows 66, the whole part of 66.67.
    for (int k = 1; k <= c.problems; ++k) answers.push_back({k <= c.right ? "A" : "B", "A", "10"});
    frmTestResults& r = ResultsOf(answers);
    r.cmdProceed_Click();
    const auto row = SkillRow(r, 2);
    ASSERT_EQ(row.size(), 4u);
    EXPECT_EQ(row[1], std::make_pair(c.problemsX, std::string(c.problemsText)));
    EXPECT_EQ(row[3], std::make_pair(c.x, std::string(c.percent)));
    // Unloaded each round, so the next round's Get loads a new form.
    r.Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(TestResults, EachWayOutUnloadsAndSaysWhetherToShowTheResultsAgain) {
  const struct {
    const char* way;
    int expected;
  } cases[] = {{"show again", 1}, {"main menu", 0}, {"close box", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.way);
    // The flag is seeded opposite to the expected value, so every way out has to write it.
    gShowResultsAgain = 1 - c.expected;
    frmTestResults& r = ResultsOf({{"A", "A", "1"}});
    r.cmdProceed_Click();
    const std::string way = c.way;
    if (way == "show again") r.cmdShowAgain_Click();
    else if (way == "main menu") r.cmdMainMenu_Click();
    else r.close();
    EXPECT_FALSE(frmTestResults::Loaded());
    EXPECT_EQ(gShowResultsAgain, c.expected);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // The close box on page 1 as well.
  gShowResultsAgain = 1;
  // Closing from page 1 also unloads the form and clears the flag.
  ResultsOf({{"A", "B", "1"}}).close();
  EXPECT_FALSE(frmTestResults::Loaded());
  EXPECT_EQ(gShowResultsAgain, 0);
}

// Run on purpose (--gtest_also_run_disabled_tests) to look at both pages.
TEST_F(TestResults, DISABLED_Screenshots) {
  // Eight answers of mixed types, some right and some wrong, so that both pages have content to
  // grab.
  frmTestResults& r = ResultsOf({{"B", "B", "5"}, {"C", "D", "17"}, {"A", "A", "12"},
                                 {"D", "D", "18"}, {"E", "A", "26"}, {"B", "B", "1"},
                                 {"A", "A", "22"}, {"C", "C", "9"}});
  r.Show();
  vb::DoEvents();
  EXPECT_TRUE(r.grab().save(ScreenshotFile("test_results_page1.png")));
  r.cmdProceed_Click();
  vb::DoEvents();
  EXPECT_TRUE(r.grab().save(ScreenshotFile("test_results_page2.png")));
}
