// A roster entry whose number field is damaged may still read as a number ("3x" reads 3, "x?" 0).
// Such an entry carries no number: it does not name the records under the number it reads as. It
// still keeps that number from a new student (it is most often a real student whose field got
// spoiled); and once no other entry reads as that number, its records go with the entry, as they
// would with a student deleted through the number.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "records/frmStudents.h"
#include "records/records_display.h"
#include "records/records_report.h"
#include "records/roster_fields.h"
#include "records/roster_file.h"
#include "records/student_names.h"
#include "support/records_fixture.h"

using namespace testing_support;

namespace {

class DamagedNumbersTest : public RecordsScreensTest {};

TEST_F(DamagedNumbersTest, RecordsAreNamedAfterUsableEntriesOnly) {
  // Zed's "3x" and Xi's "x?" read as 3 and 0; Tim and Tom share 4.
  WriteFile("STUDENTS.DAT",
            Join({RosterRecord("Ann", "1"), RosterRecord("Ben", "2"), RosterRecord("Zed", "3x"),
                  RosterRecord("Cleo", "3"), RosterRecord("Xi", "x?"), RosterRecord("Tim", "4"),
                  RosterRecord("Tom", "4")}));
  // Each record's problem type is its student number + 10, so that a line tells whose it is.
  WriteFile("RECORDS.DAT", Join({SessionRecordFor(99, 3, 13), SessionRecordFor(99, 0, 10),
                                 SessionRecordFor(99, 4, 14), SessionRecordFor(99, 1, 11)}));
  std::vector<std::string> printed;
  gMakeReportPrinter = [&printed] { return std::make_unique<LinePrinter>(printed); };
  MessageLog messages;

  DisplayStudentRecords(-1);
  std::map<int, std::string> namesShown;  // by student number
  for (const std::string& named : gRecordLines.NamedRecords())
    namesShown[FieldValue(named.substr(31, 2)) - 10] = named.substr(0, kStudentNameWidth);

  const struct {
    int number;
    std::string name;  // "" for none
  } rows[] = {{1, "Ann"}, {3, "Cleo"}, {0, ""}, {4, ""}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.number);
    const std::string field = PadToWidth(row.name, kStudentNameWidth);
    EXPECT_EQ(GetStudentName(row.number), row.name.empty() ? "" : field);
    EXPECT_EQ(namesShown[row.number], field);
    if (row.number == 0) continue;  // not a number a student is chosen by

    DisplayStudentRecords(row.number);
    ASSERT_EQ(gRecordLines.size(), 1u);
    EXPECT_EQ(gRecordLines.Named(0).substr(0, kStudentNameWidth), field);

    printed.clear();
    PrintStudentRecords(row.number);
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ(printed[0], "STUDENT RECORDS: " + (row.name.empty() ? "" : field) +
                              std::string(20, ' ') + "Page 1");
  }
}

TEST_F(DamagedNumbersTest, OnlySoundFieldsTakeANumber) {
  const struct {
    const char* what;
    std::vector<std::string> roster;
    int number;
    bool exists;
    int free;
  } rows[] = {
      // Zed's 2 is kept from a new student all the same (see NewStudentNumbersTest).
      {"a field with a letter after the digit", {RosterRecord("Ann", "1"), RosterRecord("Zed", "2x")},
       2, false, 3},
      {"a field that reads as 0", {RosterRecord("Ann", "1"), RosterRecord("Xi", "x?")}, 0, false, 2},
      {"a blank field", {RosterRecord("Cy", "")}, 0, false, 1},
      {"a sound number shared by two", {RosterRecord("Tim", "1"), RosterRecord("Tom", "1")}, 1, true,
       2},
      {"a sound number with a leading blank", {RosterRecord("Ann", " 1")}, 1, true, 2},
      {"a sound number beside a damaged one reading the same",
       {RosterRecord("Zed", "1x"), RosterRecord("Ann", "1")}, 1, true, 2},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    WriteFile("STUDENTS.DAT", Join(row.roster));
    EXPECT_EQ(StudentNumberExists(row.number), row.exists);
    EXPECT_EQ(FreeStudentNumber(ReadRoster()), row.free);
  }
}

// Deleting an entry by its place (its number is damaged or shared) takes the records under the
// number it reads as only when no other entry reads as that number; the question says how many.
TEST_F(DamagedNumbersTest, TheLastEntryReadingANumberTakesItsRecords) {
  // Cleo carries Zed's 3, Tom carries Tim's 4; nobody carries Dee's 5 or Eve's 6 soundly, and
  // Fay's damaged "6y" reads as Eve's 6.
  const std::vector<std::string> roster = {
      RosterRecord("Ann", "1"), RosterRecord("Zed", "3x"), RosterRecord("Cleo", "3"),
      RosterRecord("Dee", "5x"), RosterRecord("Eve", "6x"), RosterRecord("Fay", "6y"),
      RosterRecord("Tim", "4"), RosterRecord("Tom", "4"), RosterRecord("Xi", "x?")};
  const std::vector<std::string> records = {
      SessionRecordFor(99, 1), SessionRecordFor(99, 5), SessionRecordFor(99, 3),
      SessionRecordFor(99, 6), SessionRecordFor(99, 4), SessionRecordFor(99, 5, 2),
      SessionRecordFor(99, 0)};
  const auto without = [](std::vector<std::string> list, const std::vector<size_t>& gone) {
    for (auto it = gone.rbegin(); it != gone.rend(); ++it)
      list.erase(list.begin() + static_cast<long>(*it));
    return Join(list);
  };
  const auto question = [](const char* name, const std::string& records) {
    return "Are you sure you want to delete this student?\n\n" + PadToWidth(name, 21) +
           (records.empty() ? "" : "\n\nThis student's " + records + " will be erased too.");
  };
  const struct {
    const char* name;
    const char* answer;
    std::string question;
    std::string rosterAfter, recordsAfter;
  } rows[] = {
      {"Dee", "Yes", question("Dee", "2 session records"), without(roster, {3}),
       without(records, {1, 5})},
      {"Dee", "No", question("Dee", "2 session records"), Join(roster), Join(records)},
      // Fay still reads as 6: the records may be hers, and 6 stays kept from a new student.
      {"Eve", "Yes", question("Eve", ""), without(roster, {4}), Join(records)},
      {"Zed", "Yes", question("Zed", ""), without(roster, {1}), Join(records)},
      {"Tim", "Yes", question("Tim", ""), without(roster, {6}), Join(records)},
      {"Xi", "Yes", question("Xi", ""), without(roster, {8}), Join(records)},
      // Through her number.
      {"Ann", "Yes", question("Ann", ""), without(roster, {0}), without(records, {0})},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.name) + " " + row.answer);
    WriteFile("STUDENTS.DAT", Join(roster));
    WriteFile("RECORDS.DAT", Join(records));
    MessageLog messages;
    ScriptedUser user;
    PickEntry(user, kEditor, EditorList, row.name);
    ClickIn(user, kEditor, "Delete a Student");
    AnswerMessage(user, "", QString::fromStdString(row.question), row.answer);
    ClickIn(user, kEditor, "Return to Menu");
    user.Start();
    frmStudents::Get().Show(vb::vbModal);
    EXPECT_TRUE(user.Finished());
    EXPECT_EQ(ReadFile("STUDENTS.DAT"), row.rosterAfter);
    EXPECT_EQ(ReadFile("RECORDS.DAT"), row.recordsAfter);
  }
}

}  // namespace
