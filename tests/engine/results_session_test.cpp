// The session list as "See Session Records" shows it.

#include <QApplication>

#include <gtest/gtest.h>

#include "engine/frmSessionResults.h"
#include "engine/package_data.h"
#include "engine/results_lines.h"
#include "engine/session_list.h"
#include "platform/cp1252.h"
#include "platform/wait.h"
#include "support/screenshot_folder.h"

using testing_support::ScreenshotFile;

namespace {

// Converts each list row back to CP1252 bytes, so the rows compare byte for byte with the strings
// SessionResultLine returns.
std::vector<std::string> ResultLines(const frmSessionResults& s) {
  std::vector<std::string> lines;
  for (int i = 0; i < s.lstSessionResults->count(); ++i)
    lines.push_back(QStringToCp1252(s.lstSessionResults->item(i)->text()));
  return lines;
}

class SessionResults : public ::testing::Test {
 protected:
  // Records are cleared before each test and again after the form is unloaded, so no record from
  // one test shows up in another.
  void SetUp() override {
    InitPackageData();
    ClearSessionRecords();
  }
  void TearDown() override {
    frmSessionResults::UnloadIfLoaded();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ClearSessionRecords();
  }
  // Appends the record and keeps gSessionRecordCount equal to the vector's size.
  static void Add(const std::string& record) {
    gSessionRecords.push_back(record);
    gSessionRecordCount = static_cast<int>(gSessionRecords.size());
  }
};

}  // namespace

TEST(SessionResultLine, PracticeAndTestRecords) {
  InitPackageData();
  const struct {
    const char* record;
    const char* line;
  } cases[] = {
      // kind 99, type 05, 4 attempted, 3 correct
      {"K70000030524990500400300" "2",
       "  05  Quadrants of Angles           4     3    75"},
      // a test: kind 98, type 00
      {"K71203030524980000300200" "7",
       "Test  Various problem types         3     2    66"},
      // a name too long for the field is cut at 32 characters
      {"K70000030524991201000700" "1",
       "  12  Word Probs: Law of Sines &   10     7    70"},
      {"K70000030524992699909900" "1",
       "  26  Bases                       999    99     9"},
      {"K70000030524990100100100" "1",
       "  01  Concepts / Definitions        1     1   100"},
  };
  // Every line is 49 characters: a type column (or "Test" for a test record), the name cut to 32
  // characters, then attempted, correct and the whole part of the percent. 3 of 4 gives 75, 2 of 3
  // gives 66, and 99 of 999 gives 9.
  for (const auto& c : cases) {
    EXPECT_EQ(SessionResultLine(c.record), c.line) << c.record;
    EXPECT_EQ(SessionResultLine(c.record).size(), 49u);
  }
}

TEST_F(SessionResults, ListsTheRunsRecordsInOrderOrSaysThereAreNone) {
  frmSessionResults& s = frmSessionResults::Get();
  EXPECT_DOUBLE_EQ(s.ScaleWidth(), 8610);
  // With no records the list holds the single row "There are no records". After two Adds it lists
  // them in the order added, and the second call replaces the earlier row instead of appending to
  // it.
  s.ListSessionRecords();
  EXPECT_EQ(ResultLines(s), std::vector<std::string>{"There are no records"});

  Add("K70000030524990500400300" "2");
  Add("K70000030524980000300200" "7");
  s.ListSessionRecords();
  EXPECT_EQ(ResultLines(s), (std::vector<std::string>{
                          "  05  Quadrants of Angles           4     3    75",
                          "Test  Various problem types         3     2    66"}));
}

// Run on purpose (--gtest_also_run_disabled_tests) to look at the list.
TEST_F(SessionResults, DISABLED_Screenshot) {
  Add("K70000030524990500400300" "2");
  Add("K70000030524981200300200" "7");
  Add("K70000030524991201000700" "1");
  frmSessionResults& s = frmSessionResults::Get();
  s.SetCaption("Lumareth");
  // The window is shown and its events are worked off before grab, so the saved image holds the
  // laid-out list.
  s.Show();
  s.ListSessionRecords();
  vb::DoEvents();
  EXPECT_TRUE(s.grab().save(ScreenshotFile("session_results.png")));
}
