// Roster, class and student files written by other programs may be damaged: short, garbled,
// empty or binary. Every reader lists the whole records it finds and nothing breaks.
#include <gtest/gtest.h>

#include <QInputDialog>

#include <functional>

#include "engine/site.h"
#include "records/frmLogin.h"
#include "records/frmRecords.h"
#include "records/frmNetworkLogin.h"
#include "records/frmStudents.h"
#include "records/roster_fields.h"
#include "records/network_lists.h"
#include "records/roster_file.h"
#include "support/records_fixture.h"

using namespace testing_support;

namespace {

// Builds each of the 256 byte values once, in order, so the "binary" damage holds every control
// code, a zero byte and all high bytes.
std::string AllBytes() {
  std::string s;
  for (int i = 0; i < 256; ++i) s += static_cast<char>(i);
  return s;
}

// One damaged file: `what` labels the case in SCOPED_TRACE and `bytes` is written as the file's
// whole contents.
struct Damage {
  const char* what;
  std::string bytes;
};

// The same damage for each layout; `good` is one sound record of that layout.
std::vector<Damage> DamagedVersions(const std::string& good) {
  // Every case is derived from `good`, so each layout gets the same kinds of damage: the partial
  // case is `good` plus all but its last byte, one whole record and a tail that is one byte short.
  // The digit and control-code cases keep `good`'s length, so they need `good` to be at least 9
  // bytes long. The length-9 constructor keeps the embedded zero byte, which a plain string
  // literal would end at.
  return {{"empty", ""},
          {"short record", good.substr(0, 3)},
          {"sound record and a partial one", good + good.substr(0, good.size() - 1)},
          {"non-digit numbers", std::string(good.size() - 8, 'N') + "x!-+?#/:"},
          {"control codes in the name", std::string("A\nB\rC\0D\tE", 9) + good.substr(9)},
          {"binary", AllBytes()}};
}

class DamagedFilesTest : public RecordsTest {};

// Shows the network login, picks every class in turn `rounds` times (the student list is read at
// each pick), then skips.
void ShowNetworkLoginPickingEveryClass(int rounds) {
  // Each round adds a step that waits for the network login, then selects every class in turn, so
  // the student list is read once per class per round before Skip Login ends the form.
  ScriptedUser user;
  ClickIn(user, "", "Click to Continue");
  for (int round = 0; round < rounds; ++round)
    user.Then("pick every class", [] {
      if (!ModalTitled("CORRASTEL (tm) - LOGIN")) return false;
      auto* classes = frmNetworkLogin::Get().lstClasses;
      for (int i = 0; i < classes->count(); ++i) classes->item(i)->setSelected(true);
      return true;
    });
  ClickIn(user, "CORRASTEL (tm) - LOGIN", "Skip Login");
  user.Start();
  // The steps are started before the modal Show, which blocks until the script has pressed Skip
  // Login.
  frmNetworkLogin::Get().Show(vb::vbModal);
  EXPECT_TRUE(user.Finished());
}

// For each damage the roster is read by the editor and by the login, and each must list just the
// whole records, after which adding a student must still work.
TEST_F(DamagedFilesTest, RosterReadersListWholeRecordsAndStillAdd) {
  for (const Damage& d : DamagedVersions(FormatStudentRecord("Ann", 1))) {
    SCOPED_TRACE(d.what);
    WriteFile("STUDENTS.DAT", d.bytes);
    MessageLog messages;  // damaged entries are reported when a list loads
    // Integer division drops a trailing partial record: with the partial case's 2*len-1 bytes,
    // whole is 1.
    const int whole = static_cast<int>(d.bytes.size()) / kStudentRecordLength;

    // Getting the editor form loads it and reads the roster; unloading it makes the later reads
    // start afresh.
    EXPECT_EQ(frmStudents::Get().lstStudents->ListCount(), whole);
    frmStudents::Get().Unload();

    ScriptedUser user;
    ClickIn(user, "", "Click to Continue");
    // With no whole records the program first shows a Welcome box and the student editor before
    // the login, so the script clears both.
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

    // The free number is taken before the add, so it is the number the add is expected to give the
    // new student.
    const int next = FreeStudentNumber(ReadRoster());
    ASSERT_GE(next, 1);
    EXPECT_EQ(frmStudents::FileAddStudent("New"), RosterResult::Ok);
    const std::string after = ReadFile("STUDENTS.DAT");
    // The file must hold exactly whole+1 records with the new one last, so no partial tail is left
    // in front of it.
    EXPECT_EQ(after.size(), static_cast<size_t>(whole + 1) * kStudentRecordLength);
    EXPECT_EQ(after.substr(after.size() - kStudentRecordLength), FormatStudentRecord("New", next));
  }
}

// Damages classes.dat with a sound students.dat, then students.dat with a sound classes.dat,
// checking the class list, the first class's students and that neither file is written.
TEST_F(DamagedFilesTest, NetworkListsShowWholeRecords) {
  const std::string goodClasses = ClassRecord("Sound", "4");
  const std::string goodStudents = NetworkStudentRecord("Pat", "1", "4", "");
  struct Case {
    std::string classes, students;
    std::string what;
    int listed;  // students listed for the first class; -1 when it depends on the damage
  };
  std::vector<Case> cases;
  // For a damaged class file, whether the first listed class is class 4 depends on the damage, so
  // its student count is not checked.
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
    ForgetReportedLists();
    MessageLog messages;
    const int classes = static_cast<int>(c.classes.size()) / kClassRecordLength;
    const int students = static_cast<int>(c.students.size()) / kNetworkStudentRecordLength;

    ScriptedUser user;
    ClickIn(user, "", "Click to Continue");
    // Selecting the first class is what makes the form read its students for the next step.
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
      // However the damage falls, no more students can be shown than there are whole records.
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

// Damaged entries are listed, and the user is told once, when the list is loaded, how many there
// are and in which file.
TEST_F(DamagedFilesTest, DamagedEntriesAreCountedOnceAtLoad) {
  // Loads the editor, adds a student (the list is read again) and leaves.
  const auto showEditor = [] {
    // Opens the editor, adds one student so the roster is read a second time, then returns to the
    // menu.
    ScriptedUser user;
    ClickIn(user, "Managing Student Names", "Add a Student");
    // When the roster is full no Add Student box appears; after OK the step keeps returning false
    // until the editor is back in front.
    user.Then("name the new student unless the roster is full", [] {
      if (auto* box = qobject_cast<QInputDialog*>(ModalTitled("Add Student"))) {
        box->setTextValue("Newcomer");
        PostClick(FindButton(box, "OK"));
        return false;
      }
      return ModalTitled("Managing Student Names") != nullptr;
    });
    ClickIn(user, "Managing Student Names", "Return to Menu");
    user.Start();
    frmStudents::Get().Show(vb::vbModal);
    EXPECT_TRUE(user.Finished());
  };
  // Getting the manager form reads the roster; unloading it lets the next read happen again.
  const auto showManager = [] {
    frmRecords::Get();
    frmRecords::Get().Unload();
  };
  const auto showNetworkLogin = [] { ShowNetworkLoginPickingEveryClass(1); };

  std::vector<std::string> sound;
  for (int n = 1; n <= 5; ++n) sound.push_back(RosterRecord("S" + std::to_string(n), std::to_string(n)));
  // Ninety-nine sound entries plus Extra (7) and Another (99): the numbers 7 and 99 are each
  // shared, so four entries are damaged.
  std::vector<std::string> tooMany;
  for (int n = 1; n <= 99; ++n) tooMany.push_back(RosterRecord("S" + std::to_string(n), std::to_string(n)));
  tooMany.push_back(RosterRecord("Extra", "7"));
  tooMany.push_back(RosterRecord("Another", "99"));

  struct Row {
    const char* what;
    int mode;
    std::vector<std::pair<std::string, std::string>> files;
    std::function<void()> load;
    std::string file;  // the file the message names ("" for no message)
    int damaged;
  };
  std::vector<Row> rows;
  const std::vector<std::pair<const char*, std::function<void()>>> rosterReaders = {
      {"login", ShowLoginAndSkip}, {"editor", showEditor}, {"manager", showManager}};
  for (const auto& [reader, load] : rosterReaders) {
    rows.push_back({reader, 2, {{"STUDENTS.DAT", Join(sound)}}, load, "", 0});
    // Damaged here: Blank, Letters, the name with a control code, Twin and S2 (which share 2), and
    // the all-space name, six in all; S1 is sound.
    rows.push_back({reader, 2,
                    {{"STUDENTS.DAT", Join({sound[0], RosterRecord("Blank", ""),
                                            RosterRecord("Letters", "ab"), sound[1],
                                            RosterRecord(std::string("Bad\x01Name"), "9"),
                                            RosterRecord("Twin", "2"), RosterRecord("   ", "8")})}},
                    load, "STUDENTS.DAT", 6});
    rows.push_back({reader, 2, {{"STUDENTS.DAT", Join(tooMany)}}, load, "STUDENTS.DAT", 4});
  }
  const std::string classes = ClassRecord("Algebra", "4") + ClassRecord("Geometry", "12");
  // Ann has number 1 in both classes 4 and 12 with no report, so a number is only checked against
  // its own class.
  rows.push_back({"sound network lists", 3,
                  {{"classes.dat", classes},
                   {"students.dat", NetworkStudentRecord("Ann", "1", "4", "") +
                                        NetworkStudentRecord("Ann", "1", "12", "")}},
                  showNetworkLogin, "", 0});
  // Again shares 4 with Algebra (two entries), None has no class number and the control-code name
  // is one more: four.
  rows.push_back({"class list", 3,
                  {{"classes.dat", classes + ClassRecord("Again", "4") + ClassRecord("None", "") +
                                       ClassRecord(std::string("\x02\x03"), "7")},
                   {"students.dat", NetworkStudentRecord("Ann", "1", "4", "")}},
                  showNetworkLogin, "classes.dat", 4});
  // Ann and Bea share 1 in class 4, Cal's number is blank and Eve's is a letter: four; Dan's 1 in
  // class 12 is sound.
  rows.push_back({"network student list", 3,
                  {{"classes.dat", classes},
                   {"students.dat", Join({NetworkStudentRecord("Ann", "1", "4", ""),
                                          NetworkStudentRecord("Bea", "1", "4", ""),
                                          NetworkStudentRecord("Cal", "", "4", ""),
                                          NetworkStudentRecord("Dan", "1", "12", ""),
                                          NetworkStudentRecord("Eve", "z", "12", "")})}},
                  showNetworkLogin, "students.dat", 4});

  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.what) + (row.file.empty() ? " (sound)" : " of " + row.file));
    // Every file from the row before is removed and the reported-list notes are forgotten, so each
    // row starts with no earlier report.
    for (const auto& name : FileNames()) std::remove(PathOf(name).c_str());
    gSiteMode = row.mode;
    for (const auto& [name, bytes] : row.files) WriteFile(name, bytes);
    ForgetReportedLists();
    MessageLog messages;

