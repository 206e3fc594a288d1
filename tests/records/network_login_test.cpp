/*
 * Drives the networked login and its password prompt with scripted input, and checks the login
 * globals once the login window closes. The fixture switches to site mode 3, fixes the scramble
 * offset and writes a class list and a student list with known passwords. Each test queues steps
 * on a ScriptedUser, starts it, then shows frmNetworkLogin modally; the steps act on whichever
 * dialog is in front, and Show returns when the login window closes. The third failed password
 * ends the process with code 0, so those tests run inside EXPECT_EXIT and match the "said:" lines
 * ReportMessage writes to stderr. Failed attempts live in gFailedPasswordAttempts for the whole
 * run, not per prompt.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTextLayout>

#include <algorithm>

#include "display/routines.h"
#include "records/frmNetworkLogin.h"
#include "records/frmPassword.h"
#include "records/login_state.h"
#include "records/roster_fields.h"
#include "support/records_fixture.h"

using namespace testing_support;

namespace {

// Window titles the helpers match to find the dialog in front.
const QString kNetworkLogin = "CORRASTEL (tm) - LOGIN";
const QString kPassword = "Password";


class NetworkLoginTest : public RecordsTest {
 protected:
  void SetUp() override {
    // Set ahead of the base fixture's SetUp.
    siteMode = 3;
    RecordsTest::SetUp();
    // The offset is a global; it is saved here and put back in TearDown so later tests see their
    // own value.
    savedOffset_ = gScrambleOffset;
    gScrambleOffset = 17;  // whatever the installation configures
    // The class numbers are text fields, " 4" padded to two places. The tests expect Geometry to
    // set gClassNumber to 12 and Algebra to 4, and the list shows Algebra first, in sorted order
    // rather than file order.
    WriteFile("classes.dat", ClassRecord("Geometry", "12") + ClassRecord("Algebra", " 4"));
    // Max (class 12) has no password. Ann's is AB1, Lee's Q9, Gus's aB. Dot keeps the first 25
    // characters of a normal record, enough to be listed under Algebra, while the rest of the
    // record is overwritten.
    WriteFile("students.dat",
              Join({NetworkStudentRecord("Max", "5 ", "12", ""),
                    NetworkStudentRecord("Ann", "1 ", "4 ", "AB1"),
                    NetworkStudentRecord("Lee", "2 ", "4 ", "Q9"),
                    NetworkStudentRecord("Gus", "3 ", "12", "aB"),
                    // A damaged field: codes below the offset unscramble to nothing.
                    NetworkStudentRecord("Dot", "6 ", "4 ", "").substr(0, 25) + "\x05\x05    "}));
  }
  // Restores the offset saved in SetUp.
  void TearDown() override {
    gScrambleOffset = savedOffset_;
    RecordsTest::TearDown();
  }

  // Splash, class, student, Login.
  ScriptedUser& LoginAs(ScriptedUser& user, const QString& cls, const QString& student) {
    ClickIn(user, "", "Click to Continue");
    PickEntry(user, kNetworkLogin, NetworkClassList, cls);
    PickEntry(user, kNetworkLogin, NetworkStudentList, student);
    return ClickIn(user, kNetworkLogin, "Login");
  }

  // The window system's close request: the prompt has no close box and no Cancel button.
  static void ClosePrompt(ScriptedUser& user) {
    // QWidget::close is the same route a close request from the window system takes.
    user.Then("close the prompt from the window system", [] {
      if (!ModalTitled(kPassword)) return false;
      frmPassword::Get().close();
      return true;
    });
  }

  // The globals hold blank-padded names: for example, "Ann" is stored as Ann followed by 18 blanks
  // to fill 21 places. The password kept for the check must be gone once it is over.
  void ExpectLoggedIn(const std::string& cls, int classNumber, const std::string& student,
                      int number) {
    EXPECT_EQ(gClassName, PadToWidth(cls, 25));
    EXPECT_EQ(gClassNumber, classNumber);
    EXPECT_EQ(gStudentName, PadToWidth(student, 21));
    EXPECT_EQ(gStudentNumber, number);
    EXPECT_FALSE(gStudentPassword.has_value()) << "the expected password outlived the check";
  }

 private:
  // Always overwritten in SetUp before it is read.
  int savedOffset_ = 10;
};

// Max's password field is empty, so no prompt opens; the test checks frmPassword was never loaded.
TEST_F(NetworkLoginTest, AStudentWithoutPasswordLogsInAtOnce) {
  ScriptedUser user;
  ClickIn(user, "", "Click to Continue");
  user.Then("classes sorted, no students yet", [] {
    if (!ModalTitled(kNetworkLogin)) return false;
    EXPECT_EQ(ShownNames(NetworkClassList()), (std::vector<std::string>{"Algebra", "Geometry"}));
    // Students appear only once a class is picked.
    EXPECT_EQ(NetworkStudentList()->count(), 0);
    return true;
  });
  PickEntry(user, kNetworkLogin, NetworkClassList, "Geometry");
  user.Then("Geometry's students", [] {
    // A step returns false until its window and data are ready; this one waits for the student
    // list to fill.
    if (!ModalTitled(kNetworkLogin) || NetworkStudentList()->count() == 0) return false;
    EXPECT_EQ(ShownNames(NetworkStudentList()), (std::vector<std::string>{"Gus", "Max"}));
    // Picking a class alone sets the class number, before any student is chosen.
    EXPECT_EQ(gClassNumber, 12);
    return true;
  });
  PickEntry(user, kNetworkLogin, NetworkStudentList, "Max");
  ClickIn(user, kNetworkLogin, "Login");
  user.Start();

  frmNetworkLogin::Get().Show(vb::vbModal);

  EXPECT_TRUE(user.Finished());
  EXPECT_FALSE(frmPassword::Loaded());
  ExpectLoggedIn("Geometry", 12, "Max", 5);
}

TEST_F(NetworkLoginTest, SmallLettersAreRaisedAndTwoWrongAttemptsAreForgiven) {
  std::string label;
  ScriptedUser user;
  LoginAs(user, "Algebra", "Ann");
  // "x" is a wrong password. The first OK submits it and the second dismisses the message, so the
  // count of failures stands at one.
  TypeKeys(user, kPassword, "x");
  ClickIn(user, kPassword, "OK");
  ClickIn(user, kPassword, "OK");  // the message box "Password is incorrect."
  // The letters are raised, and "!" and the blank are not taken. "a!b 1" therefore becomes AB1,
  // which the box shows as three stars.
  TypeKeys(user, kPassword, "a!b 1");
  user.Then("the entry holds capitals and shows stars", [&label] {
    auto* box = ModalTitled(kPassword) ? frmPassword::Get().txtPassword : nullptr;
    if (!box || box->text().size() < 3) return false;
    EXPECT_EQ(box->text(), "AB1");
    EXPECT_EQ(box->displayText(), "***");
    // The label is copied now and checked after the prompt has closed; plain text keeps a name
    // from being read as markup.
    label = frmPassword::Get().Label1->text().toStdString();
    EXPECT_EQ(frmPassword::Get().Label1->textFormat(), Qt::PlainText);
    return true;
  });
  ClickIn(user, kPassword, "OK");
  user.Start();

  frmNetworkLogin::Get().Show(vb::vbModal);

  EXPECT_TRUE(user.Finished());
  EXPECT_EQ(label, "Enter Password For:\nAnn                  ");
  ExpectLoggedIn("Algebra", 4, "Ann", 1);
}

TEST_F(NetworkLoginTest, SixCharactersAtMostAndBackspaceTakesTheLastWhereverTheCaretIs) {
  ScriptedUser user;
  LoginAs(user, "Algebra", "Lee");
  // The entry stops at six characters: "q9zzzzzz" becomes Q9ZZZZ, and the surplus letters and
  // Enter are dropped.
  TypeKeys(user, kPassword, "q9zzzzzz\r");
  user.Then("caret to the middle", [] {
    auto* box = ModalTitled(kPassword) ? frmPassword::Get().txtPassword : nullptr;
    if (!box || box->text().size() < 6) return false;
    EXPECT_EQ(box->text(), "Q9ZZZZ");
    // The caret goes to position 1. Four backspaces then take the last four characters, not the
    // ones before the caret, leaving Q9, Lee's password.
    box->setCursorPosition(1);
    return true;
  });
  TypeKeys(user, kPassword, "\b\b\b\b");
  ClickIn(user, kPassword, "OK");
  user.Start();
  frmNetworkLogin::Get().Show(vb::vbModal);
  EXPECT_TRUE(user.Finished());
  ExpectLoggedIn("Algebra", 4, "Lee", 2);
}

TEST_F(NetworkLoginTest, TheKeyboardAloneAnswersThePrompt) {
  ScriptedUser user;
  LoginAs(user, "Algebra", "Ann");
  // Tab moves the focus from the entry; the next step waits until it rests on OK.
  TypeKeys(user, kPassword, "ab1\t");
  user.Then("Enter on OK", [] {
    if (!ModalTitled(kPassword) || QApplication::focusWidget() != frmPassword::Get().cmdOK)
      return false;
    PostKey(frmPassword::Get().cmdOK, Qt::Key_Return, "\r");
    return true;
  });
  user.Start();
  frmNetworkLogin::Get().Show(vb::vbModal);
  EXPECT_TRUE(user.Finished());
  ExpectLoggedIn("Algebra", 4, "Ann", 1);
}

// The entry discards Enter and Esc like any other key it does not take: neither leaves the prompt.
TEST_F(NetworkLoginTest, EnterAndEscInThePasswordBoxLeaveThePromptOpen) {
  ScriptedUser user;
  LoginAs(user, "Algebra", "Ann");
  // Enter and Esc in the middle of the typing change nothing: the entry ends as AB1 with the focus
  // still in it.
  TypeKeys(user, kPassword, "a\x1b" "b\r1\x1b");
  user.Then("the prompt is still up with what was typed", [] {
    auto* box = ModalTitled(kPassword) ? frmPassword::Get().txtPassword : nullptr;
    if (!box || box->text().size() < 3) return false;
    EXPECT_EQ(box->text(), "AB1");
    EXPECT_EQ(QApplication::focusWidget(), box);
    return true;
  });
  ClickIn(user, kPassword, "OK");
  user.Start();
  frmNetworkLogin::Get().Show(vb::vbModal);
  EXPECT_TRUE(user.Finished());
  ExpectLoggedIn("Algebra", 4, "Ann", 1);
}

// Both lists open with nothing picked: the first Down picks the first entry.
TEST_F(NetworkLoginTest, TheKeyboardAloneLogsInAndTheFirstDownPicksTheFirstEntry) {
  ScriptedUser user;
  ClickIn(user, "", "Click to Continue");
  // Backtab leaving the student list shows that the focus starts there.
  PressKey(user, kNetworkLogin, Qt::Key_Backtab);  // from the student list back to the class list
  PressKey(user, kNetworkLogin, Qt::Key_Down);
  user.Then("Algebra picked", [] {
    // Waits for the student list to fill, which shows that the first Down picked Algebra.
    if (!ModalTitled(kNetworkLogin) || NetworkStudentList()->count() == 0) return false;
    EXPECT_EQ(gClassNumber, 4);
    return true;
  });
  PressKey(user, kNetworkLogin, Qt::Key_Tab);  // on to the student list
  PressKey(user, kNetworkLogin, Qt::Key_Down);
  TypeKeys(user, kNetworkLogin, "\r");
  // Tab moves the focus to OK, where the next Enter presses it.
  TypeKeys(user, kPassword, "ab1\t");
  TypeKeys(user, kPassword, "\r");
  user.Start();
  frmNetworkLogin::Get().Show(vb::vbModal);
  EXPECT_TRUE(user.Finished());
  ExpectLoggedIn("Algebra", 4, "Ann", 1);
}

TEST_F(NetworkLoginTest, LeavingThePromptLogsNobodyIn) {
  ScriptedUser user;
  LoginAs(user, "Algebra", "Ann");
  // The prompt is closed without an answer. The login must then stay up with every global still
  // empty.
  ClosePrompt(user);
  user.Then("back at the login, nobody logged in", [] {
    if (!ModalTitled(kNetworkLogin)) return false;
    EXPECT_EQ(gStudentName, "");
    EXPECT_EQ(gClassName, "");
    EXPECT_EQ(gStudentNumber, 0);
    EXPECT_FALSE(gStudentPassword.has_value());
    return true;
  });
  // Login again reopens the prompt; it is closed once more before Skip Login.
  ClickIn(user, kNetworkLogin, "Login");
  ClosePrompt(user);
  ClickIn(user, kNetworkLogin, "Skip Login");
  user.Start();

  frmNetworkLogin::Get().Show(vb::vbModal);

  EXPECT_TRUE(user.Finished());
  EXPECT_EQ(gStudentName, "");
  EXPECT_EQ(gClassName, "");
  EXPECT_EQ(gClassNumber, 0);
  EXPECT_EQ(gStudentNumber, 0);
}

namespace {

// Text as it reads: no-break blanks are blanks, word joiners are nothing.
QString ShownText(QString text) { return text.replace(QChar(0xA0), ' ').remove(QChar(0x2060)); }

// The lines a word-wrapping label breaks its text into.
std::vector<std::string> WrappedLines(const QLabel* label) {
  // The layout uses the label's own text and font, so its breaks fall where the label's would at
  // that width.
  QTextLayout layout(label->text(), label->font());
  QTextOption option;
  option.setWrapMode(QTextOption::WordWrap);
  layout.setTextOption(option);
  std::vector<std::string> lines;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    // Each line is given the label's content width as it is created, which fixes where it breaks.
    line.setLineWidth(label->contentsRect().width());
    // Each line is cut from the label's text and then normalised, so a break inside a range would
    // show up as a split string.
    QString text = label->text().mid(line.textStart(), line.textLength());
    lines.push_back(ShownText(text).trimmed().toStdString());
  }
  layout.endLayout();
  return lines;
}

}  // namespace

// ShownText maps no-break blanks to blanks and drops word joiners, so the expected string reads
// the same whichever of them the hint uses. A range passes when one wrapped line holds it whole.
TEST_F(NetworkLoginTest, ThePasswordHintKeepsEachRangeOnOneLine) {
  const QLabel* hint = frmPassword::Get().Label2;
  EXPECT_EQ(ShownText(hint->text()).toStdString(),
            " Allowable    password    characters:   A - Z and    0 - 9");
  const std::vector<std::string> lines = WrappedLines(hint);
  const auto onOneLine = [&lines](const std::string& range) {
    return std::any_of(lines.begin(), lines.end(), [&range](const std::string& line) {
      return line.find(range) != std::string::npos;
    });
  };
  EXPECT_TRUE(onOneLine("A - Z")) << ::testing::PrintToString(lines);
  EXPECT_TRUE(onOneLine("0 - 9")) << ::testing::PrintToString(lines);
  // Get() loaded the form without showing it; Unload releases it for the next test.
  frmPassword::Get().Unload();
}

TEST_F(NetworkLoginTest, AnotherClassReplacesTheStudentsAndSkipForgetsTheClass) {
  ScriptedUser user;
  ClickIn(user, "", "Click to Continue");
  PickEntry(user, kNetworkLogin, NetworkClassList, "Geometry");
  PickEntry(user, kNetworkLogin, NetworkStudentList, "Max");
  // Picking another class replaces the students and drops the earlier pick of Max.
  PickEntry(user, kNetworkLogin, NetworkClassList, "Algebra");
  user.Then("Algebra's students, none picked", [] {
    // Waits until the class number has switched to Algebra's 4.
    if (!ModalTitled(kNetworkLogin) || gClassNumber != 4) return false;
    // Dot is listed despite the damaged record.
    EXPECT_EQ(ShownNames(NetworkStudentList()), (std::vector<std::string>{"Ann", "Dot", "Lee"}));
    EXPECT_TRUE(NetworkStudentList()->selectedItems().isEmpty());
    return true;
  });
  ClickIn(user, kNetworkLogin, "Login");
  ClickIn(user, "Lumareth", "OK");  // "You must first select a class and then select your name"
  ClickIn(user, kNetworkLogin, "Skip Login");
  user.Start();

  frmNetworkLogin::Get().Show(vb::vbModal);

  EXPECT_TRUE(user.Finished());
  // Skip Login clears the class number that picking Geometry and then Algebra had set.
  EXPECT_EQ(gClassNumber, 0);
  EXPECT_EQ(gStudentName, "");
}

TEST_F(NetworkLoginTest, MissingListsAreReportedAndNotCreated) {
  const std::string noClasses = ReadFile("classes.dat");
  // With the class list gone, opening it fails when the login loads.
  std::remove(PathOf("classes.dat").c_str());
  std::vector<std::string> messages;
  ScriptedUser user;
  ClickIn(user, "", "Click to Continue");
  user.Then("the message", [&messages] {
    QWidget* box = ModalTitled("Lumareth");
    if (!box) return false;
    // qt_msgbox_label is the object name of QMessageBox's text label.
    messages.push_back(box->findChild<QLabel*>("qt_msgbox_label")->text().toStdString());
    return true;
  });
  ClickIn(user, "Lumareth", "OK");
  user.Then("an empty class list", [] {
    if (!ModalTitled(kNetworkLogin)) return false;
    EXPECT_EQ(NetworkClassList()->count(), 0);
    return true;
  });
  ClickIn(user, kNetworkLogin, "Skip Login");
  user.Start();

  frmNetworkLogin::Get().Show(vb::vbModal);

  EXPECT_TRUE(user.Finished());
  ASSERT_EQ(messages.size(), 1u);
  // The message names the full path and gives the system's reason for the failure.
  EXPECT_EQ(messages[0], "The class list\n" + PathOf("classes.dat") +
                             "\ncould not be opened (no such file or directory).");
  // The failed open did not create the file.
  EXPECT_FALSE(Exists("classes.dat"));
}

using NetworkLoginDeathTest = NetworkLoginTest;

// Writes the text of the message box in front to stderr, where the death test reads it.
void ReportMessage(ScriptedUser& user, const QString& title) {
  // The title is captured by value because the step runs after ReportMessage has returned.
  user.Then("report the message", [title] {
    QWidget* box = ModalTitled(title);
    auto* label = box ? box->findChild<QLabel*>("qt_msgbox_label") : nullptr;
    if (!label) return false;
    // EXPECT_EXIT matches its pattern against the dying process's stderr, so the message goes
    // there.
    std::fprintf(stderr, "said: %s\n", label->text().toStdString().c_str());
    return true;
  });
}

TEST_F(NetworkLoginDeathTest, TheThirdWrongPasswordEndsTheProgram) {
  EXPECT_EXIT(
      {
        ScriptedUser user;
        LoginAs(user, "Algebra", "Ann");
        for (int attempt = 1; attempt <= 3; ++attempt) {
          // AB2 differs from Ann's AB1 only in the last character.
          TypeKeys(user, kPassword, "AB2");
          ClickIn(user, kPassword, "OK");
          // The message is reported before the following OK dismisses it, so the three reports
          // come out in order.
          ReportMessage(user, kPassword);
          ClickIn(user, kPassword, "OK");
        }
        user.Start();
        frmNetworkLogin::Get().Show(vb::vbModal);
      },
      ::testing::ExitedWithCode(0),
      "said: Password is incorrect.*said: Password is incorrect.*said: 3 Password attempts have "
      "failed");
}

// The damaged field has no value: not even an empty entry matches it.
TEST_F(NetworkLoginDeathTest, ADamagedPasswordFieldMatchesNothing) {
  // The empty pattern matches any output; only the exit code 0 is checked. Each OK submits an
  // empty entry, and each failure message is dismissed.
  EXPECT_EXIT(
      {
        ScriptedUser user;
        LoginAs(user, "Algebra", "Dot");
        for (int attempt = 1; attempt <= 3; ++attempt) {
          ClickIn(user, kPassword, "OK");
          ClickIn(user, kPassword, "OK");
        }
        user.Start();
        frmNetworkLogin::Get().Show(vb::vbModal);
      },
      ::testing::ExitedWithCode(0), "");
}

// Failed attempts count for the whole run: leaving the prompt (the window system's close) and
// pressing Login again does not start the count afresh, so the third failure ends the program.
TEST_F(NetworkLoginDeathTest, TheThirdFailureOfTheRunEndsTheProgramHoweverThePromptWasLeft) {
  // W a wrong password, C the window system's close, L Login again, R the right password.
  struct Row {
    const char* steps;
    bool ends;
  };
  // Only W counts as a failure. "WCLWCLW" has three and so ends the program. "WCLWCLR" and
  // "CLCLWWR" reach the right password after two failures and log in.
  const Row rows[] = {
      {"WCLWCLW", true}, {"WWCLW", true}, {"WCLWCLR", false}, {"CL" "CLWW" "R", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.steps);
    // The same steps run in a child process under EXPECT_EXIT or directly in this one, depending
    // on the row.
    const auto run = [this, &row] {
      ScriptedUser user;
      LoginAs(user, "Algebra", "Ann");
      for (const char* s = row.steps; *s; ++s) {
        switch (*s) {
          case 'W':
            TypeKeys(user, kPassword, "AB2");
            ClickIn(user, kPassword, "OK");
            ReportMessage(user, kPassword);
            ClickIn(user, kPassword, "OK");
            break;
          case 'R':
            TypeKeys(user, kPassword, "AB1");
            ClickIn(user, kPassword, "OK");
            break;
          case 'C':
            ClosePrompt(user);
            break;
          case 'L':
            ClickIn(user, kNetworkLogin, "Login");
            break;
        }
      }
      // In a row that ends, the third W exits first, so these closing steps run only if the
      // program wrongly went on.
      if (row.ends) {
        // Reached only when the program went on: leave, so the run ends without dying.
        ClosePrompt(user);
        ClickIn(user, kNetworkLogin, "Skip Login");
      }
      user.Start();
      frmNetworkLogin::Get().Show(vb::vbModal);
      EXPECT_TRUE(user.Finished());
    };
    if (row.ends) {
      EXPECT_EXIT(run(), ::testing::ExitedWithCode(0),
                  "said: Password is incorrect.*said: Password is incorrect.*said: 3 Password "
                  "attempts have failed");
    } else {
      // Rows that log in run in this process, so the globals they set carry over into the next
      // row.
      run();
      ExpectLoggedIn("Algebra", 4, "Ann", 1);
      // A new run starts counting afresh; here the fixture stands in for it.
      gFailedPasswordAttempts = 0;
      gClassName.clear();
      gStudentName.clear();
      gClassNumber = gStudentNumber = 0;
    }
  }
}

}  // namespace
