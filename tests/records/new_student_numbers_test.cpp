// A new student is never given a number that a roster entry reads as (a damaged entry is most often
// a real student whose field got spoiled) or that session records are still stored under (they
// would show and print as the new student's). Where no number is left, the Add says why and adds
// nobody.
#include <gtest/gtest.h>

#include <QDir>
#include <QInputDialog>
#include <cstdio>

#include "records/frmStudents.h"
#include "records/roster_fields.h"
#include "support/records_fixture.h"

using namespace testing_support;

namespace {

// Adds nothing to RecordsTest; it only gives these cases their own suite name.
class NewStudentNumbersTest : public RecordsTest {};

// Builds one roster entry named "S<n>" under number n for each n from `from` to `to` inclusive;
// Numbered(2, 99) gives 98 entries, and `from` above `to` gives an empty roster.
std::vector<std::string> Numbered(int from, int to) {
  std::vector<std::string> roster;
  for (int n = from; n <= to; ++n)
    roster.push_back(FormatStudentRecord("S" + std::to_string(n), n));
  return roster;
}

TEST_F(NewStudentNumbersTest, ANewStudentIsNeverGivenANumberInUse) {
  // The list is taken by value, so the caller's roster is left as it was and the copy with `more`
  // appended is returned.
  const auto with = [](std::vector<std::string> list, const std::string& more) {
    list.push_back(more);
    return list;
  };
  // Fits the row "the last numbers kept by records": Numbered(1, 97) holds 97 students, and
  // records under 98 and 99 keep the other 2 numbers.
  const std::string noRoom =
      "No student can be added: every student number from 1 to 99 is in "
      "use. The student file holds 97 students, and session records in "
      "the records file\n" +
      PathOf("RECORDS.DAT") +
      "\nare still stored under the other 2 numbers; a new student given "
      "one of them would receive those records. Delete a student, or "
      "erase the records of all students in Manage Student Records, "
      "before adding another.";
  // The same where one student or one number is left: the words agree with the count.
  const auto noRoomWith = [this](const std::string& students, const std::string& under) {
    // Takes the count words and the tail phrase as pieces; one student gives "1 student" and "98
    // numbers; a new student given one of them".
    return "No student can be added: every student number from 1 to 99 is in use. The student "
           "file holds " + students + ", and session records in the records file\n" +
           PathOf("RECORDS.DAT") + "\nare still stored under the other " + under +
           " would receive those records. Delete a student, or erase the records of all students "
           "in Manage Student Records, before adding another.";
  };
  // 98 records, one under each number from 2 to 99, so with Ann on 1 no number up to 99 is free.
  std::vector<std::string> recordsOf2To99;
  for (int n = 2; n <= 99; ++n) recordsOf2To99.push_back(SessionRecordFor(99, n));
  struct Row {
    const char* what;
    std::vector<std::string> roster, records;
    int given;            // 0: nobody is added
    std::string refusal;  // the message when nobody is added
    // When set, RECORDS.DAT is made a folder instead of being written, so the records file cannot
    // be read.
    bool recordsAFolder = false;
  };
  const Row rows[] = {
      {"a damaged entry's number with records under it",
       {RosterRecord("Ann", "1"), RosterRecord("Zed", "2x")},
       {SessionRecordFor(99, 2), SessionRecordFor(99, 2, 4), SessionRecordFor(99, 2, 5)},
       3,
       ""},
      {"a damaged entry's number without records",
       {RosterRecord("Ann", "1"), RosterRecord("Zed", "2x")},
       {},
       3,
       ""},
      {"records of students no longer on the roster, one of another program",
       {RosterRecord("Ann", "1")},
       {SessionRecordFor(99, 3), SessionRecordOf("M3", 2, "010225", 99, 1, 5, 4)},
       4,
       ""},
      {"a record of a shape this program cannot read, which erasing its student removes",
       {RosterRecord("Ann", "1")},
       {SessionRecordFor(99, 1), [] {
          // A blank at index 9 gives a shape the reader cannot take; the expected number 3 shows
          // that number 2 still counts as kept by it.
          std::string r = SessionRecordFor(99, 2);
          r[9] = ' ';
          return r;
        }()},
       3,
       ""},
      {"records under a roster student's number",
       {RosterRecord("Ann", "1")},
       {SessionRecordFor(99, 1)},
       2,
       ""},
      {"an entry that reads as no number keeps none",
       {RosterRecord("Xi", "x?"), RosterRecord("Cy", "")},
       {SessionRecordFor(99, 0)},
       1,
       ""},
      {"the last number kept by a damaged entry",
       with(Numbered(2, 99), RosterRecord("Zed", "1x")),
       {},
       0,
       "The student file is full: it holds 99 students, and every student number from 1 to 99 is "
       "in use. Delete a student before adding another."},
      {"the last numbers kept by records",
       Numbered(1, 97),
       {SessionRecordFor(99, 99), SessionRecordFor(99, 98)},
       0,
       noRoom},
      {"the last number kept by records",
       Numbered(1, 98),
       {SessionRecordFor(99, 99)},
       0,
       noRoomWith("98 students", "number; a new student given it")},
      {"one student, the other numbers kept by records",
       {RosterRecord("Ann", "1")},
       recordsOf2To99,
       0,
       noRoomWith("1 student", "98 numbers; a new student given one of them")},
      {"a records file that cannot be read",
       {RosterRecord("Ann", "1")},
       {},
       0,
       "The records file\n" + PathOf("RECORDS.DAT") +
           "\ncould not be read (it is a folder, not a file of data), so no student can be added: a new student must "
           "not be given a student number that session records are still stored under.",
       true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Clears the previous row's RECORDS.DAT so each row starts from its own records; on POSIX,
    // remove also deletes the empty folder an earlier row made.
    std::remove(PathOf("RECORDS.DAT").c_str());
    if (row.recordsAFolder)
      ASSERT_TRUE(QDir().mkdir(QString::fromStdString(PathOf("RECORDS.DAT"))));
    else
      WriteFile("RECORDS.DAT", Join(row.records));
    const std::string added = Join(row.roster) + FormatStudentRecord("Dora", row.given);
    // On a refusal the roster must stay byte for byte as written; otherwise Dora is appended under
    // the expected number.
    const std::string expected = row.given == 0 ? Join(row.roster) : added;

    // Through the file operation, as another copy of the program would add her.
    WriteFile("STUDENTS.DAT", Join(row.roster));
    // Ok must come back exactly when a number is expected, and the file must hold the same bytes
    // as through the editor.
    EXPECT_EQ(frmStudents::FileAddStudent("Dora") == RosterResult::Ok, row.given != 0);
    EXPECT_EQ(ReadFile("STUDENTS.DAT"), expected);

    // Through the editor: the refusal comes before a name is typed in vain.
    WriteFile("STUDENTS.DAT", Join(row.roster));
    MessageLog messages;
    ScriptedUser user;
    ClickIn(user, kEditor, "Add a Student");
    // After filling in the name and clicking OK, the step returns false and stays pending; without
    // a name box, it ends once the editor is found as a modal window again.
    user.Then("name her, unless the Add is refused", [] {
      if (auto* box = qobject_cast<QInputDialog*>(ModalTitled("Add Student"))) {
        box->setTextValue("Dora");
        PostClick(FindButton(box, "OK"));
        return false;
      }
      return ModalTitled(kEditor) != nullptr;
    });
    ClickIn(user, kEditor, "Return to Menu");
    user.Start();
    frmStudents::Get().Show(vb::vbModal);
    EXPECT_TRUE(user.Finished());
    EXPECT_EQ(ReadFile("STUDENTS.DAT"), expected);
    // Rows with a damaged roster entry also produce a load report, so texts containing "damaged
    // entr" are dropped; what is left must be the refusal alone, or nothing.
    std::vector<std::string> said;  // besides the load report of damaged entries
    for (const auto& text : messages.Texts())
      if (text.find("damaged entr") == std::string::npos) said.push_back(text);
    EXPECT_EQ(said, row.refusal.empty() ? std::vector<std::string>{}
                                        : std::vector<std::string>{row.refusal});
    // Unloads the editor so the next row shows a newly loaded one over its own STUDENTS.DAT.
    frmStudents::Get().Unload();
  }
}

}  // namespace
