#include <gtest/gtest.h>

#include <QDir>
#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>
#include <functional>

#include "platform/data_files/recordfile.h"
#include "records/frmLogin.h"
#include "records/frmStudents.h"
#include "records/login_state.h"
#include "records/roster_fields.h"
#include "support/file_size_limit.h"
#include "support/records_fixture.h"

using namespace testing_support;

namespace {

// Add, Edit, Delete, Erase All.
std::vector<bool> EditorButtonStates() {
  auto& f = frmStudents::Get();
  return {f.cmdStudent[1]->isEnabled(), f.cmdStudent[2]->isEnabled(), f.cmdStudent[3]->isEnabled(),
          f.cmdStudent[4]->isEnabled()};
}

ScriptedUser& ExpectEditor(ScriptedUser& user, std::vector<std::string> names,
                           std::vector<bool> buttons) {
  return user.Then("look at the editor", [names, buttons] {
    if (!ModalTitled(kEditor)) return false;
    EXPECT_EQ(ShownNames(EditorList()), names);
    EXPECT_EQ(EditorButtonStates(), buttons);
    return true;
  });
}

class RosterEditorTest : public RecordsTest {};

TEST_F(RosterEditorTest, FirstStartShowsSplashWelcomeAndEditorThenLogsInANewStudent) {
  std::vector<std::string> order;
  const auto note = [&order](const QString& title) {
    return [&order, title] {
      if (!ModalTitled(title)) return false;
      order.push_back(title.toStdString());
      return true;
    };
  };
  ScriptedUser user;
  user.Then("splash", note(""));
  ClickIn(user, "", "Click to Continue");
  user.Then("welcome", note("Welcome"));
  TypeKeys(user, "Welcome", "\r");  // Enter presses OK
  user.Then("editor", note(kEditor));
  ExpectEditor(user, {}, {true, false, false, false});
  ClickIn(user, kEditor, "Add a Student");
  AnswerInputBox(user, "Add Student", "Zoe");
  ExpectEditor(user, {"Zoe"}, {true, false, false, true});
  ClickIn(user, kEditor, "Add a Student");
  AnswerInputBox(user, "Add Student", "Ann");
  TypeKeys(user, kEditor, "\x1b");  // Esc presses "Return to Menu"
  user.Then("login lists the names, none picked", [] {
    if (!ModalTitled("Student Login")) return false;
    EXPECT_EQ(ShownNames(LoginList()), (std::vector<std::string>{"Ann", "Zoe"}));
    EXPECT_TRUE(LoginList()->selectedItems().isEmpty());
    return true;
  });
  PickEntry(user, "Student Login", LoginList, "Zoe");
  ClickIn(user, "Student Login", "Login");
  user.Start();

  frmLogin::Get().Show(vb::vbModal);

  EXPECT_TRUE(user.Finished());
  EXPECT_EQ(order, (std::vector<std::string>{"", "Welcome", kEditor.toStdString()}));
  EXPECT_FALSE(frmLogin::Loaded());
  EXPECT_EQ(FileNames(), std::vector<std::string>{"STUDENTS.DAT"});
  EXPECT_EQ(ReadFile("STUDENTS.DAT"),
            FormatStudentRecord("Zoe", 1) + FormatStudentRecord("Ann", 2));
  EXPECT_EQ(gClassName, "Non-Network");
  EXPECT_EQ(gClassNumber, 99);
  EXPECT_EQ(gStudentName, PadToWidth("Zoe", 21));
  EXPECT_EQ(gStudentNumber, 1);
}

TEST_F(RosterEditorTest, RenameDeleteAndEraseAllKeepRosterAndRecordsInStep) {
  WriteFile("STUDENTS.DAT", FormatStudentRecord("Bob", 2) + FormatStudentRecord("Ann", 1) +
                                FormatStudentRecord("Cy", 3));
  WriteFile("RECORDS.DAT", Join({SessionRecordFor(99, 1), SessionRecordFor(99, 3),
                                 SessionRecordFor(99, 2), SessionRecordFor(99, 3, 5)}));
  ScriptedUser user;
  ExpectEditor(user, {"Ann", "Bob", "Cy"}, {true, false, false, true});
  PickEntry(user, kEditor, EditorList, "Bob");
  ExpectEditor(user, {"Ann", "Bob", "Cy"}, {true, true, true, true});
  ClickIn(user, kEditor, "Edit Student Name");
  AnswerInputBox(user, "Edit Student", "Abe");
  user.Then("renamed in place, same number", [this] {
    if (!ModalTitled(kEditor)) return false;
    EXPECT_EQ(ShownNames(EditorList()), (std::vector<std::string>{"Abe", "Ann", "Cy"}));
    EXPECT_EQ(ReadFile("STUDENTS.DAT"), FormatStudentRecord("Abe", 2) +
                                            FormatStudentRecord("Ann", 1) +
                                            FormatStudentRecord("Cy", 3));
    return true;
  });
  // A refused deletion clears the pick.
  PickEntry(user, kEditor, EditorList, "Cy");
  ClickIn(user, kEditor, "Delete a Student");
  ClickIn(user, "", "No");
  ExpectEditor(user, {"Abe", "Ann", "Cy"}, {true, false, false, true});
  PickEntry(user, kEditor, EditorList, "Cy");
  ClickIn(user, kEditor, "Delete a Student");
  ClickIn(user, "", "Yes");
  user.Then("Cy and Cy's records are gone", [this] {
    if (!ModalTitled(kEditor)) return false;
    EXPECT_EQ(ShownNames(EditorList()), (std::vector<std::string>{"Abe", "Ann"}));
    EXPECT_EQ(ReadFile("STUDENTS.DAT"),
              FormatStudentRecord("Abe", 2) + FormatStudentRecord("Ann", 1));
    EXPECT_EQ(ReadFile("RECORDS.DAT"), SessionRecordFor(99, 1) + SessionRecordFor(99, 2));
    return true;
  });
  // The freed number goes to the next student, who starts without records.
  ClickIn(user, kEditor, "Add a Student");
  AnswerInputBox(user, "Add Student", " Dee");
  user.Then("Dee gets number 3", [this] {
    if (!ModalTitled(kEditor)) return false;
    EXPECT_EQ(ReadFile("STUDENTS.DAT").substr(50), FormatStudentRecord(" Dee", 3));
    EXPECT_EQ(ShownNames(EditorList()).front(), " Dee");
    return true;
  });
  // Blank names and Cancel change nothing; a name of nothing but no-break spaces and soft
  // hyphens looks blank too.
  ClickIn(user, kEditor, "Add a Student");
  AnswerInputBox(user, "Add Student", "   ");
  ClickIn(user, kEditor, "Add a Student");
  AnswerInputBox(user, "Add Student", QString::fromUtf8("\u00ad"));
  ClickIn(user, kEditor, "Add a Student");
  AnswerInputBox(user, "Add Student", QString::fromUtf8(" \u00a0 \u00ad"));
  ClickIn(user, kEditor, "Add a Student");
  ClickIn(user, "Add Student", "Cancel");
  ClickIn(user, kEditor, "Erase All Students");
  ClickIn(user, "", "Cancel");
  ExpectEditor(user, {" Dee", "Abe", "Ann"}, {true, false, false, true});
  ClickIn(user, kEditor, "Erase All Students");
  ClickIn(user, "", "Yes");
  ExpectEditor(user, {}, {true, false, false, false});
  ClickIn(user, kEditor, "Return to Menu");
  user.Start();

  frmStudents::Get().Show(vb::vbModal);

  EXPECT_TRUE(user.Finished());
  EXPECT_FALSE(frmStudents::Loaded());
  EXPECT_EQ(ReadFile("STUDENTS.DAT"), "");
  EXPECT_EQ(ReadFile("RECORDS.DAT"), "");
}

TEST_F(RosterEditorTest, TwoStudentsWithOneNameKeepTheirOwnNumbers) {
  WriteFile("STUDENTS.DAT", FormatStudentRecord("Sam", 1) + FormatStudentRecord("Sam", 2));
  WriteFile("RECORDS.DAT", SessionRecordFor(99, 1) + SessionRecordFor(99, 2));
  ScriptedUser user;
  user.Then("delete the second entry", [] {
    if (!ModalTitled(kEditor)) return false;
    EditorList()->item(1)->setSelected(true);
    return true;
  });
  ClickIn(user, kEditor, "Delete a Student");
  ClickIn(user, "", "Yes");
  ClickIn(user, kEditor, "Return to Menu");
  user.Start();
  frmStudents::Get().Show(vb::vbModal);
  // Entries sort by their whole text, so the second "Sam" carries number 2.
  EXPECT_EQ(ReadFile("STUDENTS.DAT"), FormatStudentRecord("Sam", 1));
  EXPECT_EQ(ReadFile("RECORDS.DAT"), SessionRecordFor(99, 1));
}

TEST_F(RosterEditorTest, AHundredthStudentIsRefusedWithAMessage) {
  std::vector<std::string> roster;
  for (int n = 1; n <= 99; ++n) roster.push_back(FormatStudentRecord("S" + std::to_string(n), n));
  WriteFile("STUDENTS.DAT", Join(roster));
  std::string message;
  ScriptedUser user;
  ClickIn(user, kEditor, "Add a Student");
  user.Then("read the refusal", [&message] {
    QWidget* box = ModalTitled("Lumareth");
    if (!box) return false;
    if (auto* label = box->findChild<QLabel*>("qt_msgbox_label"))
      message = label->text().toStdString();
    return true;
  });
  ClickIn(user, "Lumareth", "OK");
  ClickIn(user, kEditor, "Return to Menu");
  user.Start();

  frmStudents::Get().Show(vb::vbModal);

  EXPECT_TRUE(user.Finished());
  EXPECT_NE(message.find("99 students"), std::string::npos) << message;
  EXPECT_EQ(ReadFile("STUDENTS.DAT"), Join(roster));
}

// The roster keeps 21 characters of Windows-1252 per name. A name that would be stored otherwise
// than typed is refused before anything is stored, and the box stays open with the typed text.
// A name is composed before it is checked and stored: "e" and a combining accent, as some input
// methods and pasted text give it, are the one letter the file holds. A tab or another control
// character is refused like any character the file cannot hold (stored, it would make the new
// entry one the program reports as damaged).
TEST_F(RosterEditorTest, ANameThatCannotBeStoredAsTypedIsRefusedInTheBox) {
  const QString refused = "The name cannot be stored as you typed it:";
  const QString fix = "\n\nPlease change the name, or click Cancel.";
  const QString longName = "Maximilian Oppenheimer-Smith";  // 28 characters
  const QString acute = QString(QChar(0x0301));
  struct Row {
    const char* what;
    const char* button;  // in the editor, after picking Bob (number 2)
    QString typed;
    QString refusal;     // "" when the name is stored at once
    QString corrected;   // typed over the refused text; "" to cancel
    std::string roster;  // STUDENTS.DAT afterwards
  };
  const std::string bob = FormatStudentRecord("Bob", 2);
  const Row rows[] = {
      {"letters outside the code page", "Add a Student", QString::fromUtf8("Łukasz Żak"),
       refused + QString::fromUtf8("\n- the student file cannot hold Ł Ż, which would be stored as "
                                   "\"?\"") + fix,
       "Lukasz Zak", bob + FormatStudentRecord("Lukasz Zak", 1)},
      {"Chinese characters", "Add a Student", QString::fromUtf8("王小明"),
       refused + QString::fromUtf8("\n- the student file cannot hold 王 小 明, which would be stored "
                                   "as \"?\"") + fix,
       "Wang Xiaoming", bob + FormatStudentRecord("Wang Xiaoming", 1)},
      {"a name too long, with a letter outside the code page", "Edit Student Name",
       longName + QString::fromUtf8("ő"),
       refused + QString::fromUtf8("\n- the student file cannot hold ő, which would be stored as "
                                   "\"?\"") +
           "\n- the student file keeps the first 21 characters of a name, and this one has 29" + fix,
       "Max Oppenheimer-Smith", FormatStudentRecord("Max Oppenheimer-Smith", 2)},
      {"a name too long, cancelled", "Edit Student Name", longName,
       refused + "\n- the student file keeps the first 21 characters of a name, and this one has 28" +
           fix,
       "", bob},
      {"letters of the code page", "Add a Student", QString::fromUtf8("Zoë Ørsted-Œuvre €"), "", "",
       bob + FormatStudentRecord("Zo\xEB \xD8rsted-\x8Cuvre \x80", 1)},
      {"21 characters and trailing blanks", "Edit Student Name", "Abcdefghij Klmnopqrst    ", "",
       "", FormatStudentRecord("Abcdefghij Klmnopqrst", 2)},
      {"a pasted tab", "Add a Student", "Ann\tLee",
       refused + "\n- the student file cannot hold a tab in a name" + fix, "Ann Lee",
       bob + FormatStudentRecord("Ann Lee", 1)},
      {"a tab, a bell and a C1 code", "Edit Student Name",
       "Bo\tb" + QString(QChar(0x07)) + QString(QChar(0x85)),
       refused + "\n- the student file cannot hold a tab, the control character U+0007, the "
                 "control character U+0085 in a name" +
           fix,
       "", bob},
      {"a tab and a letter outside the code page", "Add a Student", QString::fromUtf8("Łe\tx"),
       refused + QString::fromUtf8("\n- the student file cannot hold Ł, which would be stored as "
                                   "\"?\"\n- the student file cannot hold a tab in a name") +
           fix,
       "Le x", bob + FormatStudentRecord("Le x", 1)},
      {"decomposed letters", "Add a Student", "Rene" + acute + "e Zoe" + QString(QChar(0x0308)), "",
       "", bob + FormatStudentRecord("Ren\xE9" "e Zo\xEB", 1)},
      {"21 letters once composed", "Edit Student Name", QString("e" + acute).repeated(21), "", "",
       FormatStudentRecord(std::string(21, '\xE9'), 2)},
      {"a letter outside the code page and a private-use character", "Add a Student",
       QString::fromUtf8("Łukasz") + QChar(0xE000),
       refused + QString::fromUtf8("\n- the student file cannot hold Ł, the private-use character "
                                   "U+E000, which would be stored as \"?\"") + fix,
       "Lukasz", bob + FormatStudentRecord("Lukasz", 1)},
      {"a mark that composes with nothing", "Add a Student", "q" + acute,
       refused + "\n- the student file cannot hold the combining mark U+0301 in a name" + fix, "",
       bob},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    WriteFile("STUDENTS.DAT", bob);
    const QString box = QString(row.button) == "Add a Student" ? "Add Student" : "Edit Student";
    ScriptedUser user;
    PickEntry(user, kEditor, EditorList, "Bob");
    ClickIn(user, kEditor, row.button);
    AnswerInputBox(user, box, row.typed);
    if (!row.refusal.isEmpty()) {
      AnswerMessage(user, "Lumareth", row.refusal, "OK");
      user.Then("the box is still open with the typed text", [box, typed = row.typed] {
        auto* input = qobject_cast<QInputDialog*>(ModalTitled(box));
        if (!input) return false;
        EXPECT_EQ(input->textValue(), typed);
        return true;
      });
      if (row.corrected.isEmpty())
        ClickIn(user, box, "Cancel");
      else
        AnswerInputBox(user, box, row.corrected);
    }
    ClickIn(user, kEditor, "Return to Menu");
    user.Start();
    frmStudents::Get().Show(vb::vbModal);
    EXPECT_TRUE(user.Finished());
    EXPECT_EQ(ReadFile("STUDENTS.DAT"), row.roster);
  }
}

// A character that cannot be seen by itself is named by its code in the refusal: quoted, it would
// show as nothing. Characters the file holds are stored as typed, byte for byte, even those that
// show as little or nothing in a name (a soft hyphen, a no-break space). A private-use character
// is one Windows-1252 lacks, named by its code, not called invisible: a font may draw it.
TEST_F(RosterEditorTest, ACharacterThatCannotBeSeenIsNamedByItsCode) {
  const QString refused =
      "The name cannot be stored as you typed it:\n- the student file cannot hold ";
  const QString fix = "\n\nPlease change the name, or click Cancel.";
  const QString inAName = " in a name";
  const QString asQuery = ", which would be stored as \"?\"";
  struct Row {
    char32_t code;
    QString refusal;     // after "cannot hold "; "" when stored
    std::string stored;  // the name field's first bytes when stored
  };
  const Row rows[] = {
      {0x200B, "the invisible character U+200B" + inAName, ""},  // zero-width space
      {0x200E, "the invisible character U+200E" + inAName, ""},  // left-to-right mark
      {0x202E, "the invisible character U+202E" + inAName, ""},  // right-to-left override
      {0x2060, "the invisible character U+2060" + inAName, ""},  // word joiner
      {0x2003, "the space character U+2003" + inAName, ""},      // em space
      {0x2028, "a line break" + inAName, ""},                    // line separator
      {0x001B, "the control character U+001B" + inAName, ""},
      {0x20DD, "the combining mark U+20DD" + inAName, ""},  // enclosing circle
      {0xE000, "the private-use character U+E000" + asQuery, ""},
      {0xF8FF, "the private-use character U+F8FF" + asQuery, ""},
      {0x0378, "the unassigned character U+0378" + asQuery, ""},
      {0x00AD, "", "Ann\xAD" "Lee"},  // soft hyphen
      {0x00A0, "", "Ann\xA0" "Lee"},  // no-break space
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(QString::number(row.code, 16).toStdString());
    const QString typed = "Ann" + QString::fromUcs4(&row.code, 1) + "Lee";
    WriteFile("STUDENTS.DAT", "");
    ScriptedUser user;
    ClickIn(user, kEditor, "Add a Student");
    AnswerInputBox(user, "Add Student", typed);
    if (!row.refusal.isEmpty()) {
      AnswerMessage(user, "Lumareth", refused + row.refusal + fix, "OK");
      ClickIn(user, "Add Student", "Cancel");
    } else {
      user.Then("no refusal comes", [] {  // one that did is answered, and the name cancelled
        if (auto* box = qobject_cast<QMessageBox*>(ActiveModal()); box && box->isVisible()) {
          ADD_FAILURE() << "refused: " << box->text().toStdString();
          PostClick(FindButton(box, "OK"));
          return false;
        }
        if (QWidget* input = ModalTitled("Add Student")) {
          PostClick(FindButton(input, "Cancel"));
          return true;
        }
        return ModalTitled(kEditor) != nullptr;
      });
    }
    ClickIn(user, kEditor, "Return to Menu");
    user.Start();
    frmStudents::Get().Show(vb::vbModal);
    EXPECT_TRUE(user.Finished());
    const std::string padded = row.stored + std::string(21 - row.stored.size(), ' ') + "1 99";
    EXPECT_EQ(ReadFile("STUDENTS.DAT"), row.refusal.isEmpty() ? padded : "");
  }
}

// A change that cannot be saved says why and changes nothing. Scratch folders left in the data
// folder are not in the way: every rewrite writes a scratch file of its own.
TEST_F(RosterEditorTest, AChangeThatCannotBeSavedSaysWhy) {
  const std::string roster = FormatStudentRecord("Ann", 1) + FormatStudentRecord("Bob", 2);
  const std::string records = SessionRecordFor(99, 1) + SessionRecordFor(99, 2);
  struct Row {
    const char* what;
    bool scratchFolders;
    rlim_t sizeLimit;  // the largest file the disk takes
    bool rename;       // rename Bob, else delete him
    std::string message;
  };
  const Row rows[] = {
      {"scratch folders in the way", true, RLIM_INFINITY, false, ""},
      {"a full disk, deleting", false, 10, false,
       "The student's records in the records file\n" + PathOf("RECORDS.DAT") +
           "\ncould not be erased (file too large), so the student was not deleted."},
      {"a full disk, renaming", false, 10, true,
       "The student file\n" + PathOf("STUDENTS.DAT") +
           "\ncould not be changed (file too large), so this change was not saved."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    for (const auto& name : FileNames()) std::remove(PathOf(name).c_str());
    WriteFile("STUDENTS.DAT", roster);
    WriteFile("RECORDS.DAT", records);
    if (row.scratchFolders) {
      ASSERT_TRUE(QDir(QString::fromStdString(Folder())).mkdir("STUDENTS.TMP"));
      ASSERT_TRUE(QDir(QString::fromStdString(Folder())).mkdir("RECORDS.TMP"));
    }
    MessageLog messages;
    ScriptedUser user;
    PickEntry(user, kEditor, EditorList, "Bob");
    if (row.rename) {
      ClickIn(user, kEditor, "Edit Student Name");
      AnswerInputBox(user, "Edit Student", "Abe");
    } else {
      ClickIn(user, kEditor, "Delete a Student");
      ClickIn(user, "", "Yes");
    }
    ClickIn(user, kEditor, "Return to Menu");
    user.Start();
    {
      const FileSizeLimit limit(row.sizeLimit);
      frmStudents::Get().Show(vb::vbModal);
    }
    EXPECT_TRUE(user.Finished());

    if (row.message.empty()) {
      EXPECT_EQ(messages.Texts(), std::vector<std::string>{});
      EXPECT_EQ(ReadFile("STUDENTS.DAT"), FormatStudentRecord("Ann", 1));
      EXPECT_EQ(ReadFile("RECORDS.DAT"), SessionRecordFor(99, 1));
    } else {
      EXPECT_EQ(messages.Texts(), std::vector<std::string>{row.message});
      EXPECT_EQ(ReadFile("STUDENTS.DAT"), roster);
      EXPECT_EQ(ReadFile("RECORDS.DAT"), records);
    }
  }
}

// A delete erases the records and changes the roster as one change of both files. When the
// roster's new file cannot be put in place after the records' was, the user is told exactly what
// was done: the records are erased, the student is still in the student file.
TEST_F(RosterEditorTest, ADeleteHalfDoneSaysWhatWasDone) {
  const std::string roster = FormatStudentRecord("Ann", 1) + FormatStudentRecord("Bob", 2);
  const std::string records = SessionRecordFor(99, 1) + SessionRecordFor(99, 2);
  const std::string refused = "\ncould not be changed (no such file or directory), so ";
  struct Row {
    const char* button;
    std::string message, recordsLeft;
  };
  const Row rows[] = {
      {"Delete a Student",
       "The student's session records were erased, but the student file\n" +
           PathOf("STUDENTS.DAT") + refused + "the student is still in it.",
       SessionRecordFor(99, 1)},
      {"Erase All Students",
       "The session records of all students were erased, but the student file\n" +
           PathOf("STUDENTS.DAT") + refused + "the students are still in it.",
       ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.button);
    WriteFile("STUDENTS.DAT", roster);
    WriteFile("RECORDS.DAT", records);
    // The roster's rename is refused: its new file is gone once the records' is in place.
    vb::SetFileStepHookForTesting([this](vb::FileStep step) {
      if (step != vb::FileStep::RewriteRenamed) return;
      for (const auto& name : FileNames())
        if (name.rfind("STUDENTS.TMP", 0) == 0) std::remove(PathOf(name).c_str());
    });
    MessageLog messages;
    ScriptedUser user;
    if (std::string(row.button) == "Delete a Student") PickEntry(user, kEditor, EditorList, "Bob");
    ClickIn(user, kEditor, row.button);
    ClickIn(user, "", "Yes");
    ClickIn(user, kEditor, "Return to Menu");
    user.Start();
    frmStudents::Get().Show(vb::vbModal);
    vb::SetFileStepHookForTesting(nullptr);
    EXPECT_TRUE(user.Finished());
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{row.message});
    EXPECT_EQ(ReadFile("STUDENTS.DAT"), roster);
    EXPECT_EQ(ReadFile("RECORDS.DAT"), row.recordsLeft);
  }
}

}  // namespace

