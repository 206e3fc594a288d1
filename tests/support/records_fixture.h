#pragma once

// Helpers for the roster, login and records tests: a temporary data folder that gDataPath points
// to, builders for the records of the roster, the network lists and the records file, and scripted
// steps for the roster and login dialogs.

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPointer>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "records/records_report.h"
#include "support/scripted_user.h"

namespace testing_support {

// A fresh data folder for one test: sets gSiteMode and gDataPath, clears the logged-in variables
// and the login lists, and unloads the roster and login forms afterwards.
class RecordsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string Folder() const;
  std::string PathOf(const std::string& name) const;  // exactly this name in the folder
  void WriteFile(const std::string& name, const std::string& bytes) const;
  std::string ReadFile(const std::string& name) const;  // "" when missing
  bool Exists(const std::string& name) const;
  std::vector<std::string> FileNames() const;

  int siteMode = 2;

 private:
  QTemporaryDir dir_;
};

// A RecordsTest with the program's wiring (app/wiring.h), taken down again afterwards: the
// notices that name spellings passed over and locks refused, the records file's name.
class WiredRecordsTest : public RecordsTest {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// The titles of the roster editor, the records manager and the roster login, and their lists.
extern const QString kEditor;
extern const QString kManager;
extern const QString kLogin;
QListWidget* EditorList();
QListWidget* ManagerList();
QListWidget* LoginList();
QListWidget* NetworkClassList();
QListWidget* NetworkStudentList();

// Shows the roster editor (the records manager) modally, takes the steps in it, then "Return to
// Menu"; expects every step to have been taken.
void InEditor(const std::function<void(ScriptedUser&)>& steps);
void InManager(const std::function<void(ScriptedUser&)>& steps);
// Loads the roster login as a student meets it, its splash screen first, and skips it.
void ShowLoginAndSkip();

// Record builders, all in the layouts the files use.
std::string RosterRecord(const std::string& name, const std::string& numberField);  // 25 characters
std::string SessionRecordFor(int classNumber, int studentNumber, int problemType = 1);
std::string ClassRecord(const std::string& name, const std::string& numberField);  // 32 characters
// 31 characters; the password is scrambled with the configured offset (gScrambleOffset).
std::string NetworkStudentRecord(const std::string& name, const std::string& numberField,
                                 const std::string& classField, const std::string& password);
std::string Join(const std::vector<std::string>& records);
// A session record with every field given; the date is "mmddyy", the kind 99 practice, 98 test.
std::string SessionRecordOf(const std::string& code, int studentNumber, const std::string& mmddyy,
                            int kind, int problemType, int attempted, int correct, int minutes = 5,
                            int classNumber = 99);

// The shown names of a list, in its (sorted) order, blanks at the end removed.
std::vector<std::string> ShownNames(const QListWidget* list);

// Steps. A step waits until the modal dialog in front has the given window title.
ScriptedUser& ClickIn(ScriptedUser& user, const QString& title, const QString& button);
// Types text into the input box with this title and presses OK.
ScriptedUser& AnswerInputBox(ScriptedUser& user, const QString& title, const QString& text);
// Posts a click on the entry of a list whose shown name (blanks at the end removed) is `name`,
// once the modal dialog in front has this title.
ScriptedUser& PickEntry(ScriptedUser& user, const QString& title, QListWidget* (*list)(),
                        const QString& name);
// Posts key presses (one per character) to the focused widget of the dialog with this title.
ScriptedUser& TypeKeys(ScriptedUser& user, const QString& title, const QString& keys);
// Posts one key without text (an arrow, Tab, Shift+Tab as Qt::Key_Backtab) to the focused widget
// of the dialog with this title.
ScriptedUser& PressKey(ScriptedUser& user, const QString& title, int key);

// The exchange sort the records lists were always ordered by (keys(i) > keys(j) exchanges for
// direction 1, < for 2): the reference for the order of equal keys.
void ExchangeSortReference(std::vector<std::string>& keys, std::vector<std::string>& other,
                           int direction, int last);

// Waits for the message box with this title, expects its text (line breaks as "\n") and clicks
// the button.
ScriptedUser& AnswerMessage(ScriptedUser& user, const QString& title, const QString& text,
                            const QString& button);

// The modal dialog in front when its title is `title` and no answered message or input box is
// still on its way out, else nullptr.
QWidget* ModalTitled(const QString& title);

// Answers every message box titled "Lumareth" (the program's default title) with OK while it
// lives and keeps their texts (line breaks as "\n"), in order, so a test can look at messages that
// may or may not come without its script waiting for them.
class MessageLog {
 public:
  MessageLog();
  ~MessageLog();
  MessageLog(const MessageLog&) = delete;
  MessageLog& operator=(const MessageLog&) = delete;

  const std::vector<std::string>& Texts() const { return texts_; }
  // How many of the texts hold `part`.
  int Count(const std::string& part) const;
  void Clear() { texts_.clear(); }

 private:
  QTimer* timer_;
  QPointer<QWidget> answered_;  // the box last answered, until it goes
  std::vector<std::string> texts_;
};

// The texts of the progress windows in front, in order (each once while it stays), as seen every
// time the program lets events through.
class ProgressSeen {
 public:
  ProgressSeen();
  ~ProgressSeen();
  ProgressSeen(const ProgressSeen&) = delete;
  ProgressSeen& operator=(const ProgressSeen&) = delete;

  const std::vector<std::string>& Texts() const { return texts_; }

 private:
  QTimer* timer_;
  std::vector<std::string> texts_;
};

// A report printer that keeps the printed lines, and prints without asking for the printer.
class LinePrinter : public ReportPrinter {
 public:
  explicit LinePrinter(std::vector<std::string>& lines) : lines_(lines) {}
  void SetFont(const std::string&, double) override {}
  bool Print(const std::string& line) override {
    lines_.push_back(line);
    return true;
  }
  bool EndDoc() override { return true; }
  Fault LastFault() const override { return Fault::None; }
  std::string ErrorMessage() const override { return ""; }
  vb::PrintFate Fate() const override { return {}; }  // nothing to tell
  bool PrintsToFile() const override { return true; }

 private:
  std::vector<std::string>& lines_;
};

// For the records screens: sort settings back to Name and Increasing, no student remembered,
// an empty title table, reports printed to a PDF in the data folder; unloads the records manager
// and display afterwards.
class RecordsScreensTest : public RecordsTest {
 protected:
  void SetUp() override;
  void TearDown() override;
};

}  // namespace testing_support
