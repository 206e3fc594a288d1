// When the roster editor deletes the student who is logged in (on their own or with Erase All),
// the login ends as "Skip Login" would: a student added later under the freed number gets none of
// the later session records.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <chrono>
#include <functional>
#include <map>
#include <thread>

#include <unistd.h>

#include "app/wiring.h"
#include "engine/logged_in.h"
#include "engine/session_list.h"
#include "engine/session_record.h"
#include "engine/site.h"
#include "engine/student_screens.h"
#include "platform/data_files/recordfile.h"
#include "records/erase_records.h"
#include "records/frmStudents.h"
#include "records/login_state.h"
#include "records/roster_fields.h"
#include "support/records_fixture.h"

using namespace testing_support;

namespace {

// With the program's wiring, through which the session records learn who is logged in.
class DeletedLoginTest : public RecordsTest {
 protected:
  void SetUp() override {
    RecordsTest::SetUp();
    WireProgram();
    // A list or roster that cannot be read is tried again for this long before a record is
    // refused; the rows that leave it unreadable need not wait the program's seconds.
    gRecordsFilePatience = std::chrono::milliseconds(100);
  }
  void TearDown() override {
    gRecordsFilePatience = savedPatience_;
    ClearSessionRecords();
    gStudentScreens = {};
    gLoggedInStudent = nullptr;
    gSessionRecordRefusal = nullptr;
    gUnlockedStoreNotice = nullptr;
    RecordsTest::TearDown();
  }

