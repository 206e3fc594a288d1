// Every dialog stands over the window it is shown from: it is that window's transient child, of the
// dialog window type, so that a window manager minimizes, raises and restores the two together,
// however deep the dialogs nest. A dialog shown while no window of the program is on the screen
// (the splash and the logins at start-up) stands on its own. Each table lists, in the order a
// student meets them, every dialog of one part of the program and the window it stands over.

#include <QApplication>
#include <QEventLoop>
#include <QInputDialog>
#include <QMessageBox>
#include <QWindow>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/wiring.h"
#include "display/routines.h"
#include "engine/contract.h"
#include "engine/frmMainMenu.h"
#include "engine/frmPracticeMenu.h"
#include "engine/frmTestMenu.h"
#include "engine/frmTestMnu2.h"
#include "engine/frmZel.h"
#include "engine/session_list.h"
#include "engine/settings.h"
#include "engine/site.h"
#include "engine/student_screens.h"
#include "engine/test_mode.h"
#include "records/frmNetworkLogin.h"
#include "records/frmStudents.h"
#include "records/login_state.h"
#include "support/records_fixture.h"
#include "support/scripted_user.h"
#include "support/test_module.h"
#include "support/test_module_all_types.h"

using namespace testing_support;

namespace {

// A window as the tables name it: a form by its class, a message box by its text's first line,
// an input box by its title.
std::string Describe(const QWidget* w) {
  // A null owner is written "nothing", which is how the tables show a dialog that stands on its
  // own, e.g. "frmLogo over nothing".
  if (!w) return "nothing";
  // Message boxes are checked before the class-name fallback, so each one is named by the first
  // line of its text; text "A\nB" gives message "A", and text without a newline is kept whole.
  if (auto* box = qobject_cast<const QMessageBox*>(w))
    return "message \"" + box->text().section('\n', 0, 0).toStdString() + "\"";
  // Input boxes are named by title, because the class alone would not tell "Add Student" from
  // "Edit Student".
  if (qobject_cast<const QInputDialog*>(w)) return "input box \"" + w->windowTitle().toStdString() + "\"";
  // Any other widget is named by its class as Qt's meta-object system reports it, which is how
  // forms such as frmMainMenu appear in the tables.
  return w->metaObject()->className();
}

// The window of the program whose native window is the dialog's transient parent.
QWidget* StandsOver(const QWidget* dialog) {
  // A widget with no native window yet has no windowHandle, so it counts as standing over nothing
  // instead of being dereferenced.
  const QWindow* parent = dialog->windowHandle() ? dialog->windowHandle()->transientParent() : nullptr;
  if (!parent) return nullptr;
  // The transient parent is a QWindow, so it is matched back to the top-level widget that owns it;
  // a parent that belongs to no top-level widget also gives nullptr and reads as "nothing".
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->windowHandle() == parent) return w;
  return nullptr;
}

// What a row of the tables says of the dialog in front.
std::string Row(const QWidget* dialog) {
  const QWidget* owner = StandsOver(dialog);
  std::string row = Describe(dialog) + " over " + Describe(owner);
  // A window manager keeps only a dialog window with the window it belongs to.
  if (owner && dialog->windowType() != Qt::Dialog) row += ", as a plain window";
  return row;
}

// Builds on RecordsScreensTest for the folder and data-file helpers; rows_ gathers one row per
// noted dialog in the order the script's steps ran.
class DialogOwners : public RecordsScreensTest {
 protected:
  void SetUp() override {
    RecordsScreensTest::SetUp();
    // The program folder is the fixture's own, so the files written with WriteFile are the ones
    // the program reads.
    gProgramFolderForTesting = Folder();
    WireProgram();
    RegisterProblemScreen();
    // Set before any form is shown; TearDown sets it back to false.
    gDpiChecked = true;
  }
  void TearDown() override {
    // The test module and the test and problem forms are unloaded before the main menu, and posted
    // deletions are then run, so the next test starts with none of them left.
    RemoveTestModuleForAllTypes();
    frmTestMenu::UnloadIfLoaded();
    frmZel::UnloadIfLoaded();
    if (frmPracticeMenu::Loaded()) frmPracticeMenu::Get().Hide();  // unloading it ends the program
    frmMainMenu::UnloadIfLoaded();
    // Runs every pending deleteLater now, because no event loop runs after the test to do it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    gStudentScreens = {};
    gProgramFolderForTesting.clear();
    gDpiChecked = false;
    // Put back to 1 because the network-login test sets it to 3.
    gSiteMode = 1;
    ClearSessionRecords();
    ClearTestAnswerLog();
    RecordsScreensTest::TearDown();
  }