// A keyboard user presses the focused button with Enter. Where the action turns that button off,
// the focus goes to the list: Qt would pass it on to the next button in the tab order, which
// after "Delete a Student" is "Erase All Students".
TEST_F(RosterEditorTest, WhereAnActionTurnsTheFocusedButtonOffTheFocusGoesToTheList) {
  const auto button = [](int index) -> QWidget* { return frmStudents::Get().cmdStudent[index]; };
  const auto list = []() -> QWidget* { return EditorList(); };
  const struct {
    const char* what;
    const char* pick;  // "" for none
    int pressed;       // cmdStudent index
    std::function<void(ScriptedUser&)> answer;
    std::function<QWidget*()> focus;
  } rows[] = {
      {"a student deleted", "Cy", 3, [](ScriptedUser& u) { ClickIn(u, "", "Yes"); }, list},
      {"a deletion refused", "Cy", 3, [](ScriptedUser& u) { ClickIn(u, "", "No"); }, list},
      {"a deletion cancelled", "Cy", 3, [](ScriptedUser& u) { ClickIn(u, "", "Cancel"); }, list},
      {"a student renamed", "Bob", 2,
       [](ScriptedUser& u) { AnswerInputBox(u, "Edit Student", "Abe"); }, list},
      {"everyone erased", "", 4, [](ScriptedUser& u) { ClickIn(u, "", "Yes"); }, list},
      // Buttons that stay on keep the focus.
      {"a student added", "", 1, [](ScriptedUser& u) { AnswerInputBox(u, "Add Student", "Dee"); },
       [&button] { return button(1); }},
      {"erasing everyone refused", "", 4, [](ScriptedUser& u) { ClickIn(u, "", "No"); },
       [&button] { return button(4); }},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    WriteFile("STUDENTS.DAT", FormatStudentRecord("Bob", 2) + FormatStudentRecord("Ann", 1) +
                                  FormatStudentRecord("Cy", 3));
    WriteFile("RECORDS.DAT", "");
    ScriptedUser user;
    if (*r.pick) PickEntry(user, kEditor, EditorList, r.pick);
    user.Then("Enter on the button", [&r] {
      if (!ModalTitled(kEditor)) return false;
      auto* b = frmStudents::Get().cmdStudent[static_cast<size_t>(r.pressed)];
      if (!b->isEnabled()) return false;
      b->setFocus(Qt::TabFocusReason);
      PostKey(b, Qt::Key_Return, "\r");
      return true;
    });
    r.answer(user);
    user.Then("back in the editor", [&r] {
      if (!ModalTitled(kEditor) || !frmStudents::Get().isActiveWindow()) return false;
      QWidget* focus = QApplication::focusWidget();
      const auto* b = qobject_cast<const QPushButton*>(focus);
      EXPECT_EQ(focus, r.focus()) << "the focus is on " << (b ? b->text().toStdString() : "?");
      return true;
    });
    ClickIn(user, kEditor, "Return to Menu");
    user.Start();
    frmStudents::Get().Show(vb::vbModal);
    EXPECT_TRUE(user.Finished());
  }
}
