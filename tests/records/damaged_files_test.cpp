// Roster, class and student files written by other programs may be damaged: short, garbled,
// empty or binary. Every reader lists the whole records it finds and nothing breaks.
#include <gtest/gtest.h>

#include "records/frmLogin.h"
#include "records/frmNetworkLogin.h"
#include "records/frmStudents.h"
#include "records/roster_fields.h"
#include "records/roster_file.h"
#include "support/records_fixture.h"

using namespace testing_support;

namespace {

std::string AllBytes() {
  std::string s;
  for (int i = 0; i < 256; ++i) s += static_cast<char>(i);
  return s;
}

struct Damage {
  const char* what;
  std::string bytes;
};

// The same damage for each layout; `good` is one sound record of that layout.
std::vector<Damage> DamagedVersions(const std::string& good) {
  return {{"empty", ""},
          {"short record", good.substr(0, 3)},
          {"sound record and a partial one", good + good.substr(0, good.size() - 1)},
          {"non-digit numbers", std::string(good.size() - 8, 'N') + "x!-+?#/:"},
          {"control codes in the name", std::string("A\nB\rC\0D\tE", 9) + good.substr(9)},
          {"binary", AllBytes()}};
}

class DamagedFilesTest : public RecordsTest {};

TEST_F(DamagedFilesTest, RosterReadersListWholeRecordsAndStillAdd) {
  for (const Damage& d : DamagedVersions(FormatStudentRecord("Ann", 1))) {
    SCOPED_TRACE(d.what);
    WriteFile("STUDENTS.DAT", d.bytes);
    const int whole = static_cast<int>(d.bytes.size()) / kStudentRecordLength;

    EXPECT_EQ(frmStudents::Get().lstStudents->ListCount(), whole);
    frmStudents::Get().Unload();

    ScriptedUser user;
    ClickIn(user, "", "Click to Continue");
    if (whole == 0) {
      ClickIn(user, "Welcome", "OK");
      ClickIn(user, "Managing Student Names", "Return to Menu");
    }
    user.Then("the login lists every whole record", [whole] {
      if (!ModalTitled("Student Login")) return false;
      EXPECT_EQ(frmLogin::Get().lstStudents->ListCount(), whole);
      return true;
    });
    ClickIn(user, "Student Login", "Skip Login");
    user.Start();
    frmLogin::Get().Show(vb::vbModal);
    EXPECT_TRUE(user.Finished());

    const int next = FreeStudentNumber(ReadRoster());
    ASSERT_GE(next, 1);
    EXPECT_EQ(frmStudents::FileAddStudent("New"), RosterResult::Ok);
    const std::string after = ReadFile("STUDENTS.DAT");
    EXPECT_EQ(after.size(), static_cast<size_t>(whole + 1) * kStudentRecordLength);
    EXPECT_EQ(after.substr(after.size() - kStudentRecordLength), FormatStudentRecord("New", next));
  }
}

TEST_F(DamagedFilesTest, NetworkListsShowWholeRecords) {
  const std::string goodClasses = ClassRecord("Sound", "4");
  const std::string goodStudents = NetworkStudentRecord("Pat", "1", "4", "");
  struct Case {
    std::string classes, students;
    std::string what;
    int listed;  // students listed for the first class; -1 when it depends on the damage
  };
  std::vector<Case> cases;
  for (const Damage& d : DamagedVersions(ClassRecord("Algebra", "4")))
    cases.push_back({d.bytes, goodStudents, std::string("classes.dat: ") + d.what, -1});
  // Damaged in the same order as DamagedVersions lists them; a sound class field keeps its student.
  const int listed[] = {0, 0, 1, 0, 1, -1};
  int row = 0;
  for (const Damage& d : DamagedVersions(NetworkStudentRecord("Ann", "1", "4", "AB")))
    cases.push_back({goodClasses, d.bytes, std::string("students.dat: ") + d.what, listed[row++]});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile("classes.dat", c.classes);
    WriteFile("students.dat", c.students);
    const int classes = static_cast<int>(c.classes.size()) / kClassRecordLength;
    const int students = static_cast<int>(c.students.size()) / kNetworkStudentRecordLength;

    ScriptedUser user;
    ClickIn(user, "", "Click to Continue");
    user.Then("every class is listed; pick the first", [classes] {
      if (!ModalTitled("CORRASTEL (tm) - LOGIN")) return false;
      auto* list = frmNetworkLogin::Get().lstClasses;
      EXPECT_EQ(list->ListCount(), classes);
      if (list->count() > 0) list->item(0)->setSelected(true);
      return true;
    });
    user.Then("its students", [students, listed = c.listed] {
      if (!ModalTitled("CORRASTEL (tm) - LOGIN")) return false;
      const int shown = frmNetworkLogin::Get().lstStudents->ListCount();
      EXPECT_LE(shown, students);
      if (listed >= 0) {
        EXPECT_EQ(shown, listed);
      }
      return true;
    });
    ClickIn(user, "CORRASTEL (tm) - LOGIN", "Skip Login");
    user.Start();
    frmNetworkLogin::Get().Show(vb::vbModal);
    EXPECT_TRUE(user.Finished());
    // Only read, never written.
    EXPECT_EQ(ReadFile("classes.dat"), c.classes);
    EXPECT_EQ(ReadFile("students.dat"), c.students);
  }
}

}  // namespace