  // Waits for the dialog the tables name `what` in front, notes its row, then clicks `button`.
  ScriptedUser& Note(ScriptedUser& user, const std::string& what, const QString& button) {
    // The step's name carries both the dialog and the button, so a script that stops tells which
    // dialog it was waiting for.
    return user.Then("note " + what + ", click \"" + button.toStdString() + "\"",
                     [this, what, button] {
                       QWidget* modal = ActiveModal();
                       // Returning false leaves the step not done while the wrong dialog, or none,
                       // is in front.
                       if (!modal || !modal->isVisible() || Describe(modal) != what) return false;
                       QAbstractButton* b = FindButton(modal, button);
                       // The row is noted only when the step returns true, just before the click,
                       // so each call of Note adds exactly one row.
                       if (!b || !b->isEnabled() || !b->isVisible()) return false;
                       rows_.push_back(Row(modal));
                       PostClick(b);
                       return true;
                     });
  }
  // Once the main menu is up and nothing is in front of it, `act`.
  static ScriptedUser& FromTheMainMenu(ScriptedUser& user, const std::string& what,
                                       std::function<void()> act) {
    // `act` is captured by value because the step outlives this call.
    return user.Then(what, [act] {
      if (ActiveModal() || !frmMainMenu::Loaded() || !frmMainMenu::Get().isVisible()) return false;
      act();
      return true;
    });
  }
  // Runs the script over the main menu, from the event loop, until its last step.
  static void Run(ScriptedUser& user) {
    QEventLoop loop;
    // Added after every step the caller added, so the loop quits only once nothing is left in
    // front at the end of the script.
    user.Then("done", [&loop] {
      if (ActiveModal()) return false;
      loop.quit();
      return true;
    });
    user.Start();
    loop.exec();
    // A script that stalled leaves the loop running, so Finished here reports the steps still left
    // only for a script that ended early.
    EXPECT_TRUE(user.Finished()) << user.Remaining() << " steps left";
  }
  // Start-up in the single-user mode, the login skipped, up to the main menu.
  void StartAndSkipTheLogin() {
    // A roster the test already wrote is kept; otherwise one student is added so the single-user
    // login has someone to list.
    if (!Exists("STUDENTS.DAT")) WriteFile("STUDENTS.DAT", RosterRecord("Ann Baker", "1"));
    ScriptedUser user;
    user.ClickInModal("Click to Continue");
    ClickIn(user, "Student Login", "&Skip Login");
    user.Start();
    frmMainMenu::Get().Show();
    // Finished is checked right after Show, so the splash and the login are dealt with while Show
    // runs.
    ASSERT_TRUE(user.Finished());
  }

  std::vector<std::string> rows_;
};

// Only the input box and the message, shown from dialogs already on the screen, have an owner;
// everything shown before the main menu stands alone.
TEST_F(DialogOwners, AtStartUpOnlyTheDialogsOverTheLoginBelongToAWindow) {
  ScriptedUser user;
  Note(user, "frmLogo", "Click to Continue");
  Note(user, "frmWelcome", "OK");
  Note(user, "frmStudents", "Add a Student");
  Note(user, "input box \"Add Student\"", "Cancel");
  ClickIn(user, "Managing Student Names", "Return to Menu");
  Note(user, "frmLogin", "&Login");
  Note(user, "message \"Be sure to select a student before clicking the LOGIN button\"", "OK");
  ClickIn(user, "Student Login", "&Skip Login");
  user.Start();
  frmMainMenu::Get().Show();
  EXPECT_TRUE(user.Finished());

  // The login's own message stands over it even though the login itself stands over nothing.
  EXPECT_EQ(rows_, (std::vector<std::string>{
                       "frmLogo over nothing",
                       "frmWelcome over nothing",
                       "frmStudents over nothing",
                       "input box \"Add Student\" over frmStudents",
                       "frmLogin over nothing",
                       "message \"Be sure to select a student before clicking the LOGIN button\" over frmLogin",
                   }));
}

