#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include "records/frmLogin.h"
#include "records/frmStudents.h"
#include "records/frmWelcome.h"
#include "records/login_lists.h"
#include "records/login_state.h"
#include "records/roster_fields.h"
#include "support/focus_ring.h"
#include "support/records_fixture.h"

using namespace testing_support;

namespace {

class LoginTest : public RecordsTest {
 protected:
  void SetUp() override {
    RecordsTest::SetUp();
    WriteFile("STUDENTS.DAT", FormatStudentRecord("Wes", 1) + FormatStudentRecord("Kim", 7) +
                                  FormatStudentRecord("ann", 3));
  }
};

TEST_F(LoginTest, ARosterWithNamesGoesStraightToTheSortedList) {
  bool sawWelcome = false;
  ScriptedUser user;
  ClickIn(user, "", "Click to Continue");
  user.Then("the login, not the welcome screen", [&sawWelcome] {
    sawWelcome = sawWelcome || frmWelcome::Loaded() || frmStudents::Loaded();
    if (!ModalTitled(kLogin)) return false;
    EXPECT_EQ(ShownNames(LoginList()), (std::vector<std::string>{"ann", "Kim", "Wes"}));
    EXPECT_TRUE(LoginList()->selectedItems().isEmpty());
    return true;
  });
  // Login without a pick warns and stays.
  ClickIn(user, kLogin, "Login");
  ClickIn(user, "Login Warning", "OK");
  PickEntry(user, kLogin, LoginList, "Kim");
  ClickIn(user, kLogin, "Login");
  user.Start();

  frmLogin::Get().Show(vb::vbModal);

  EXPECT_TRUE(user.Finished());
  EXPECT_FALSE(sawWelcome);
  EXPECT_EQ(gClassName, "Non-Network");
  EXPECT_EQ(gClassNumber, 99);
  EXPECT_EQ(gStudentName, "Kim                  ");
  EXPECT_EQ(gStudentNumber, 7);
}

TEST_F(LoginTest, EnterLogsInAndEscSkips) {
  ScriptedUser user;
  ClickIn(user, "", "Click to Continue");
  PickEntry(user, kLogin, LoginList, "Wes");
  TypeKeys(user, kLogin, "\r");
  user.Start();
  frmLogin::Get().Show(vb::vbModal);
  EXPECT_TRUE(user.Finished());
  EXPECT_EQ(gStudentNumber, 1);

  gClassName.clear();
  gStudentName.clear();
  gClassNumber = gStudentNumber = 0;
  ScriptedUser again;
  ClickIn(again, "", "Click to Continue");
  PickEntry(again, kLogin, LoginList, "Wes");
  TypeKeys(again, kLogin, "\x1b");
  again.Start();
  frmLogin::Get().Show(vb::vbModal);
  EXPECT_TRUE(again.Finished());
  EXPECT_FALSE(frmLogin::Loaded());
  EXPECT_EQ(gClassName, "");
  EXPECT_EQ(gStudentName, "");
  EXPECT_EQ(gClassNumber, 0);
  EXPECT_EQ(gStudentNumber, 0);
}

// The list opens with nothing picked: the first Down picks the first name, the next the second.
TEST_F(LoginTest, TheFirstDownPicksTheFirstName) {
  const struct {
    int downs;
    int number;
  } rows[] = {{1, 3}, {2, 7}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.downs);
    gStudentNumber = 0;
    ScriptedUser user;
    ClickIn(user, "", "Click to Continue");
    for (int i = 0; i < r.downs; ++i) PressKey(user, kLogin, Qt::Key_Down);
    TypeKeys(user, kLogin, "\r");
    user.Start();
    frmLogin::Get().Show(vb::vbModal);
    EXPECT_TRUE(user.Finished());
    EXPECT_EQ(gStudentNumber, r.number);
  }
}