    row.load();

    // For 1 this reads "has 1 damaged entry", for 4 "has 4 damaged entries"; the count check below
    // matches both forms.
    const std::string damaged =
        "has " + std::to_string(row.damaged) + " damaged entr" + (row.damaged == 1 ? "y" : "ies");
    EXPECT_EQ(messages.Count("damaged entr"), row.file.empty() ? 0 : 1)
        << ::testing::PrintToString(messages.Texts());
    if (!row.file.empty()) {
      EXPECT_EQ(messages.Count(damaged), 1) << ::testing::PrintToString(messages.Texts());
      // The message must name the damaged file by the full path the program read.
      EXPECT_EQ(messages.Count(PathOf(row.file)), 1) << ::testing::PrintToString(messages.Texts());
    }
    // Read again later in the run: the network lists are not reported a second time.
    if (row.mode == 3) {
      messages.Clear();
      row.load();
      EXPECT_EQ(messages.Count("damaged entr"), 0);
    }
  }
}

// However often the roster is read in a run, its damage is reported again only when the file has
// changed.
TEST_F(DamagedFilesTest, TheRosterIsReportedAgainOnlyWhenItChanged) {
  const auto editor = [] {
    ScriptedUser user;
    ClickIn(user, "Managing Student Names", "Return to Menu");
    user.Start();
    frmStudents::Get().Show(vb::vbModal);
    EXPECT_TRUE(user.Finished());
  };
  const auto manager = [] {
    frmRecords::Get();
    frmRecords::Get().Unload();
  };
  // Ann is sound, while Zed's "1x" and Cy's blank number are damage, so every read of this file
  // finds something to report.
  const std::string damaged =
      Join({RosterRecord("Ann", "1"), RosterRecord("Zed", "1x"), RosterRecord("Cy", "")});
  // Adding a student rewrites the file without a report of its own; the manager's next read sees a
  // changed file and reports it.
  const auto changeFile = [] { ASSERT_EQ(frmStudents::FileAddStudent("New"), RosterResult::Ok); };
  // The mended file has no damage, so the login on it reports nothing even though the file
  // changed.
  const auto mend = [this] { WriteFile("STUDENTS.DAT", RosterRecord("Ann", "1")); };
  // The same bytes as at first are reported again by the editor, because the file changed since
  // its last report.
  const auto damageAgain = [this, damaged] { WriteFile("STUDENTS.DAT", damaged); };
  const struct {
    const char* what;
    std::function<void()> step;
    int reports;
  } steps[] = {{"login", ShowLoginAndSkip, 1},
               {"editor", editor, 0},
               {"manager", manager, 0},
               {"login again", ShowLoginAndSkip, 0},
               {"file changed", changeFile, 0},
               {"manager after the change", manager, 1},
               {"editor after the change", editor, 0},
               {"file mended", mend, 0},
               {"login on the mended file", ShowLoginAndSkip, 0},
               {"damaged as at first", damageAgain, 0},
               {"editor on the damaged file", editor, 1}};
  WriteFile("STUDENTS.DAT", damaged);
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    MessageLog messages;
    s.step();
    EXPECT_EQ(messages.Count("damaged entr"), s.reports) << ::testing::PrintToString(messages.Texts());
  }
}

