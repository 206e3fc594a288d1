/*
 * Tests the records manager screen by driving it, while it is shown modally, with a scripted user
 * whose queued steps run in order. Each Then step returns false to keep waiting and true to move
 * on, as the guards in these steps show. The fixture writes a three-student roster, and each test
 * may add a records file. Run queues the closing "Return to Menu" click last, shows the manager,
 * and then checks that every step ran and that the form unloaded. The tests check the list, the
 * six buttons, the messages and what is left in the data files.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPushButton>

#include "platform/clock.h"
#include "records/frmDisplay.h"
#include "records/frmRecords.h"
#include "records/lesson_titles.h"
#include "records/records_display.h"
#include "records/roster_fields.h"
#include "support/records_fixture.h"

using namespace testing_support;

namespace {

// Display, Print, Erase for all students, then for the selected student.
std::vector<bool> ManagerButtonStates() {
  // The button arrays are read from index 1 to 3, so element 0 is never looked at; the result
  // always has six entries.
  auto& f = frmRecords::Get();
  std::vector<bool> states;
  for (int i = 1; i <= 3; ++i) states.push_back(f.cmdAll[static_cast<size_t>(i)]->isEnabled());
  for (int i = 1; i <= 3; ++i) states.push_back(f.cmdSelected[static_cast<size_t>(i)]->isEnabled());
  return states;
}

// The roster is written in the order Zoe, Ann, Carlos with entry numbers 1 to 3, but the list
// shows the names in alphabetical order.
class RecordsManagerTest : public RecordsScreensTest {
 protected:
  void SetUp() override {
    RecordsScreensTest::SetUp();
    WriteFile("STUDENTS.DAT", Join({RosterRecord("Zoe Winters", "1"), RosterRecord("Ann Baker", "2"),
                                    RosterRecord("Carlos Diaz", "3")}));
  }

  // Shows the manager until the script presses "Return to Menu".
  void Run(ScriptedUser& user) {
    // This click is queued after the test's own steps, so it is always the last thing the script
    // does.
    ClickIn(user, kManager, "Return to Menu");
    user.Start();
    // Show blocks until the manager closes, so both checks below run only after the dialog is
    // gone.
    frmRecords::Get().Show(vb::vbModal);
    EXPECT_TRUE(user.Finished());
    EXPECT_FALSE(frmRecords::Loaded());
  }

  // Ann's two records carry student number 2, as her roster entry does, and Zoe's carries 1; the
  // dates are MMDDYY, so ann2 (121412) is older than ann1 (050313).
  const std::string ann1 = SessionRecordOf("K7", 2, "050313", 99, 9, 10, 9);
  const std::string ann2 = SessionRecordOf("K7", 2, "121412", 98, 0, 10, 9);
  const std::string zoe = SessionRecordOf("K7", 1, "010213", 99, 1, 10, 9);
};

TEST_F(RecordsManagerTest, LoadsWithTheRosterAndOnlyTheAllStudentsButtons) {
  // Sort settings left at values other than 1 let the test prove that loading the manager resets
  // both to 1.
  gSortBy = 4;
  gSortDirection = 2;
  ScriptedUser user;
  user.Then("look at the manager", [] {
    if (!ModalTitled(kManager)) return false;
    EXPECT_EQ(ShownNames(ManagerList()),
              (std::vector<std::string>{"Ann Baker", "Carlos Diaz", "Zoe Winters"}));
    EXPECT_TRUE(ManagerList()->selectedItems().isEmpty());
    // With nothing picked, only the three all-students buttons are on.
    EXPECT_EQ(ManagerButtonStates(), (std::vector<bool>{true, true, true, false, false, false}));
    EXPECT_EQ(gSortBy, 1);
    EXPECT_EQ(gSortDirection, 1);
    // Checks that the lesson titles are available once the manager has loaded.
    EXPECT_EQ(GetLessonTitle("K7", "99", "02"), "Right triangle trigonometry");
    return true;
  });
  PickEntry(user, kManager, ManagerList, "Carlos Diaz");
  user.Then("every button", [] {
    // Returns false until picking Carlos has turned all six buttons on.
    if (ManagerButtonStates() != std::vector<bool>(6, true)) return false;
    return true;
  });
  Run(user);
}

// A roster changed behind the list makes the manager read the list again, with nothing picked:
// the selected-student buttons wait until a student is picked again.
TEST_F(RecordsManagerTest, ReadingTheListAgainDisablesTheSelectedStudentButtons) {
  MessageLog messages;
  ScriptedUser user;
  PickEntry(user, kManager, ManagerList, "Ann Baker");
  user.Then("another copy deletes Zoe and adds Dora", [this] {
    // The roster file is replaced while the dialog is up: Zoe is gone and Dora is new, so the list
    // the manager shows is now stale.
    WriteFile("STUDENTS.DAT", Join({RosterRecord("Ann Baker", "2"), RosterRecord("Carlos Diaz", "3"),
                                    RosterRecord("Dora Evans", "4")}));
    return true;
  });
  // The stale roster is only noticed when a selected-student button is used, and the manager
  // reports it with a single message.
  ClickIn(user, kManager, "Print Records for Selected Student");
  user.Then("the list read again, nothing picked", [&messages] {
    // Waits until the message has appeared and the manager is back in front.
    if (messages.Texts().empty() || !ModalTitled(kManager)) return false;
    EXPECT_EQ(ShownNames(ManagerList()),
              (std::vector<std::string>{"Ann Baker", "Carlos Diaz", "Dora Evans"}));
    EXPECT_TRUE(ManagerList()->selectedItems().isEmpty());
    EXPECT_EQ(ManagerButtonStates(), (std::vector<bool>{true, true, true, false, false, false}));
    return true;
  });
  PickEntry(user, kManager, ManagerList, "Dora Evans");
  user.Then("every button again", [] { return ManagerButtonStates() == std::vector<bool>(6, true); });
  Run(user);
  // Exactly one message in total, so picking Dora and the closing click raise no further one.
  EXPECT_EQ(messages.Texts().size(), 1u);
}

TEST_F(RecordsManagerTest, DisplayingAllStudentsWithoutRecordsShowsAnEmptyWindow) {
  ScriptedUser user;
  ClickIn(user, kManager, "Display Records for All Students");
  // For all students the "No records found." message is still followed by an empty window, unlike
  // a selected student without records.
  AnswerMessage(user, "Lumareth", "No records found.", "OK");
  user.Then("the empty window", [] {
    if (!ModalTitled("STUDENT RECORDS: All Students")) return false;
    EXPECT_EQ(frmDisplay::Get().lstRecords->count(), 0);
    return true;
  });
  ClickIn(user, "STUDENT RECORDS: All Students", "Done");
  Run(user);
  EXPECT_FALSE(frmDisplay::Loaded());
}

// A records file that cannot be read is said to be so, and no list stands for it: neither an empty
// window nor a printout.
TEST_F(RecordsManagerTest, AnUnreadableRecordsFileShowsOnlyTheMessage) {
  // A folder put where RECORDS.DAT belongs makes every read of it fail; the same folder serves all
  // four buttons.
  ASSERT_TRUE(QDir().mkdir(QString::fromStdString(PathOf("RECORDS.DAT"))));
  for (const char* button :
       {"Display Records for All Students", "Print Records for All Students",
        "Display Records for Selected Student", "Print Records for Selected Student"}) {
    SCOPED_TRACE(button);
    MessageLog messages;
    std::vector<std::string> windows;
    ScriptedUser user;
    PickEntry(user, kManager, ManagerList, "Ann Baker");
    ClickIn(user, kManager, button);
    user.Then("the message", [&messages] { return !messages.Texts().empty(); });
    user.Then("close whatever opens until the manager is back", [&windows] {
      // Any modal other than the message box or the manager counts as a window that should not
      // have opened; it is recorded and closed with Done so the loop can finish.
      if (ModalTitled(kManager)) return true;
      QWidget* modal = ActiveModal();
      // The message log answers the messages; the manager may be in front while one closes.
      if (!modal || modal->windowTitle() == "Lumareth" || modal->windowTitle() == kManager)
        return false;
      windows.push_back(modal->windowTitle().toStdString());
      if (QAbstractButton* done = FindButton(modal, "Done")) PostClick(done);
      return false;
    });
    Run(user);
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"The records file\n" + PathOf("RECORDS.DAT") +
                                       "\ncould not be read (it is a folder, not a file of data)."});
    // An empty list means no display window and no print dialog stood in for the unreadable file.
    EXPECT_EQ(windows, std::vector<std::string>{});
  }
}

TEST_F(RecordsManagerTest, DisplayingOneStudentThenAll) {
  WriteFile("RECORDS.DAT", Join({ann1, zoe, ann2}));
  ScriptedUser user;
  PickEntry(user, kManager, ManagerList, "Carlos Diaz");
  ClickIn(user, kManager, "Display Records for Selected Student");
  // Carlos has no records, so only the message appears and no window opens.
  AnswerMessage(user, "Lumareth", "No records found.", "OK");  // and no window
  PickEntry(user, kManager, ManagerList, "Ann Baker");
  ClickIn(user, kManager, "Display Records for Selected Student");
  user.Then("Ann's records by date", [] {
    if (!ModalTitled("STUDENT RECORDS: Ann Baker")) return false;
    const auto lines = frmDisplay::Get().RecordLines();
    EXPECT_EQ(lines.size(), 2u);
    // The name fills 18 columns ("Ann Baker" plus nine spaces) before the date, which is why
    // ann2's 121412 sorts ahead of ann1's 050313 when newest comes first.
    EXPECT_EQ(lines[0].substr(0, 47), "Ann Baker         121412 Test...various prob ty");
    EXPECT_EQ(lines[1].substr(0, 47), "Ann Baker         050313 Elementary identities ");
    // A single student opens sorted by option 3 with option 1 disabled; the all-students view
    // below keeps option 3 but enables option 1.
    EXPECT_TRUE(frmDisplay::Get().optSort[3]->isChecked());
    EXPECT_FALSE(frmDisplay::Get().optSort[1]->isEnabled());
    return true;
  });
  TypeKeys(user, "STUDENT RECORDS: Ann Baker", "\r");  // Enter presses "Done"
  ClickIn(user, kManager, "Display Records for All Students");
  user.Then("everyone, still by date", [] {
    if (!ModalTitled("STUDENT RECORDS: All Students")) return false;
    const auto lines = frmDisplay::Get().RecordLines();
    EXPECT_EQ(lines.size(), 3u);
    // Zoe's 010213 falls between Ann's 121412 and 050313, so the sort by date puts her line at
    // index 1.
    EXPECT_EQ(lines[1].substr(0, 24), "Zoe Winters       010213");
    EXPECT_TRUE(frmDisplay::Get().optSort[3]->isChecked());
    EXPECT_TRUE(frmDisplay::Get().optSort[1]->isEnabled());
    return true;
  });
  TypeKeys(user, "STUDENT RECORDS: All Students", "\x1b");  // so does Esc
  Run(user);
}

TEST_F(RecordsManagerTest, ErasingOneStudentAsksFirst) {
  const std::string records = Join({ann1, zoe, ann2});
  WriteFile("RECORDS.DAT", records);
  ScriptedUser user;
  PickEntry(user, kManager, ManagerList, "Ann Baker");
  // Both No and Cancel leave the records file byte for byte as it was; the prompt counts Ann's two
  // records.
  for (const char* answer : {"No", "Cancel"}) {
    ClickIn(user, kManager, "Erase Records for Selected Student");
    AnswerMessage(user, "", "Are you sure you want to erase this student's records?\n\nAnn Baker\n\n"
                  "This student's 2 session records will be erased.",
                  answer);
  }
  user.Then("nothing erased", [this, records] {
    if (!ModalTitled(kManager)) return false;
    EXPECT_EQ(ReadFile("RECORDS.DAT"), records);
    return true;
  });
  ClickIn(user, kManager, "Erase Records for Selected Student");
  AnswerMessage(user, "", "Are you sure you want to erase this student's records?\n\nAnn Baker\n\n"
                  "This student's 2 session records will be erased.",
                "Yes");
  user.Then("the student stays, selected", [] {
    if (!ModalTitled(kManager)) return false;
    EXPECT_EQ(ShownNames(ManagerList()).size(), 3u);
    // Ann keeps entry number 2 and stays selected after her records are erased.
    EXPECT_EQ(RosterEntryNumber(frmRecords::Get().lstStudents->Text()), 2);
    return true;
  });
  Run(user);
  // Only Zoe's record survives, and the roster file still has its 75 bytes.
  EXPECT_EQ(ReadFile("RECORDS.DAT"), zoe);
  EXPECT_EQ(ReadFile("STUDENTS.DAT").size(), 75u);
}

TEST_F(RecordsManagerTest, ErasingAllStudentsEmptiesTheFile) {
  WriteFile("RECORDS.DAT", Join({ann1, zoe, ann2}));
  ScriptedUser user;
  ClickIn(user, kManager, "Erase Records for All Students");
  AnswerMessage(user, "", "Are you sure you want to erase the records for ALL students?", "Yes");
  PickEntry(user, kManager, ManagerList, "Zoe Winters");
  ClickIn(user, kManager, "Display Records for Selected Student");
  AnswerMessage(user, "Lumareth", "No records found.", "OK");
  Run(user);
  // Erasing everything empties RECORDS.DAT but keeps the file.
  EXPECT_TRUE(Exists("RECORDS.DAT"));
  EXPECT_EQ(ReadFile("RECORDS.DAT"), "");
}

TEST_F(RecordsManagerTest, PrintingTheSelectedStudent) {
  WriteFile("RECORDS.DAT", Join({ann1, zoe, ann2}));
  ScriptedUser user;
  PickEntry(user, kManager, ManagerList, "Zoe Winters");
  ClickIn(user, kManager, "Print Records for Selected Student");
  AnswerMessage(user, "Printing Student Records",
                QString::fromStdString("The report was saved in the file " + Folder() +
                                       "student_records_2024-03-05_09-15-00.pdf."),
                "OK");
  // The clock is fixed before Run, so the report file name is built from 2024-03-05 09:15:00 and
  // matches the expected message.
  vb::SetClockForTesting(QDateTime(QDate(2024, 3, 5), QTime(9, 15, 0)));
  Run(user);
  // The real clock is restored so later tests do not see the fixed time.
  vb::SetClockForTesting(std::nullopt);
  EXPECT_TRUE(Exists("student_records_2024-03-05_09-15-00.pdf"));
}

}  // namespace

// Enter on a selected-student button while another copy has changed the roster: the list is read
// again and the button goes off. The focus goes to the list, not on to the next button ("Print
// Records for All Students" after "Display Records for Selected Student").
TEST_F(RecordsManagerTest, WhereReadingTheListAgainTurnsTheFocusedButtonOffTheFocusGoesToTheList) {
  // Index 0 is blank so that pressed runs 1 to 3, the same indices as cmdSelected.
  const char* const pressedNames[] = {"", "Display", "Print", "Erase"};
  for (int pressed = 1; pressed <= 3; ++pressed) {
    SCOPED_TRACE(pressedNames[pressed]);
    // The roster is rewritten each round, since the previous round deleted Zoe.
    WriteFile("STUDENTS.DAT", Join({RosterRecord("Zoe Winters", "1"), RosterRecord("Ann Baker", "2"),
                                    RosterRecord("Carlos Diaz", "3")}));
    MessageLog messages;
    ScriptedUser user;
    PickEntry(user, kManager, ManagerList, "Ann Baker");
    user.Then("another copy deletes Zoe; Enter on the button", [this, pressed] {
      // Waits for the pick to turn the selected-student buttons on before changing the roster, so
      // the key press always finds its button enabled.
      if (!ModalTitled(kManager) || !frmRecords::Get().cmdSelected[1]->isEnabled()) return false;
      WriteFile("STUDENTS.DAT",
                Join({RosterRecord("Ann Baker", "2"), RosterRecord("Carlos Diaz", "3")}));
      QPushButton* b = frmRecords::Get().cmdSelected[static_cast<size_t>(pressed)];
      // Focus is set by tab, and then the button is pressed with Return, so the keyboard path is
      // what gets tested.
      b->setFocus(Qt::TabFocusReason);
      PostKey(b, Qt::Key_Return, "\r");
      return true;
    });
    user.Then("the list read again", [&messages] {
      // Waits until the manager is the active window again, so the focus widget checked below
      // belongs to it.
      if (messages.Texts().empty() || !ModalTitled(kManager) || !frmRecords::Get().isActiveWindow())
        return false;
      QWidget* focus = QApplication::focusWidget();
      const auto* b = qobject_cast<const QPushButton*>(focus);
      // On failure, the message names the button that kept the focus.
      EXPECT_EQ(focus, ManagerList()) << "the focus is on " << (b ? b->text().toStdString() : "?");
      return true;
    });
    Run(user);
    EXPECT_EQ(messages.Texts().size(), 1u);
  }
}