// What looks picked is picked: the list comes up with the focus and nothing picked, and no name
// looks otherwise (as drawn it equals the list without a cursor); the first Down picks the first
// name, which then shows as picked, and Enter logs that student in.
TEST_F(LoginTest, NoNameLooksPickedUntilOneIs) {
  ScriptedUser user;
  ClickIn(user, "", "Click to Continue");
  user.Then("look, pick with Down, and log in", [] {
    if (!ModalTitled(kLogin) || !frmLogin::Get().isActiveWindow()) return false;
    EntryList* list = frmLogin::Get().lstStudents;
    EXPECT_EQ(QApplication::focusWidget(), list);
    EXPECT_FALSE(list->HasSelection());
    const QImage shown = list->viewport()->grab().toImage();
    list->setCurrentItem(nullptr);
    EXPECT_TRUE(list->viewport()->grab().toImage() == shown)
        << "a name looks picked while none is";
    PostKey(list, Qt::Key_Down);
    return true;
  });
  user.Then("the first name is picked, and looks it", [] {
    EntryList* list = frmLogin::Get().lstStudents;
    if (!list->HasSelection()) return false;
    EXPECT_EQ(RosterEntryNumber(list->Text()), 3);
    list->setFocus();
    const QImage picked = list->viewport()->grab().toImage();
    list->clearSelection();
    EXPECT_FALSE(list->viewport()->grab().toImage() == picked);
    list->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
    PostKey(list, Qt::Key_Return, "\r");
    return true;
  });
  user.Start();
  frmLogin::Get().Show(vb::vbModal);
  EXPECT_TRUE(user.Finished());
  EXPECT_EQ(gStudentNumber, 3);
}

// Lists have no fixed size: a longer roster than the two-digit numbers allow is listed whole (and
// its damaged entries reported); a student whose number is their own logs in.
TEST_F(LoginTest, ALongRosterIsListedWhole) {
  std::vector<std::string> roster;
  for (int i = 1; i <= 130; ++i)
    roster.push_back(FormatStudentRecord("S" + std::to_string(i), i % 100));
  WriteFile("STUDENTS.DAT", Join(roster));
  MessageLog messages;
  ScriptedUser user;
  ClickIn(user, "", "Click to Continue");
  PickEntry(user, kLogin, LoginList, "S99");
  ClickIn(user, kLogin, "Login");
  user.Start();
  frmLogin::Get().Show(vb::vbModal);
  EXPECT_TRUE(user.Finished());
  EXPECT_EQ(gLoginStudents.size(), 130u);
  EXPECT_EQ(gStudentNumber, 99);
  EXPECT_EQ(messages.Count("has 61 damaged entries (of 130)"), 1)
      << ::testing::PrintToString(messages.Texts());
}

// The login opens with the focus in the list, where Enter presses Login: the ring shows on Login.
TEST_F(LoginTest, TheLoginOpensWithTheRingOnLoginWhichEnterPresses) {
  ScriptedUser user;
  ClickIn(user, "", "Click to Continue");
  user.Then("look, then press Enter", [] {
    if (!ModalTitled(kLogin) || !frmLogin::Get().isActiveWindow()) return false;
    frmLogin& login = frmLogin::Get();
    EXPECT_EQ(QApplication::focusWidget(), login.lstStudents);
    EXPECT_NE(FocusRingColour(login.cmdLogin), std::nullopt);
    EXPECT_EQ(FocusRingColour(login.cmdSkip), std::nullopt);
    PostKey(login.lstStudents, Qt::Key_Return, "\r");
    return true;
  });
  AnswerMessage(user, "Login Warning",
                "Be sure to select a student before clicking the LOGIN button", "OK");
  ClickIn(user, kLogin, "Skip Login");
  user.Start();
  frmLogin::Get().Show(vb::vbModal);
  EXPECT_TRUE(user.Finished());
}

// Names come from a file: markup in them is shown as it stands.
TEST_F(LoginTest, NamesAreShownAsPlainText) {
  WriteFile("STUDENTS.DAT", FormatStudentRecord("<b>Bo</b>", 1));
  ScriptedUser user;
  ClickIn(user, "", "Click to Continue");
  user.Then("look", [] {
    if (!ModalTitled(kLogin)) return false;
    EXPECT_EQ(ShownNames(LoginList()), (std::vector<std::string>{"<b>Bo</b>"}));
    return true;
  });
  ClickIn(user, kLogin, "Skip Login");
  user.Start();
  frmLogin::Get().Show(vb::vbModal);
  EXPECT_TRUE(user.Finished());
}

}  // namespace