// "The student file is full" counts the students the file holds, damaged entries among them.
TEST_F(DamagedFilesTest, AFullRosterSaysHowManyItHolds) {
  // With extra = 3 three Twin entries share number 5 with S5, and the refusal must say it holds
  // 102 students.
  for (const int extra : {0, 3}) {
    SCOPED_TRACE(extra);
    std::vector<std::string> roster;
    for (int n = 1; n <= 99; ++n) roster.push_back(FormatStudentRecord("S" + std::to_string(n), n));
    for (int i = 0; i < extra; ++i) roster.push_back(RosterRecord("Twin", "5"));
    WriteFile("STUDENTS.DAT", Join(roster));
    MessageLog messages;
    ScriptedUser user;
    ClickIn(user, "Managing Student Names", "Add a Student");
    // This step is done once exactly one "is full" message has been logged; the file must be left
    // as it was.
    user.Then("the refusal", [&messages] { return messages.Count("is full") == 1; });
    ClickIn(user, "Managing Student Names", "Return to Menu");
    user.Start();
    frmStudents::Get().Show(vb::vbModal);
    EXPECT_TRUE(user.Finished());
    EXPECT_EQ(messages.Count("it holds " + std::to_string(99 + extra) + " students"), 1)
        << ::testing::PrintToString(messages.Texts());
    EXPECT_EQ(ReadFile("STUDENTS.DAT"), Join(roster));
  }
}