TEST_F(DialogOwners, EveryDialogOfTheMainMenuAndOfTheRecordsBelongsToTheWindowItIsShownFrom) {
  WriteFile("RECORDS.DAT", SessionRecordFor(99, 1));
  StartAndSkipTheLogin();
  frmMainMenu& menu = frmMainMenu::Get();

  ScriptedUser user;
  FromTheMainMenu(user, "Help, About", [&menu] { PostTrigger(menu.mnuHelpAbout); });
  Note(user, "frmAbout", "&OK");
  FromTheMainMenu(user, "Help, Program Overview", [&menu] { PostTrigger(menu.mnuHelpContents); });
  Note(user, "frmHelp", "Close");
  FromTheMainMenu(user, "Help, Technical Support", [&menu] { PostTrigger(menu.mnuHelpTechSupport); });
  Note(user, "frmTechSupport", "&OK");
  FromTheMainMenu(user, "See Session Records", [&menu] { PostTrigger(menu.mnuRecordsSessionSee); });
  Note(user, "frmSessionResults", "Return to Main Menu");
  FromTheMainMenu(user, "Clear Session Records", [&menu] { PostTrigger(menu.mnuRecordsSessionClear); });
  Note(user, "message \"Are you sure you want to clear this session's records?\"", "&No");
  // The picture viewer is opened by a key, not a menu item; the zero timer makes the key press run
  // from the event loop after this step returns, as PostTrigger does for menu items.
  FromTheMainMenu(user, "the picture viewer's key", [] {
    QTimer::singleShot(0, [] {
      // Form_KeyPress is passed a variable, not a literal.
      int key = 200;
      frmMainMenu::Get().Form_KeyPress(key);
    });
  });
  Note(user, "frmViewpicGalleryImages", "Exit");

  FromTheMainMenu(user, "Manage Student Names", [&menu] { PostTrigger(menu.mnuRecordsStudents); });
  Note(user, "frmStudents", "Add a Student");
  Note(user, "input box \"Add Student\"", "Cancel");
  // The entry is picked again before each button because every press of Return or Cancel leaves
  // the list anew.
  PickEntry(user, "Managing Student Names", EditorList, "Ann Baker");
  Note(user, "frmStudents", "Edit Student Name");
  Note(user, "input box \"Edit Student\"", "Cancel");
  PickEntry(user, "Managing Student Names", EditorList, "Ann Baker");
  Note(user, "frmStudents", "Delete a Student");
  Note(user, "message \"Are you sure you want to delete this student?\"", "&No");
  ClickIn(user, "Managing Student Names", "Return to Menu");

  FromTheMainMenu(user, "Manage Student Records", [&menu] { PostTrigger(menu.mnuRecordsRecords); });
  Note(user, "frmRecords", "Display Records for All Students");
  Note(user, "frmDisplay", "Done");
  // frmRecords is noted once for each of its two buttons, so it gives two rows in the table.
  Note(user, "frmRecords", "Erase Records for All Students");
  Note(user, "message \"Are you sure you want to erase the records for ALL students?\"", "&No");
  ClickIn(user, "Managing Student Records", "Return to Menu");
  Run(user);

  EXPECT_EQ(rows_, (std::vector<std::string>{
                       "frmAbout over frmMainMenu",
                       "frmHelp over frmMainMenu",
                       "frmTechSupport over frmMainMenu",
                       "frmSessionResults over frmMainMenu",
                       "message \"Are you sure you want to clear this session's records?\" over frmMainMenu",
                       "frmViewpicGalleryImages over frmMainMenu",
                       "frmStudents over frmMainMenu",
                       "input box \"Add Student\" over frmStudents",
                       "frmStudents over frmMainMenu",
                       "input box \"Edit Student\" over frmStudents",
                       "frmStudents over frmMainMenu",
                       "message \"Are you sure you want to delete this student?\" over frmStudents",
                       "frmRecords over frmMainMenu",
                       "frmDisplay over frmRecords",
                       "frmRecords over frmMainMenu",
                       "message \"Are you sure you want to erase the records for ALL students?\" over frmRecords",
                   }));
}

