// Data file names are matched without regard to case: the login asks for "students.dat", the
// roster editor and the records manager for "STUDENTS.DAT"; session records are appended to
// "records.dat" and displayed and erased from "RECORDS.DAT". Whatever spellings lie in the folder,
// every reader and writer reaches the same file, the one in capitals where it is there, and none
// makes a second spelling.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/session_record.h"
#include "records/erase_records.h"
#include "records/frmLogin.h"
#include "records/frmRecords.h"
#include "records/frmStudents.h"
#include "records/records_display.h"
#include "records/roster_fields.h"
#include "support/records_fixture.h"

using namespace testing_support;

namespace {

class DataFileNamesTest : public RecordsScreensTest {};

std::vector<std::string> LoginNames() {
  std::vector<std::string> names;
  ScriptedUser user;
  ClickIn(user, "", "Click to Continue");
  user.Then("read the login list", [&names] {
    if (!ModalTitled("Student Login")) return false;
    names = ShownNames(frmLogin::Get().lstStudents);
    return true;
  });
  ClickIn(user, "Student Login", "Skip Login");
  user.Start();
  frmLogin::Get().Show(vb::vbModal);
  EXPECT_TRUE(user.Finished());
  return names;
}

std::vector<std::string> EditorNames() {
  const auto names = ShownNames(frmStudents::Get().lstStudents);
  frmStudents::Get().Unload();
  return names;
}

std::vector<std::string> ManagerNames() {
  const auto names = ShownNames(frmRecords::Get().lstStudents);
  frmRecords::Get().Unload();
  return names;
}

int DisplayedRecordCount() {
  CollectStudentRecords(-1);
  return static_cast<int>(gRecordLines.size());
}

TEST_F(DataFileNamesTest, EveryReaderAndWriterReachesTheSameFile) {
  const std::string ann = RosterRecord("Ann", "1"), bob = RosterRecord("Bob", "2");
  const std::string cy = RosterRecord("Cy", "3");
  struct Row {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::string> roster;  // the names every roster reader lists
    int records;                      // whole records every records reader sees
  };
  // Where two spellings lie side by side, the one in capitals, as the program makes it, is the
  // file, whatever either holds; without it, the first in byte order (capitals first).
  const Row rows[] = {
      {"a first start's lower-case files beside copied-in capitals",
       {{"students.dat", cy}, {"STUDENTS.DAT", ann + bob},
        {"records.dat", SessionRecordFor(99, 3)},
        {"RECORDS.DAT", Join({SessionRecordFor(99, 1), SessionRecordFor(99, 2)})}},
       {"Ann", "Bob"},
       2},
      {"capitals empty, lower case full",
       {{"STUDENTS.DAT", ""}, {"students.dat", ann + bob + cy}, {"RECORDS.DAT", ""},
        {"records.dat", SessionRecordFor(99, 1)}},
       {},
       0},
      {"mixed spellings only",
       {{"Students.Dat", bob + cy}, {"Records.Dat", SessionRecordFor(99, 2)}},
       {"Bob", "Cy"},
       1},
      {"three spellings",
       {{"students.DAT", ann}, {"Students.dat", bob}, {"STUDENTS.dat", cy},
        {"records.DAT", ""}, {"RECORDS.dat", SessionRecordFor(99, 3)}},
       {"Cy"},
       1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    for (const auto& name : FileNames()) std::remove(PathOf(name).c_str());
    for (const auto& [name, bytes] : row.files) WriteFile(name, bytes);
    const auto names = FileNames();

    if (!row.roster.empty()) {  // an empty roster would take the login to the welcome screen
      EXPECT_EQ(LoginNames(), row.roster);
    }
    EXPECT_EQ(EditorNames(), row.roster);
    EXPECT_EQ(ManagerNames(), row.roster);

    EXPECT_EQ(DisplayedRecordCount(), row.records);
    EXPECT_TRUE(AppendSessionRecord(SessionRecordFor(99, 7)));
    EXPECT_EQ(DisplayedRecordCount(), row.records + 1) << "the appended record is displayed";
    EXPECT_TRUE(DeleteStudentRecords(7, 1));
    EXPECT_EQ(DisplayedRecordCount(), row.records) << "and erased";

    EXPECT_EQ(frmStudents::FileAddStudent("Dee"), RosterResult::Ok);
    const auto afterAdd = EditorNames();
    EXPECT_NE(std::find(afterAdd.begin(), afterAdd.end(), "Dee"), afterAdd.end());
    EXPECT_EQ(ManagerNames(), afterAdd);

    EXPECT_EQ(FileNames(), names) << "no second spelling was made";
  }
}

}  // namespace