// The "could not be opened" message and the damage report of each list have a note of their own:
// neither keeps back the other, and each comes again when the file has changed since, as the
// roster's report does.
TEST_F(DamagedFilesTest, EachListMessageHasANoteOfItsOwn) {
  gSiteMode = 3;
  // Algebra and Geometry share class number 4, the damage this file's report counts.
  const std::string damagedClasses = ClassRecord("Algebra", "4") + ClassRecord("Geometry", "4");
  const std::string otherDamage = ClassRecord("Algebra", "4") + ClassRecord("Music", "x");
  const std::string damagedStudents =
      NetworkStudentRecord("Ann", "1", "4", "") + NetworkStudentRecord("Bo", "1", "4", "");
  // Returns a closure so each step's change runs only when its row is reached.
  const auto write = [this](const char* name, const std::string& bytes) {
    return [this, name, bytes] { WriteFile(name, bytes); };
  };
  const auto remove = [this](const char* name) {
    return [this, name] { std::remove(PathOf(name).c_str()); };
  };
  const auto classes = [] { ReadClassList(); };
  const auto students = [] { ReadClassStudents(4); };
  const std::string notOpened = "could not be opened";
  const std::string damage = "damaged entr";
  const struct {
    const char* what;
    std::function<void()> change, read;
    std::string message;  // "" for none
  } steps[] = {
      {"class list damaged", write("classes.dat", damagedClasses), classes, damage},
      {"read again", [] {}, classes, ""},
      {"class list removed by the teacher's tool", remove("classes.dat"), classes, notOpened},
      {"read again while missing", [] {}, classes, ""},
      {"class list back, damaged as before", write("classes.dat", damagedClasses), classes, damage},
      {"damaged otherwise", write("classes.dat", otherDamage), classes, damage},
      {"mended", write("classes.dat", ClassRecord("Algebra", "4")), classes, ""},
      {"student list missing", remove("students.dat"), students, notOpened},
      {"student list there, damaged", write("students.dat", damagedStudents), students, damage},
      {"read at another class picked", [] {}, students, ""},
      {"student list missing again", remove("students.dat"), students, notOpened},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    MessageLog messages;
    step.change();
    step.read();
    // Exactly one message or none per step, so neither the "could not be opened" note nor the
    // damage note keeps back or repeats the other.
    EXPECT_EQ(messages.Texts().size(), step.message.empty() ? 0u : 1u)
        << ::testing::PrintToString(messages.Texts());
    if (!step.message.empty()) {
      EXPECT_EQ(messages.Count(step.message), 1) << ::testing::PrintToString(messages.Texts());
    }
  }
}

