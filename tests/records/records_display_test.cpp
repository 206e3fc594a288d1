#include "records/records_display.h"

#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "records/frmDisplay.h"
#include "records/lesson_titles.h"
#include "records/record_lines.h"
#include "records/roster_fields.h"
#include "records/student_names.h"
#include "support/records_fixture.h"

using namespace testing_support;

namespace {

class RecordsDisplayTest : public RecordsScreensTest {
 protected:
  void SetUp() override {
    RecordsScreensTest::SetUp();
    LoadLessonTitles();
    WriteFile("STUDENTS.DAT", Join({RosterRecord("ann", "1"), RosterRecord("Zed", "2"),
                                    RosterRecord("Bob", "3")}));
  }

  // Dates of the lines shown, "mmddyy".
  static std::vector<std::string> ShownDates() {
    std::vector<std::string> dates;
    for (const std::string& line : frmDisplay::Get().RecordLines()) dates.push_back(line.substr(18, 6));
    return dates;
  }
  static std::vector<std::string> ShownLines() { return frmDisplay::Get().RecordLines(); }
  // Selected and enabled state of the four sort options.
  static std::vector<int> SortOptions() {
    std::vector<int> state;
    for (int i = 1; i <= 4; ++i)
      state.push_back(frmDisplay::Get().optSort[i]->isChecked() * 10 +
                      frmDisplay::Get().optSort[i]->isEnabled());
    return state;
  }

  // What the records file shows by the rules alone: the name read from the roster for every
  // record, the keys sorted by the exchange loop.
  std::vector<std::string> ExpectedLines(int student, int sortBy, int direction) const {
    std::vector<std::string> keys, lines;
    const std::string all = ReadFile("RECORDS.DAT");
    for (size_t at = 0; at + kSessionRecordLength <= all.size(); at += kSessionRecordLength) {
      const std::string record = all.substr(at, kSessionRecordLength);
      const int number = FieldValue(record.substr(4, 2));
      if (student != -1 && number != student) continue;
      const std::string named = MakeNamedRecord(record, GetStudentName(number));
      keys.push_back(RecordSortKey(named, sortBy));
      lines.push_back(named);
    }
    ExchangeSortReference(keys, lines, direction, static_cast<int>(keys.size()));
    for (std::string& line : lines) line = FormatRecordLine(line);
    return lines;
  }

