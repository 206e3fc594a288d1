/*
 * Support for tests of the student-records screens. RecordsTest gives each test a temporary data
 * folder, a site mode and cleared login globals, with helpers to write, read and list its files.
 * Free functions build fixed-width roster, class, student and session records, and build
 * ScriptedUser steps. Each step acts on a modal window only once ModalTitled finds it settled and
 * titled as expected; otherwise it returns false to be tried again. MessageLog and ProgressSeen
 * poll the active modal on timers. RecordsScreensTest adds sort, display and report state, and
 * WiredRecordsTest adds the program wiring and clears its hooks afterwards.
 */
#include "support/records_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/wiring.h"
#include "display/routines.h"
#include "engine/data_file_names.h"
#include "engine/frmLogo.h"
#include "engine/logged_in.h"
#include "engine/session_record.h"
#include "engine/site.h"
#include "engine/student_screens.h"
#include "platform/data_files/data_file_trust.h"
#include "platform/data_files/file_names.h"
#include "platform/data_files/recordfile.h"
#include "platform/form.h"
#include "platform/wait.h"
#include "records/frmDisplay.h"
#include "records/frmLogin.h"
#include "records/frmNetworkLogin.h"
#include "records/frmPassword.h"
#include "records/frmRecords.h"
#include "records/frmStudents.h"
#include "records/frmWelcome.h"
#include "records/lesson_titles.h"
#include "records/login_lists.h"
#include "records/login_state.h"
#include "records/network_lists.h"
#include "records/records_display.h"
#include "records/records_report.h"

