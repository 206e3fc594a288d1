#include "records/record_lines.h"

#include <gtest/gtest.h>

#include "records/lesson_titles.h"
#include "support/records_fixture.h"

using namespace testing_support;

namespace {

class LessonTitlesTest : public RecordsScreensTest {};

TEST_F(LessonTitlesTest, TitlesFollowTheRecordsProductKindAndProblemType) {
  EXPECT_EQ(GetLessonTitle("K7", "99", "02"), "") << "the table is empty until it is loaded";
  LoadLessonTitles();
  LoadLessonTitles();  // filling it again changes nothing
  const struct {
    const char *code, *kind, *lesson, *title;
  } cases[] = {
      {"K7", "99", "01", "Concepts / definitions"},
      {"K7", "99", "02", "Right triangle trigonometry"},
      {"K7", "99", "08", "Trigonometric graphs I"},
      // From type 9 on the lessons run ahead of the problem types.
      {"K7", "99", "09", "Elementary identities III"},
      {"K7", "99", "12", "Word probs: Law of sines & cosines"},
      {"K7", "99", "13", "Identities: Angle add & sub"},
      {"K7", "99", "15", "Comprehensive identities I"},
      {"K7", "99", "21", "Exponents/logs - properties I"},
      {"K7", "99", "22", "Permutations and combinations"},
      {"K7", "99", "26", "Bases"},
      {"K7", "99", "27", "Word problems: Series"},
      // Numbers that are no problem type of the program: above the last type, the lesson of that
      // number.
      {"K7", "99", "00", ""},
      {"K7", "99", "28", "Series: Numerical"},
      {"K7", "99", "33", "Word problems: Series"},
      {"K7", "99", "34", ""},
      {"K7", "99", "46", ""},
      {"K7", "99", "47", ""},
      {"K7", "99", "99", ""},
      {"K7", "99", "ab", ""},
      // Tests, whatever the lesson field holds.
      {"K7", "98", "00", "Test...various prob types"},
      {"K7", "98", "05", "Test...various prob types"},
      // Other products of the series.
      {"K3", "99", "02", ""},
      // Another product whose code ends in 7 holds its own lesson numbers, not this program's
      // problem types: its titles are those of the table's row 7 by the number.
      {"M7", "99", "09", "Angular motion"},
      {"M7", "99", "27", "Probability"},
      {"M7", "99", "30", "Binomial theorem"},
      {"KX", "99", "02", ""},
      {"K3", "98", "00", "Test...various prob types"},
      {"K8", "99", "02", ""},
      {"K9", "98", "00", "Test...various prob types"},
      {"C7", "99", "02", ""},
      {"C7", "98", "00", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GetLessonTitle(c.code, c.kind, c.lesson), c.title)
        << c.code << " " << c.kind << " " << c.lesson;
}

TEST(RecordLinesTest, PercentAndGrade) {
  const struct {
    int attempted, correct, percent;
    const char* grade;
  } cases[] = {
      {8, 1, 13, "D"},  // halves round up
      {3, 2, 67, " "},   {4, 4, 100, " "}, {0, 0, 100, " "}, {0, 3, 100, " "},
      {10, 9, 90, "A"},  {10, 8, 80, "B"}, {10, 7, 70, "C"}, {100, 69, 69, "D"},
      {5, 0, 0, "D"},    {200, 179, 90, "A"},
  };
  for (const auto& c : cases) {
    const int percent = PercentCorrect(c.attempted, c.correct);
    EXPECT_EQ(percent, c.percent) << c.correct << " of " << c.attempted;
    EXPECT_EQ(GradeLetter(c.attempted, percent), c.grade) << c.correct << " of " << c.attempted;
  }
}

std::string Named(const std::string& name, int attempted, int correct,
                  const std::string& mmddyy = "050313", int kind = 99, int type = 2) {
  return MakeNamedRecord(SessionRecordOf("K7", 4, mmddyy, kind, type, attempted, correct, 12),
                         name);
}

TEST(RecordLinesTest, TheNamedRecordPutsNameAndDateFirst) {
  const std::string named = Named("Ann Baker", 20, 17);
  EXPECT_EQ(named, "Ann Baker            130503K79902020017012");
  EXPECT_EQ(named.size(), 42u);
  EXPECT_EQ(MakeNamedRecord(SessionRecordOf("K7", 4, "050313", 99, 2, 1, 1), ""),
            std::string(21, ' ') + "130503K79902001001005");
}

TEST_F(LessonTitlesTest, SortKeys) {
  LoadLessonTitles();
  const std::string name = "Ann Baker            ";
  const struct {
    int attempted, correct, sortBy;
    std::string key;
  } cases[] = {
      {20, 17, 1, name + "130503"},
      {20, 17, 3, "130503" + name},
      {20, 17, 4, "Right triangle trigonometry" + name + "130503"},
      {20, 1, 2, "  5" + name + "130503"},
      {20, 0, 2, "   " + name + "130503"},
      {100, 29, 2, " 28" + name + "130503"},  // 0.29 x 100 falls just short of 29
      {3, 2, 2, " 66" + name + "130503"},
      {4, 4, 2, "100" + name + "130503"},
      {0, 0, 2, "   " + name + "130503"},
      {0, 3, 2, "   " + name + "130503"},  // nothing attempted: no percent to sort by
      // Another program's counts: more correct than attempted.
      {10, 12, 2, "120" + name + "130503"},
      {10, 99, 2, "990" + name + "130503"},
      // A percent of four or five digits sorts above every one of three, by its value.
      {9, 100, 2, ":01111" + name + "130503"},
      {1, 999, 2, ":99900" + name + "130503"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RecordSortKey(Named("Ann Baker", c.attempted, c.correct), c.sortBy), c.key)
        << c.correct << " of " << c.attempted << " by " << c.sortBy;
  // Keys in the order of their percents, names aside.
  const auto key = [](const char* who, int attempted, int correct) {
    return RecordSortKey(Named(who, attempted, correct), 2);
  };
  EXPECT_LT(key("Zed", 10, 99), key("Abe", 1, 10));    // 990 below 1,000
  EXPECT_LT(key("Zed", 1, 10), key("Abe", 1, 11));     // 1,000 below 1,100
  EXPECT_LT(key("Zed", 9, 100), key("Abe", 1, 999));   // 1,111 below 99,900
  EXPECT_EQ(RecordSortKey(Named("Ann Baker", 1, 1, "010299", 98, 0), 4),
            "Test...various prob types" + name + "990102");
}

TEST_F(LessonTitlesTest, ScreenAndPrintedLines) {
  LoadLessonTitles();
  const std::string named = Named("Alexandra Montgomery!", 100, 29, "121412", 99, 12);
  //                                 name (18)         date   title (22)             att  cor  pct  g  min
  EXPECT_EQ(FormatRecordLine(named), "Alexandra Montgome121412 Word probs: Law of sin 100  29   29   D  12   ");
  EXPECT_EQ(PrintedRecordLine(named), "Alexandra Montgomery! 121412 Word probs: Law of sin100 29  29  D  12  ");
  EXPECT_EQ(FormatRecordLine(named).size(), 71u);
  EXPECT_EQ(PrintedRecordLine(named).size(), 70u);

  const std::string test = Named("Zoe", 4, 4, "010213", 98, 0);
  EXPECT_EQ(FormatRecordLine(test),
            "Zoe               010213 Test...various prob ty 4    4    100     12   ");
  EXPECT_EQ(PrintedRecordLine(Named("Zoe", 0, 0, "010213", 99, 0)),
            "Zoe                   010213                       0   0   100    12  ");
}

}  // namespace