  // Every sort and direction of all students' records shows the lines the rules give, from the
  // name sort in force to the same again.
  void ExpectEveryOrder(int records) {
    DisplayStudentRecords(-1);
    EXPECT_EQ(gRecordCount, records);
    EXPECT_EQ(SortOptions(), (std::vector<int>{11, 1, 1, 1}));
    EXPECT_EQ(ShownLines(), ExpectedLines(-1, 1, 1));
    for (int direction : {2, 1}) {
      frmDisplay::Get().optSortDir[direction]->click();
      for (int sortBy : {2, 3, 4, 1}) {
        frmDisplay::Get().optSort[sortBy]->click();
        ASSERT_EQ(gSortBy, sortBy);
        EXPECT_EQ(ShownLines(), ExpectedLines(-1, sortBy, direction))
            << "sort " << sortBy << " direction " << direction;
      }
    }
  }
};

TEST_F(RecordsDisplayTest, OneStudentOpensSortedByDateWithoutTheNameSort) {
  WriteFile("RECORDS.DAT", Join({SessionRecordOf("K7", 1, "050313", 99, 2, 10, 9),
                                 SessionRecordOf("K7", 2, "010113", 99, 2, 10, 9),
                                 SessionRecordOf("K7", 1, "121412", 99, 3, 10, 9),
                                 SessionRecordOf("Q5", 1, "010213", 98, 0, 10, 9, 5, 4)}));
  DisplayStudentRecords(1);
  EXPECT_EQ(gRecordCount, 3);
  EXPECT_EQ(gSortBy, 3);
  EXPECT_EQ(ShownDates(), (std::vector<std::string>{"121412", "010213", "050313"}));
  EXPECT_EQ(SortOptions(), (std::vector<int>{0, 1, 11, 1}));  // Date selected, Name disabled
  // Another product's test record is the student's too, with the test title.
  EXPECT_EQ(ShownLines()[1].substr(25, 22), "Test...various prob ty");

  frmDisplay::Get().optSortDir[2]->click();
  EXPECT_EQ(gSortDirection, 2);
  EXPECT_EQ(ShownDates(), (std::vector<std::string>{"050313", "010213", "121412"}));
}

TEST_F(RecordsDisplayTest, TheTwoDigitYearLeadsTheDate) {
  WriteFile("RECORDS.DAT", Join({SessionRecordOf("K7", 3, "060199", 99, 1, 5, 5),
                                 SessionRecordOf("K7", 3, "120113", 99, 1, 5, 5)}));
  DisplayStudentRecords(3);
  EXPECT_EQ(ShownDates(), (std::vector<std::string>{"120113", "060199"}));
}

TEST_F(RecordsDisplayTest, AllStudentsInEverySortAndDirection) {
  // Many equal keys: few students, dates and counts, so the exchange loop's order of ties shows.
  std::mt19937 random(5);
  auto pick = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  const char* const dates[] = {"050313", "121412", "010213", "060199"};
  std::vector<std::string> records;
  for (int i = 0; i < 120; ++i) {
    const int attempted = pick(4) * 5;
    records.push_back(SessionRecordOf(pick(6) == 0 ? "K3" : "K7", 1 + pick(4), dates[pick(4)],
                                      pick(5) == 0 ? 98 : 99, 1 + pick(27), attempted,
                                      attempted == 0 ? 0 : pick(attempted + 1), pick(3)));
  }
  WriteFile("RECORDS.DAT", Join(records));

  ExpectEveryOrder(120);
  // Student 4 is not on the roster: a blank name, first by name.
  EXPECT_EQ(ShownLines().front().substr(0, 18), std::string(18, ' '));
}

// The keys are made of ranks of names and titles and of the fields' bytes: where texts meet across
// the parts of a key they still sort as the text keys do. Two students share a name; "I" ends one
// lesson title and begins "Ivan", so "Elementary identities I" & "Ivan" begins "...II" & "van"
// and the date meets van's last blank; a Latin-1 letter sorts after every ASCII one; percents of
// 0, of a thousand and more, and of nothing attempted.
TEST_F(RecordsDisplayTest, KeysWhosePartsMeetSortAsTheirTexts) {
  WriteFile("STUDENTS.DAT", Join({RosterRecord("Ivan", "1"), RosterRecord("van", "2"),
                                  RosterRecord("Zed", "3"), RosterRecord("Zed", "4"),
                                  RosterRecord("\xc9mile", "5"), RosterRecord("I", "6")}));
  std::mt19937 random(11);
  auto pick = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  const char* const codes[] = {"K7", "K7", "K7", "K3", "C1"};
  const char* const dates[] = {"050313", "121412", "050399"};
  const int types[] = {3, 7, 10, 1, 0, 33};
  const int attempts[] = {0, 1, 3, 200, 999};
  const int corrects[] = {0, 1, 2, 999};
  std::vector<std::string> records = {SessionRecordOf("K7", 1, "050313", 99, 3, 10, 9),
                                      SessionRecordOf("K7", 2, "050313", 99, 7, 10, 9),
                                      SessionRecordOf("K7", 6, "050313", 99, 3, 10, 9),
                                      SessionRecordOf("K7", 7, "050313", 99, 7, 10, 9)};
  for (int i = 0; i < 200; ++i)
    records.push_back(SessionRecordOf(codes[pick(5)], 1 + pick(7), dates[pick(3)],
                                      pick(4) == 0 ? 98 : 99, types[pick(6)], attempts[pick(5)],
                                      corrects[pick(4)], pick(2)));
  WriteFile("RECORDS.DAT", Join(records));
  ExpectEveryOrder(204);
}

TEST_F(RecordsDisplayTest, NamesSortByCharacterCodeAndLessonsByTheUnpaddedTitle) {
  WriteFile("RECORDS.DAT", Join({SessionRecordOf("K7", 1, "050313", 99, 3, 10, 9),
                                 SessionRecordOf("K7", 2, "050313", 99, 3, 10, 9),
                                 SessionRecordOf("K7", 3, "050313", 99, 7, 10, 9),
                                 SessionRecordOf("K7", 2, "050313", 98, 0, 10, 9)}));
  const auto names = [] {
    std::vector<std::string> shown;
    for (const std::string& line : frmDisplay::Get().RecordLines()) shown.push_back(line.substr(0, 3));
    return shown;
  };
  DisplayStudentRecords(-1);
  EXPECT_EQ(names(), (std::vector<std::string>{"Bob", "Zed", "Zed", "ann"}));
  frmDisplay::Get().optSort[4]->click();
  // "Elementary identities I" + "ann" after "...II" + "Bob": the name's first letter meets the "I".
  EXPECT_EQ(names(), (std::vector<std::string>{"Bob", "Zed", "ann", "Zed"}));
  EXPECT_EQ(ShownLines()[3].substr(25, 22), "Test...various prob ty");
}

TEST_F(RecordsDisplayTest, PercentSortPutsBlankKeysFirst) {
  WriteFile("RECORDS.DAT", Join({SessionRecordOf("K7", 1, "050313", 99, 1, 20, 1),
                                 SessionRecordOf("K7", 1, "050413", 99, 1, 100, 29),
                                 SessionRecordOf("K7", 1, "050513", 99, 1, 3, 2),
                                 SessionRecordOf("K7", 1, "050613", 99, 1, 0, 0),
                                 SessionRecordOf("K7", 1, "050713", 99, 1, 20, 0)}));
  DisplayStudentRecords(1);
  frmDisplay::Get().optSort[2]->click();
  EXPECT_EQ(ShownDates(),
            (std::vector<std::string>{"050613", "050713", "050313", "050413", "050513"}));
  EXPECT_EQ(ShownLines()[0].substr(48, 16), "0    0    100   ");
}

TEST_F(RecordsDisplayTest, NoRecordsSaysSoAndLeavesTheWindowAlone) {
  ScriptedUser user;
  AnswerMessage(user, "Lumareth", "No records found.", "OK");
  user.Start();
  DisplayStudentRecords(-1);
  EXPECT_TRUE(user.Finished());
  EXPECT_EQ(gRecordCount, 0);
  EXPECT_FALSE(frmDisplay::Loaded());
  EXPECT_TRUE(Exists("RECORDS.DAT"));
  EXPECT_EQ(ReadFile("RECORDS.DAT"), "");
}

// A student with no records of their own hears so first, whatever else the file holds; entries
// with no student number are named after it, once.
TEST_F(RecordsDisplayTest, AStudentWithoutRecordsIsToldNoRecordsFoundFirst) {
  const std::string ann = SessionRecordOf("K7", 1, "050313", 99, 1, 5, 5);
  const std::string nobodys = ann.substr(0, 4) + "  " + ann.substr(6);
  const std::string unreadable =
      "The records file holds 1 entry with no student number, which cannot be read as a session "
      "record.";
  const struct {
    const char* what;
    std::string file;
    int student;
    std::string said;
  } cases[] = {
      {"another student's records only", ann, 2, "No records found."},
      {"and an entry with no student number", ann + nobodys, 2,
       "No records found.\n\n" + unreadable},
      {"all students, that entry alone", nobodys, -1, "No records found.\n\n" + unreadable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile("RECORDS.DAT", c.file);
    MessageLog messages;
    EXPECT_TRUE(DisplayStudentRecords(c.student));
    EXPECT_EQ(gRecordCount, 0);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{c.said});
    EXPECT_FALSE(frmDisplay::Loaded());
  }
}

// Every new list, a re-sort's too, starts at its first line, current and selected, however far
// the one before was scrolled; one Down goes to the second line. The list shows whole lines only.
TEST_F(RecordsDisplayTest, EveryNewListShowsItsFirstLineCurrentAndSelected) {
  std::vector<std::string> records;
  const char* const dates[] = {"050313", "121412", "010213", "091513"};
  for (int i = 0; i < 300; ++i)
    records.push_back(SessionRecordOf("K7", 1 + i % 3, dates[i % 4], 99, 1 + i % 27, 20, i % 21));
  WriteFile("RECORDS.DAT", Join(records));
  frmDisplay& display = frmDisplay::Get();
  vb::LineList* list = display.lstRecords;
  const auto topRow = [list] { return list->indexAt(QPoint(1, 1)).row(); };
  const auto selectedRows = [list] {
    std::vector<int> rows;
    for (const QModelIndex& index : list->selectionModel()->selectedIndexes())
      rows.push_back(index.row());
    return rows;
  };
  const auto expectFirstLine = [&](const std::string& after) {
    SCOPED_TRACE(after);
    EXPECT_EQ(topRow(), 0);
    EXPECT_EQ(list->currentIndex().row(), 0);
    EXPECT_EQ(selectedRows(), std::vector<int>{0});
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentIndex().row(), 1);
    EXPECT_EQ(selectedRows(), std::vector<int>{1});
    EXPECT_EQ(topRow(), 0);
  };