namespace testing_support {

namespace {

// Cuts or pads with spaces to exactly w characters: Pad("Ann", 5) is "Ann  " and Pad("Annabel", 5)
// is "Annab".
std::string Pad(const std::string& s, size_t w) {
  std::string r = s.substr(0, std::min(s.size(), w));
  r.resize(w, ' ');
  return r;
}

// Removes trailing spaces only, so names from padded records compare equal to plain names.
QString RightTrimmed(const QString& s) {
  qsizetype n = s.size();
  while (n > 0 && s[n - 1] == QLatin1Char(' ')) --n;
  return s.left(n);
}

// Run in both SetUp and TearDown so no class, student, password or name list carries from one test
// to the next.
void ResetLogin() {
  gClassName.clear();
  gStudentName.clear();
  gClassNumber = 0;
  gStudentNumber = 0;
  ForgetStudentPassword();
  gPasswordAccepted = false;
  gFailedPasswordAttempts = 0;
  ForgetReportedLists();
  gLoginStudents.clear();
  gLoginClasses.clear();
}

}  // namespace

const QString kEditor = "Managing Student Names";
const QString kManager = "Managing Student Records";
const QString kLogin = "Student Login";

QListWidget* EditorList() { return frmStudents::Get().lstStudents; }
QListWidget* ManagerList() { return frmRecords::Get().lstStudents; }
QListWidget* LoginList() { return frmLogin::Get().lstStudents; }
QListWidget* NetworkClassList() { return frmNetworkLogin::Get().lstClasses; }
QListWidget* NetworkStudentList() { return frmNetworkLogin::Get().lstStudents; }

namespace {

// The caller's steps come first, then "Return to Menu". The user is started before the modal Show,
// whose loop runs the steps and returns when the window closes.
void InWindow(vb::Form& window, const QString& title,
              const std::function<void(ScriptedUser&)>& steps) {
  ScriptedUser user;
  steps(user);
  ClickIn(user, title, "Return to Menu");
  user.Start();
  window.Show(vb::vbModal);
  EXPECT_TRUE(user.Finished());
}

}  // namespace

void InEditor(const std::function<void(ScriptedUser&)>& steps) {
  InWindow(frmStudents::Get(), kEditor, steps);
}

void InManager(const std::function<void(ScriptedUser&)>& steps) {
  InWindow(frmRecords::Get(), kManager, steps);
}

// The first click is in a window with an empty title.
void ShowLoginAndSkip() {
  ScriptedUser user;
  ClickIn(user, "", "Click to Continue");
  ClickIn(user, "Student Login", "Skip Login");
  user.Start();
  frmLogin::Get().Show(vb::vbModal);
  EXPECT_TRUE(user.Finished());
}

// Uses the fixture's siteMode and points gDataPath at the temporary folder, so every data file a
// test touches is inside it.
void RecordsTest::SetUp() {
  ASSERT_TRUE(dir_.isValid());
  gSiteMode = siteMode;
  gDataPath = Folder();
  ResetLogin();
  // A test whose program ends (three wrong passwords) never reaches TearDown or the folder's
  // destructor in the process that ends; the folder goes on the way out instead.
  vb::SetShutdownSteps([path = dir_.path()] { QDir(path).removeRecursively(); });
}

// Forms are unloaded and deferred deletions flushed before the login globals are reset.
void RecordsTest::TearDown() {
  vb::SetShutdownSteps(nullptr);
  frmPassword::UnloadIfLoaded();
  frmNetworkLogin::UnloadIfLoaded();
  frmLogin::UnloadIfLoaded();
  frmStudents::UnloadIfLoaded();
  frmWelcome::UnloadIfLoaded();
  frmLogo::UnloadIfLoaded();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ResetLogin();
}

// Ends in "/" so a file name can be appended directly.
std::string RecordsTest::Folder() const { return dir_.path().toStdString() + "/"; }
std::string RecordsTest::PathOf(const std::string& name) const { return Folder() + name; }

// Binary and truncated, so the file holds exactly `bytes` with no newline conversion.
void RecordsTest::WriteFile(const std::string& name, const std::string& bytes) const {
  std::ofstream out(PathOf(name), std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Binary, so the bytes come back unchanged; a missing file gives an empty string.
std::string RecordsTest::ReadFile(const std::string& name) const {
  std::ifstream in(PathOf(name), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool RecordsTest::Exists(const std::string& name) const {
  return QFileInfo::exists(QString::fromStdString(PathOf(name)));
}

// Folders are listed as well as files; "." and ".." are not.
std::vector<std::string> RecordsTest::FileNames() const {
  std::vector<std::string> names;
  for (const QString& n :
       QDir(dir_.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
    names.push_back(n.toStdString());
  return names;
}

// 25 characters: the name in 21, the number field in 2, then "99".
std::string RosterRecord(const std::string& name, const std::string& numberField) {
  return Pad(name, 21) + Pad(numberField, 2) + "99";
}

// Same field order as SessionRecordOf with code "K7"; the fields other than class, student and
// type are fixed. Class 3, student 7, type 13 give "K703070102259913010008005".
std::string SessionRecordFor(int classNumber, int studentNumber, int problemType) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "K7%02d%02d01022599%02d010008005", classNumber, studentNumber,
                problemType);
  return buf;
}

// 32 characters: the name in 25, "xxxxx", then the number field in 2.
std::string ClassRecord(const std::string& name, const std::string& numberField) {
  return Pad(name, 25) + "xxxxx" + Pad(numberField, 2);
}

// Each password byte is raised by gScrambleOffset as an unsigned char, so it wraps modulo 256.
// Padding to 6 happens after scrambling, so pad spaces are not shifted. The record is 31
// characters.
std::string NetworkStudentRecord(const std::string& name, const std::string& numberField,
                                 const std::string& classField, const std::string& password) {
  std::string scrambled = password;
  for (char& c : scrambled) c = static_cast<char>(static_cast<unsigned char>(c) + gScrambleOffset);
  return Pad(name, 21) + Pad(numberField, 2) + Pad(classField, 2) + Pad(scrambled, 6);
}

// Concatenated with no separator.
std::string Join(const std::vector<std::string>& records) {
  std::string all;
  for (const auto& r : records) all += r;
  return all;
}

// Widths 2,2, then mmddyy as given, then 2,2,3,3,3. Class 2, student 5, kind 1, type 13, attempted
// 10, correct 8 and minutes 5 give code + "0205" + mmddyy + "0113010008005". A wider number takes
// more characters, and output stops at 31.
std::string SessionRecordOf(const std::string& code, int studentNumber, const std::string& mmddyy,
                            int kind, int problemType, int attempted, int correct, int minutes,
                            int classNumber) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d%02d%s%02d%02d%03d%03d%03d", classNumber, studentNumber,
                mmddyy.c_str(), kind, problemType, attempted, correct, minutes);
  return code + buf;
}

// Items in list order, trailing spaces trimmed.
std::vector<std::string> ShownNames(const QListWidget* list) {
  std::vector<std::string> names;
  for (int i = 0; i < list->count(); ++i)
    names.push_back(RightTrimmed(list->item(i)->text()).toStdString());
  return names;
}

QWidget* ModalTitled(const QString& title) {
  QWidget* modal = ActiveModal();
  if (!modal || modal->windowTitle() != title) return nullptr;
  // A dialog that has been answered is hidden before its caller goes on; until its modal display
  // has returned, the window behind it is in front but the caller has not acted on the answer.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    // Any message box or input dialog among the top-level widgets, even a hidden one, or a modal
    // form that is hidden, means no settled window, and null is returned.
    if (w == modal) continue;
    if (qobject_cast<QMessageBox*>(w) || qobject_cast<QInputDialog*>(w)) return nullptr;
    if (auto* form = qobject_cast<vb::Form*>(w);
        form && form->IsModalShowing() && !form->isVisible())
      return nullptr;
  }
  return modal;
}

// Waits until the titled window is settled and the button is visible and enabled, then posts one
// click.
ScriptedUser& ClickIn(ScriptedUser& user, const QString& title, const QString& button) {
  return user.Then("click \"" + button.toStdString() + "\" in \"" + title.toStdString() + "\"",
                   [title, button] {
                     QWidget* modal = ModalTitled(title);
                     QAbstractButton* b = FindButton(modal, button);
                     if (!b || !b->isEnabled() || !b->isVisible()) return false;
                     PostClick(b);
                     return true;
                   });
}

// Puts the text into the input box in one step, and clicks OK in a second step.
ScriptedUser& AnswerInputBox(ScriptedUser& user, const QString& title, const QString& text) {
  user.Then("type into \"" + title.toStdString() + "\"", [title, text] {
    auto* box = qobject_cast<QInputDialog*>(ModalTitled(title));
    if (!box) return false;
    box->setTextValue(text);
    return true;
  });
  return ClickIn(user, title, "OK");
}

// The list is reached through a function so the widget is looked up when the step runs. The click
// goes to the centre of the item's rectangle in viewport coordinates; an empty rectangle means the
// list is not laid out yet, and the step is retried.
ScriptedUser& PickEntry(ScriptedUser& user, const QString& title, QListWidget* (*list)(),
                        const QString& name) {
  return user.Then("pick \"" + name.toStdString() + "\" in \"" + title.toStdString() + "\"",
                   [title, list, name] {
                     if (!ModalTitled(title)) return false;
                     QListWidget* l = list();
                     for (int i = 0; i < l->count(); ++i) {
                       if (RightTrimmed(l->item(i)->text()) != name) continue;
                       const QRect r = l->visualItemRect(l->item(i));
                       if (r.isEmpty()) return false;  // not laid out yet
                       PostClickAt(l->viewport(), r.center());
                       return true;
                     }
                     return false;
                   });
}

// Each character becomes one posted key, using its upper-case code. Backspace, escape, return and
// tab map to their Qt keys, and the character itself is sent as the key's text. Keys go to the
// window's focus widget, or the window when none has focus.
ScriptedUser& TypeKeys(ScriptedUser& user, const QString& title, const QString& keys) {
  return user.Then("type \"" + keys.toStdString() + "\" in \"" + title.toStdString() + "\"",
                   [title, keys] {
                     QWidget* modal = ModalTitled(title);
                     if (!modal) return false;
                     QWidget* target = modal->focusWidget() ? modal->focusWidget() : modal;
                     for (const QChar ch : keys) {
                       int key = ch.toUpper().unicode();
                       if (ch == QChar('\b')) key = Qt::Key_Backspace;
                       if (ch == QChar('\x1b')) key = Qt::Key_Escape;
                       if (ch == QChar('\r')) key = Qt::Key_Return;
                       if (ch == QChar('\t')) key = Qt::Key_Tab;
                       PostKey(target, key, QString(ch));
                     }
                     return true;
                   });
}

// Posts one key with no text to the focus widget, or the window.
ScriptedUser& PressKey(ScriptedUser& user, const QString& title, int key) {
  return user.Then("press key " + std::to_string(key) + " in \"" + title.toStdString() + "\"",
                   [title, key] {
                     QWidget* modal = ModalTitled(title);
                     if (!modal) return false;
                     PostKey(modal->focusWidget() ? modal->focusWidget() : modal, key);
                     return true;
                   });
}

// Exchange sort over the first `last` entries, swapping `other` in step. Direction 1 sorts
// ascending and 2 descending; any other value swaps nothing. Keys {"b","a"} with last 2 and
// direction 1 become {"a","b"}; equal keys are never swapped.
void ExchangeSortReference(std::vector<std::string>& keys, std::vector<std::string>& other,
                           int direction, int last) {
  for (int i = 0; i < last - 1; ++i) {
    for (int j = i + 1; j < last; ++j) {
      const auto a = static_cast<size_t>(i), b = static_cast<size_t>(j);
      const bool exchange =
          (direction == 1 && keys[a] > keys[b]) || (direction == 2 && keys[a] < keys[b]);
      if (exchange) {
        std::swap(keys[a], keys[b]);
        std::swap(other[a], other[b]);
      }
    }
  }
}

// Once a visible box with the title is found, a text mismatch is recorded as a failure, but the
// button is still clicked.
ScriptedUser& AnswerMessage(ScriptedUser& user, const QString& title, const QString& text,
                            const QString& button) {
  return user.Then("answer \"" + text.toStdString() + "\" with " + button.toStdString(),
                   [title, text, button] {
                     auto* box = qobject_cast<QMessageBox*>(ActiveModal());
                     if (!box || box->windowTitle() != title || !box->isVisible()) return false;
                     EXPECT_EQ(box->text().toStdString(), text.toStdString());
                     QAbstractButton* b = FindButton(box, button);
                     if (!b) return false;
                     PostClick(b);
                     return true;
                   });
}

MessageLog::MessageLog() : timer_(new QTimer) {
  // Only reads and posts a click, never waits, so a repeating timer serves inside any modal loop.
  QObject::connect(timer_, &QTimer::timeout, [this] {
    // answered_ stops the same box from being logged and clicked again while its first click is
    // pending; only boxes with the title in this check are answered.
    auto* box = qobject_cast<QMessageBox*>(ActiveModal());
    if (!box || box == answered_ || !box->isVisible() || box->windowTitle() != "Lumareth") return;
    QAbstractButton* ok = FindButton(box, "OK");
    if (!ok) return;
    answered_ = box;
    texts_.push_back(box->text().toStdString());
    PostClick(ok);
  });
  timer_->start(2);
}

// The timer has no parent, so it is deleted here.
MessageLog::~MessageLog() { delete timer_; }

// Texts are recorded when they change, so A,A,B,A is kept as A,B,A.
ProgressSeen::ProgressSeen() : timer_(new QTimer) {
  QObject::connect(timer_, &QTimer::timeout, [this] {
    const auto* progress = qobject_cast<QProgressDialog*>(ActiveModal());
    if (!progress || !progress->isVisible()) return;
    const std::string text = progress->labelText().toStdString();
    if (texts_.empty() || texts_.back() != text) texts_.push_back(text);
  });
  timer_->start(0);  // at every pass of the event loop
}

ProgressSeen::~ProgressSeen() { delete timer_; }

// Counts messages containing `part`; an empty `part` counts every message.
int MessageLog::Count(const std::string& part) const {
  int n = 0;
  for (const auto& t : texts_)
    if (t.find(part) != std::string::npos) ++n;
  return n;
}

// Sort order, displayed student, record lines and lesson titles start empty or at their first
// values in every test.
void RecordsScreensTest::SetUp() {
  RecordsTest::SetUp();
  gSortBy = 1;
  gSortDirection = 1;
  gDisplayedStudent = 0;
  gRecordCount = 0;
  gRecordLines.clear();
  for (auto& row : gLessonTitles)
    for (auto& title : row) title.clear();
  // Never a real printer from a test.
  gMakeReportPrinter = [] { return MakeSystemReportPrinter(vb::Printer::Target::Pdf); };
}

// The display and records windows are unloaded before the base teardown, and the printer factory
// is cleared.
void RecordsScreensTest::TearDown() {
  frmDisplay::UnloadIfLoaded();
  frmRecords::UnloadIfLoaded();
  gMakeReportPrinter = nullptr;
  RecordsTest::TearDown();
}

// The program is wired after the data folder and site mode are set up.
void WiredRecordsTest::SetUp() {
  RecordsTest::SetUp();
  WireProgram();
}

// Clears the student screens, the logged-in student, the notices and refusal hooks, and the list
// of files every student writes, before the base teardown.
void WiredRecordsTest::TearDown() {
  gStudentScreens = {};
  gLoggedInStudent = nullptr;
  gSessionRecordRefusal = nullptr;
  gUnlockedStoreNotice = nullptr;
  gSpellingsNotice = nullptr;
  vb::io::SetFilesEveryStudentWrites({});
  RecordsTest::TearDown();
}

}  // namespace testing_support