// A missing class or student list is reported once in a run, not at every class picked.
TEST_F(DamagedFilesTest, AMissingListIsReportedOncePerRun) {
  // Each missing file in turn: two network logins, each picking every class three times, must
  // still give a single message.
  gSiteMode = 3;
  struct Row {
    const char* missing;
    std::string present, presentBytes;
  };
  const Row rows[] = {{"classes.dat", "students.dat", NetworkStudentRecord("Ann", "1", "4", "")},
                      {"students.dat", "classes.dat",
                       ClassRecord("Algebra", "4") + ClassRecord("Geometry", "12")}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.missing);
    for (const auto& name : FileNames()) std::remove(PathOf(name).c_str());
    WriteFile(row.present, row.presentBytes);
    ForgetReportedLists();
    MessageLog messages;
    for (int load = 0; load < 2; ++load) ShowNetworkLoginPickingEveryClass(3);
    EXPECT_EQ(messages.Texts().size(), 1u) << ::testing::PrintToString(messages.Texts());
    // Named as the program asks for it: it makes no list of its own.
    EXPECT_EQ(messages.Count(PathOf(row.missing)), 1);
    // Only the file that was there remains, so reading never creates the missing list.
    EXPECT_EQ(FileNames(), std::vector<std::string>{row.present});
  }
}

}  // namespace