  ASSERT_TRUE(DisplayStudentRecords(-1));
  display.Show();
  expectFirstLine("the first display");

  const int line = list->LineHeight();
  EXPECT_EQ(list->visualRect(list->model()->index(0, 0)).height(), line);
  EXPECT_EQ(list->viewport()->height() % line, 0);
  EXPECT_GE(list->viewport()->height() / line, 15);

  const struct {
    const char* keys;
    std::vector<Qt::Key> presses;
    std::function<void()> resort;
  } cases[] = {
      {"PgDn three times, then Percent", {Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageDown},
       [&display] { display.optSort[2]->click(); }},
      {"End, then Decreasing", {Qt::Key_End}, [&display] { display.optSortDir[2]->click(); }},
      {"PgDn, then Lesson", {Qt::Key_PageDown}, [&display] { display.optSort[4]->click(); }},
      {"End, then a new display", {Qt::Key_End}, [] { DisplayStudentRecords(-1); }},
  };
  for (const auto& c : cases) {
    for (Qt::Key key : c.presses) QTest::keyClick(list, key);
    ASSERT_GT(topRow(), 0) << c.keys;
    c.resort();
    ASSERT_EQ(list->count(), 300);
    expectFirstLine(c.keys);
  }
  display.Unload();
}

TEST_F(RecordsDisplayTest, AReSortReadsTheFileAgainButTheSortInForceDoesNothing) {
  WriteFile("RECORDS.DAT", Join({SessionRecordOf("K7", 1, "050313", 99, 1, 5, 5)}));
  DisplayStudentRecords(-1);
  ASSERT_EQ(ShownLines().size(), 1u);
  const std::string grown = Join({SessionRecordOf("K7", 1, "050313", 99, 1, 5, 5),
                                  SessionRecordOf("K7", 2, "050413", 99, 1, 5, 5)});
  WriteFile("RECORDS.DAT", grown);
  frmDisplay::Get().optSort[1]->click();
  frmDisplay::Get().optSortDir[1]->click();
  EXPECT_EQ(ShownLines().size(), 1u);
  frmDisplay::Get().optSort[3]->click();
  EXPECT_EQ(ShownLines().size(), 2u);

  // The file emptied meanwhile: the message, and the old list stays.
  WriteFile("RECORDS.DAT", "");
  ScriptedUser user;
  AnswerMessage(user, "Lumareth", "No records found.", "OK");
  user.Start();
  frmDisplay::Get().optSort[2]->click();
  EXPECT_TRUE(user.Finished());
  EXPECT_EQ(gRecordCount, 0);
  EXPECT_EQ(ShownLines().size(), 2u);
}