 private:
  std::chrono::milliseconds savedPatience_ = gRecordsFilePatience;
};

TEST_F(DeletedLoginTest, DeletingTheLoggedInStudentEndsTheLogin) {
  const auto deleting = [](const char* name, const char* answer) {
    return [name, answer](ScriptedUser& user) {
      PickEntry(user, kEditor, EditorList, name);
      ClickIn(user, kEditor, "Delete a Student");
      ClickIn(user, "", answer);
    };
  };
  const auto erasingAll = [](const char* answer) {
    return [answer](ScriptedUser& user) {
      ClickIn(user, kEditor, "Erase All Students");
      ClickIn(user, "", answer);
    };
  };
  struct Row {
    const char* what;
    std::function<void(ScriptedUser&)> steps;
    bool stillLoggedIn;
  };
  const Row rows[] = {
      {"deleting the logged-in student", deleting("Bob", "Yes"), false},
      {"deleting another student", deleting("Ann", "Yes"), true},
      {"answering No to deleting the logged-in student", deleting("Bob", "No"), true},
      {"renaming the logged-in student",
       [](ScriptedUser& user) {
         PickEntry(user, kEditor, EditorList, "Bob");
         ClickIn(user, kEditor, "Edit Student Name");
         AnswerInputBox(user, "Edit Student", "Robert");
       },
       true},
      {"erasing all students", erasingAll("Yes"), false},
      {"cancelling Erase All", erasingAll("Cancel"), true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    WriteFile("STUDENTS.DAT", Join({RosterRecord("Ann", "1"), RosterRecord("Bob", "2"),
                                    RosterRecord("Cy", "3")}));
    WriteFile("RECORDS.DAT", "");
    gClassName = "Non-Network";
    gClassNumber = 99;
    gStudentName = PadToWidth("Bob", 21);
    gStudentNumber = 2;

    ScriptedUser user;
    row.steps(user);
    // A new student may receive Bob's number.
    ClickIn(user, kEditor, "Add a Student");
    AnswerInputBox(user, "Add Student", "Newcomer");
    ClickIn(user, kEditor, "Return to Menu");
    user.Start();
    frmStudents::Get().Show(vb::vbModal);
    ASSERT_TRUE(user.Finished());

    const std::string record = BuildSessionRecord(kPracticeSessionKind, 4, 10, 9, 3);
    StoreSessionRecord(record);
    if (row.stillLoggedIn) {
      EXPECT_EQ(gStudentNumber, 2);
      EXPECT_EQ(ReadFile("RECORDS.DAT"), record);
      EXPECT_EQ(record.substr(2, 4), "9902");
    } else {
      // As after "Skip Login": nobody, and the record stays in the session list only.
      EXPECT_EQ(gClassName, "");
      EXPECT_EQ(gStudentName, "");
      EXPECT_EQ(gClassNumber, 0);
      EXPECT_EQ(gStudentNumber, 0);
      EXPECT_EQ(ReadFile("RECORDS.DAT"), "");
    }
    EXPECT_EQ(gSessionRecords.back(), record);
  }
}

// A damaged entry that reads as the deleted student's number ("2x") neither keeps the login nor
// passes the student's sessions on to the student who is given the number next.
TEST_F(DeletedLoginTest, ADamagedEntryReadingTheSameNumberKeepsNoLogin) {
  for (const char* field : {"2x", "2-", "2?"}) {
    SCOPED_TRACE(field);
    WriteFile("STUDENTS.DAT", Join({RosterRecord("Ann", "1"), RosterRecord("Ben", "2"),
                                    RosterRecord("Zed", field)}));
    WriteFile("RECORDS.DAT", SessionRecordFor(99, 2));
    gClassName = "Non-Network";
    gClassNumber = 99;
    gStudentName = PadToWidth("Ben", 21);
    gStudentNumber = 2;
    MessageLog messages;  // the damaged entry is reported at load

    ScriptedUser user;
    PickEntry(user, kEditor, EditorList, "Ben");
    ClickIn(user, kEditor, "Delete a Student");
    ClickIn(user, "", "Yes");
    user.Then("practise", [] {
      if (!ModalTitled(kEditor)) return false;
      StoreSessionRecord(BuildSessionRecord(kPracticeSessionKind, 4, 10, 9, 3));
      return true;
    });
    PickEntry(user, kEditor, EditorList, "Zed");
    ClickIn(user, kEditor, "Delete a Student");
    ClickIn(user, "", "Yes");
    ClickIn(user, kEditor, "Add a Student");
    AnswerInputBox(user, "Add Student", "Dora");
    ClickIn(user, kEditor, "Return to Menu");
    user.Start();
    frmStudents::Get().Show(vb::vbModal);
    ASSERT_TRUE(user.Finished());

    EXPECT_EQ(gStudentName, "");
    EXPECT_EQ(ReadFile("STUDENTS.DAT"), RosterRecord("Ann", "1") + FormatStudentRecord("Dora", 2));
    EXPECT_EQ(ReadFile("RECORDS.DAT"), "");
  }
}

// Another copy of the program (here: its file operations) changes the roster while this one is
// logged in as Ben. A session record goes into the records file only while an entry with Ben's
// name and number can still be acted on; otherwise it stays in the session list, and the student
// is told why.
TEST_F(DeletedLoginTest, ARosterChangedByAnotherCopyIsCheckedBeforeStoring) {
  struct Row {
    const char* what;
    std::function<void()> otherCopy;
    bool stored;
  };
  const Row rows[] = {
      {"deletes Ben and adds Eve, who gets his number",
       [] {
         ASSERT_TRUE(DeleteStudentRecords(2, 1));
         ASSERT_EQ(frmStudents::FileDeleteStudent(2, 1), RosterResult::Ok);
         ASSERT_EQ(frmStudents::FileAddStudent("Eve"), RosterResult::Ok);
       },
       false},
      {"deletes Ben", [] { ASSERT_EQ(frmStudents::FileDeleteStudent(2, 1), RosterResult::Ok); },
       false},
      {"renames Ben",
       [] { ASSERT_EQ(frmStudents::FileEditStudent(2, "Benny"), RosterResult::Ok); }, false},
      {"erases all students",
       [] { ASSERT_EQ(frmStudents::FileDeleteStudent(0, 2), RosterResult::Ok); }, false},
      {"deletes Ann", [] { ASSERT_EQ(frmStudents::FileDeleteStudent(1, 1), RosterResult::Ok); },
       true},
      {"adds Cy", [] { ASSERT_EQ(frmStudents::FileAddStudent("Cy"), RosterResult::Ok); }, true},
      {"changes nothing", [] {}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    WriteFile("STUDENTS.DAT", Join({RosterRecord("Ann", "1"), RosterRecord("Ben", "2")}));
    WriteFile("RECORDS.DAT", "");
    ClearSessionRecords();
    gClassName = "Non-Network";
    gClassNumber = 99;
    gStudentName = PadToWidth("Ben", 21);
    gStudentNumber = 2;

    row.otherCopy();
    MessageLog messages;
    const std::string record = BuildSessionRecord(kPracticeSessionKind, 4, 10, 9, 3);
    StoreSessionRecord(record);
    EXPECT_EQ(messages.Texts().size(), row.stored ? 0u : 1u);

    EXPECT_EQ(ReadFile("RECORDS.DAT"), row.stored ? record : "");
    EXPECT_EQ(gSessionRecords, std::vector<std::string>{record});
    if (!row.stored) {
      EXPECT_EQ(messages.Count("\"Ben\" with student number 2 is no longer in the student file"), 1)
          << ::testing::PrintToString(messages.Texts());
    }
  }
}

// In the network mode the teacher keeps the class and student lists with another program, and may
// change them while Bo of "Room 4" is logged in. A session record goes into the records file only
// while both lists still hold usable entries with the names and numbers Bo logged in with; else it
// stays in the session list, and one message says why, with no load report of the lists (the login
// gave those) and no password prompt.
TEST_F(DeletedLoginTest, NetworkListsChangedByTheTeacherAreCheckedBeforeStoring) {
  gSiteMode = 3;
  const std::string room4 = ClassRecord("Room 4", "4 ");
  const std::string geometry = ClassRecord("Geometry", "12");
  const std::string bo = NetworkStudentRecord("Bo", "12", "4 ", "BO7");
  const std::string ann = NetworkStudentRecord("Ann", "1 ", "4 ", "");
  // The same student number in another class is somebody else's alone.
  const std::string max = NetworkStudentRecord("Max", "12", "12", "");
  const std::string classesDat = PathOf("classes.dat");
  const std::string studentsDat = PathOf("students.dat");
  const std::string boGone =
      "\"Bo\" with student number 12 is no longer in class \"Room 4\" of the student list\n" +
      studentsDat;
  const std::string room4Gone =
      "\"Room 4\" with class number 4 is no longer in the class list\n" + classesDat;

  struct Row {
    const char* what;
    std::vector<std::string> classes, students;  // no records: the file is not there
    const char* why;                             // nullptr: stored
    bool studentListAFolder = false;             // so that it cannot be read
  };
  const std::vector<Row> rows = {
      {"unchanged lists", {room4, geometry}, {bo, ann, max}, nullptr},
      {"Ann removed, Cy added",
       {geometry, room4},
       {NetworkStudentRecord("Cy", "3 ", "4 ", ""), bo, max},
       nullptr},
      {"Bo removed", {room4, geometry}, {ann, max}, boGone.c_str()},
      {"Bo replaced by Eve under his number",
       {room4, geometry},
       {ann, NetworkStudentRecord("Eve", "12", "4 ", ""), max},
       boGone.c_str()},
      {"Bo renamed", {room4, geometry}, {NetworkStudentRecord("Bob", "12", "4 ", "BO7"), ann},
       boGone.c_str()},
      {"Bo moved to Geometry",
       {room4, geometry},
       {ann, NetworkStudentRecord("Bo", "13", "12", "BO7"), max},
       boGone.c_str()},
      {"Eve added under Bo's number",
       {room4, geometry},
       {bo, ann, NetworkStudentRecord("Eve", "12", "4 ", "")},
       "\"Bo\" with student number 12 can no longer be used in class \"Room 4\" of the student "
       "list\n"},
      {"Room 4 removed", {geometry}, {bo, ann, max}, room4Gone.c_str()},
      {"Room 4 renumbered with its students",
       {ClassRecord("Room 4", "5 "), geometry},
       {NetworkStudentRecord("Bo", "12", "5 ", "BO7"), NetworkStudentRecord("Ann", "1 ", "5 ", "")},
       room4Gone.c_str()},
      {"Room 4 renamed", {ClassRecord("Room 4b", "4 "), geometry}, {bo, ann}, room4Gone.c_str()},
      {"Room 4's number given to another class too",
       {room4, ClassRecord("Algebra", "4 ")},
       {bo, ann},
       "(\"Room 4\" and \"Algebra\" have the same class number (4))"},
      {"class list gone", {}, {bo, ann}, "the class list\n"},
      {"student list unreadable", {room4}, {}, "the student list\n", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    for (const char* name : {"classes.dat", "students.dat"}) {
      const QString path = QString::fromStdString(PathOf(name));
      QFile::remove(path);
      QDir(path).removeRecursively();
    }
    if (!row.classes.empty()) WriteFile("classes.dat", Join(row.classes));
    if (row.studentListAFolder) {
      ASSERT_TRUE(QDir().mkdir(QString::fromStdString(PathOf("students.dat"))));
    } else if (!row.students.empty()) {
      WriteFile("students.dat", Join(row.students));
    }
    WriteFile("records.dat", "");
    ClearSessionRecords();
    gClassName = PadToWidth("Room 4", 25);
    gClassNumber = 4;
    gStudentName = PadToWidth("Bo", 21);
    gStudentNumber = 12;

    MessageLog messages;
    const std::string record = BuildSessionRecord(kPracticeSessionKind, 4, 10, 9, 3);
    // Twice: the second session is refused as plainly as the first.
    StoreSessionRecord(record);
    StoreSessionRecord(record);

    EXPECT_EQ(ReadFile("records.dat"), row.why ? "" : record + record);
    EXPECT_EQ(gSessionRecords, (std::vector<std::string>{record, record}));
    if (!row.why) {
      EXPECT_EQ(messages.Texts().size(), 0u) << ::testing::PrintToString(messages.Texts());
      continue;
    }
    EXPECT_EQ(messages.Texts().size(), 2u) << ::testing::PrintToString(messages.Texts());
    for (const std::string& text : messages.Texts()) {
      EXPECT_EQ(text.rfind("Your session record was not saved in the records file:\n", 0), 0u)
          << text;
      EXPECT_NE(text.find(row.why), std::string::npos) << text;
    }
  }
}

// A roster or list that cannot be read for a moment (a share reconnecting, a list being replaced)
// is given the same patience as the records file before the record is refused; one that stays
// unreadable is refused once the patience has run out. A roster missing for a moment (renamed
// away and back, as a copy tool or a sync may do) is waited for the same way, and no empty roster
// is ever made in its place.
TEST_F(DeletedLoginTest, AListUnreadableForAMomentIsWaitedForBeforeARecordIsRefused) {
  using namespace std::chrono_literals;
  enum class Gone { Folder, Missing, RenamedAway };
  struct Row {
    const char* what;
    int mode;
    const char* file;  // the file that is away for a moment
    Gone how;
    bool comesBack;
  };
  const Row rows[] = {
      {"the roster, a folder for a moment", 2, "STUDENTS.DAT", Gone::Folder, true},
      {"the class list, missing for a moment", 3, "classes.dat", Gone::Missing, true},
      {"the student list, a folder for a moment", 3, "students.dat", Gone::Folder, true},
      {"the roster, for good", 2, "STUDENTS.DAT", Gone::Folder, false},
      {"the roster, renamed away and back", 2, "STUDENTS.DAT", Gone::RenamedAway, true},
      {"the roster, missing for good", 2, "STUDENTS.DAT", Gone::Missing, false},
      {"the student list, for good", 3, "students.dat", Gone::Missing, false},
  };
  const std::map<std::string, std::string> files = {
      {"STUDENTS.DAT", Join({RosterRecord("Ann", "1"), RosterRecord("Ben", "2")})},
      {"classes.dat", ClassRecord("Room 4", "4 ")},
      {"students.dat", NetworkStudentRecord("Bo", "12", "4 ", "")}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    for (const auto& name : FileNames()) {
      const QString path = QString::fromStdString(PathOf(name));
      if (!QFile::remove(path)) QDir(path).removeRecursively();  // a link goes, not what it names
    }
    gSiteMode = row.mode;
    for (const auto& [name, bytes] : files)
      if ((row.mode == 2) == (name == "STUDENTS.DAT")) WriteFile(name, bytes);
    WriteFile("records.dat", "");
    ClearSessionRecords();
    gClassName = row.mode == 2 ? "Non-Network" : PadToWidth("Room 4", 25);
    gClassNumber = row.mode == 2 ? 99 : 4;
    gStudentName = PadToWidth(row.mode == 2 ? "Ben" : "Bo", 21);
    gStudentNumber = row.mode == 2 ? 2 : 12;
    // A file that comes back is waited for however slowly a loaded machine brings it back.
    gRecordsFilePatience = row.comesBack ? kHangGuard : 150ms;

    // Away: a link to a folder (which opens but cannot be read) or nothing; back: the file renamed
    // over the name at once, so that it is never missing on the way.
    const std::string path = PathOf(row.file);
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(PathOf("elsewhere"))));
    if (row.how == Gone::RenamedAway) {
      WriteFile(row.file, files.at(row.file));
      ASSERT_EQ(std::rename(path.c_str(), PathOf("away").c_str()), 0);
    }
    std::remove(path.c_str());
    if (row.how == Gone::Folder) {
      ASSERT_EQ(::symlink(PathOf("elsewhere").c_str(), path.c_str()), 0);
    }
    std::thread back;
    if (row.comesBack)
      back = std::thread([this, path, how = row.how, bytes = files.at(row.file)] {
        std::this_thread::sleep_for(150ms);
        if (how != Gone::RenamedAway) WriteFile("away", bytes);
        std::rename(PathOf("away").c_str(), path.c_str());
      });

    MessageLog messages;
    const std::string record = BuildSessionRecord(kPracticeSessionKind, 4, 10, 9, 3);
    const auto start = std::chrono::steady_clock::now();
    StoreSessionRecord(record);
    const auto waited = std::chrono::steady_clock::now() - start;
    if (back.joinable()) back.join();

    EXPECT_EQ(ReadFile("records.dat"), row.comesBack ? record : "");
    EXPECT_EQ(messages.Texts().size(), row.comesBack ? 0u : 1u)
        << ::testing::PrintToString(messages.Texts());
    if (!row.comesBack) {
      EXPECT_GE(waited, gRecordsFilePatience);
    }
    if (row.mode == 2 && row.how != Gone::Folder) {
      // The roster is the one that was there, or none: never an empty one made meanwhile.
      if (row.comesBack) {
        EXPECT_EQ(ReadFile(row.file), files.at(row.file));
      } else {
        for (const auto& name : FileNames())
          EXPECT_NE(QString::fromStdString(name).compare("STUDENTS.DAT", Qt::CaseInsensitive), 0)
              << name;
        EXPECT_EQ(messages.Count("the student file\n" + path + "\ncould not be read"), 1)
            << ::testing::PrintToString(messages.Texts());
      }
    }
  }
}

}  // namespace