TEST_F(DialogOwners, TheDialogsOfATestAndOfPracticeBelongToTheBackdropAndTheProblemScreen) {
  StartAndSkipTheLogin();
  InstallTestModuleForAllTypes();
  frmMainMenu& menu = frmMainMenu::Get();
  // Waits until the problem screen is loaded, nothing is in front of it, gResponse reads "0" and
  // the first answer box is visible, then clicks that box.
  const auto answer = [](ScriptedUser& user) {
    user.Then("answer the problem", [] {
      if (ActiveModal() || !frmZel::Loaded() || !(gResponse == "0")) return false;
      QWidget* box = frmZel::Get().picAnswer[1];
      if (!box->isVisible()) return false;
      PostClick(box);
      return true;
    });
  };

  ScriptedUser user;
  FromTheMainMenu(user, "Test Mode", [&menu] { PostClick(menu.cmdTest); });
  Note(user, "frmTestMnu2", "Start Test");
  // The first Start Test is clicked with the count the set-up opens with, and the table shows the
  // range message it gets.
  Note(user, "message \"The number of problems in the test must be between 1 and 27\"", "OK");
  user.Then("one problem", [] {
    // The message must be gone and the set-up in front again before the count is typed.
    if (ActiveModal() != &frmTestMnu2::Get()) return false;
    frmTestMnu2::Get().txtNumProbs[1]->setText("1");
    return true;
  });
  Note(user, "frmTestMnu2", "Start Test");
  answer(user);
  Note(user, "frmTestResults", "Proceed");
  Note(user, "frmTestResults", "Return to Main Menu");

  FromTheMainMenu(user, "Practice Mode", [&menu] { PostClick(menu.cmdPractice); });
  user.Then("Do Problem with none ticked", [] {
    if (!frmPracticeMenu::Loaded() || !frmPracticeMenu::Get().isVisible()) return false;
    // Ticks are cleared so that Do Problem sees no type ticked whatever the menu opened with.
    frmPracticeMenu::Get().ClearTicks();
    PostClick(frmPracticeMenu::Get().cmdDoProblem);
    return true;
  });
  Note(user, "message \"You must select a problem\"", "OK");
  user.Then("tick a type, Do Problem", [] {
    if (ActiveModal()) return false;
    // Both clicks are posted in one step; posted events run in the order they were posted, so the
    // tick lands before Do Problem.
    PostClick(frmPracticeMenu::Get().chkProblem[kTestModuleType]);
    PostClick(frmPracticeMenu::Get().cmdDoProblem);
    return true;
  });
  answer(user);
  Note(user, "frmCorrect", "See Explanation of Problem");
  user.Then("Click to Proceed", [] {
    QPushButton* b = frmZel::Get().cmdProceed;
    if (ActiveModal() || !b->isVisible()) return false;
    PostClick(b);
    return true;
  });
  Note(user, "frmCorrect", "        Return to          MAIN MENU");
  Run(user);

  // A form appears once per Note, so the results and frmCorrect each give two rows, one for each
  // button clicked.
  EXPECT_EQ(rows_, (std::vector<std::string>{
                       "frmTestMnu2 over frmTestMenu",
                       "message \"The number of problems in the test must be between 1 and 27\" over frmTestMnu2",
                       "frmTestMnu2 over frmTestMenu",
                       "frmTestResults over frmTestMenu",
                       "frmTestResults over frmTestMenu",
                       "message \"You must select a problem\" over frmPracticeMenu",
                       "frmCorrect over frmZel",
                       "frmCorrect over frmZel",
                   }));
}

TEST_F(DialogOwners, TheNetworkLoginsPromptAndItsMessageNestOverIt) {
  // Mode 3 makes start-up go through the network login, which reads these lower-case class and
  // student files.
  gSiteMode = 3;
  WriteFile("classes.dat", ClassRecord("Algebra", "4"));
  WriteFile("students.dat", NetworkStudentRecord("Ann", "1", "4", "AB1"));
  const QString login = "CORRASTEL (tm) - LOGIN";
  ScriptedUser user;
  Note(user, "frmLogo", "Click to Continue");
  PickEntry(user, login, NetworkClassList, "Algebra");
  PickEntry(user, login, NetworkStudentList, "Ann");
  Note(user, "frmNetworkLogin", "Login");
  // A wrong password first, to bring up the message that nests over the password prompt.
  TypeKeys(user, "Password", "x");
  Note(user, "frmPassword", "OK");
  Note(user, "message \"Password is incorrect.\"", "OK");
  TypeKeys(user, "Password", "AB1");
  ClickIn(user, "Password", "OK");
  user.Start();
  // Shown modal, so the call returns only after the script has logged in.
  frmNetworkLogin::Get().Show(vb::vbModal);
  EXPECT_TRUE(user.Finished());

  // The network login, like the splash, stands alone; the prompt and its message nest over it.
  EXPECT_EQ(rows_, (std::vector<std::string>{
                       "frmLogo over nothing",
                       "frmNetworkLogin over nothing",
                       "frmPassword over frmNetworkLogin",
                       "message \"Password is incorrect.\" over frmPassword",
                   }));
}

}  // namespace