TEST_F(RecordsDisplayTest, ALongDisplayShowsHowFarItHasComeAndKeepsTheWindowsDrawn) {
  std::string records;
  for (int i = 0; i <= kLongWorkRecords; ++i)
    records += SessionRecordOf("K7", 1 + i % 3, i % 2 ? "050313" : "121412", 99, 1, 5, 5);
  WriteFile("RECORDS.DAT", records);
  ProgressSeen progress;
  DisplayStudentRecords(-1);
  EXPECT_EQ(progress.Texts(),
            (std::vector<std::string>{"Reading the records...", "Sorting the records..."}));
  EXPECT_EQ(ActiveModal(), nullptr);
  EXPECT_EQ(frmDisplay::Get().lstRecords->count(), kLongWorkRecords + 1);
  EXPECT_EQ(frmDisplay::Get().lstRecords->Text(0).left(24), "Bob               121412");
}

TEST_F(RecordsDisplayTest, ANewWindowShowsTheSortInForce) {
  WriteFile("RECORDS.DAT", Join({SessionRecordOf("K7", 1, "050313", 99, 1, 5, 5),
                                 SessionRecordOf("K7", 2, "010113", 99, 1, 5, 5)}));
  DisplayStudentRecords(1);  // leaves the date sort in force
  frmDisplay::Get().optSortDir[2]->click();
  frmDisplay::Get().Unload();
  DisplayStudentRecords(-1);
  EXPECT_EQ(SortOptions(), (std::vector<int>{1, 1, 11, 1}));
  EXPECT_TRUE(frmDisplay::Get().optSortDir[2]->isChecked());
  EXPECT_EQ(ShownDates(), (std::vector<std::string>{"050313", "010113"}));
}

}  // namespace
