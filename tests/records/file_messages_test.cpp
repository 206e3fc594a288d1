// What the records screens say when a file lets them down: the file by its path and the cause as
// the system gives it, lists by the names the program asks for, the student as "this student",
// and a printout's failure in the program's code page whichever call failed.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QMessageBox>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>

#include "engine/site.h"
#include "platform/clock.h"
#include "records/frmLogin.h"
#include "records/frmRecords.h"
#include "records/network_lists.h"
#include "records/records_report.h"
#include "records/roster_fields.h"
#include "support/file_size_limit.h"
#include "support/records_fixture.h"

using namespace testing_support;

namespace {

// Answers every message box while it lives (Yes where it asks, else OK) and keeps "title: text".
class AllMessages {
 public:
  // Every 2 ms the timer looks at the active modal widget and answers it only if it is a visible
  // QMessageBox not answered yet. Yes is tried before OK, so confirmations go ahead, and a box
  // with neither button is left alone.
  AllMessages() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(ActiveModal());
      // answered_ is a QPointer, so it turns null once the answered box is deleted. A later box at
      // the same address is then still answered, while a box still closing after a click is not
      // answered twice.
      if (!box || box == answered_ || !box->isVisible()) return;
      QAbstractButton* button = FindButton(box, "Yes");
      if (!button) button = FindButton(box, "OK");
      if (!button) return;
      answered_ = box;
      // The text is kept before the click is posted, while the box still exists. seen keeps the
      // order in which boxes appeared, and each row compares that order.
      seen.push_back((box->windowTitle() + ": " + box->text()).toStdString());
      PostClick(button);
    });
    // A QTimer fires only while an event loop runs, so boxes are answered only while something
    // spins one.
    timer_.start(2);
  }
  // Entries read "title: text". Rows compare this whole vector, so an extra, missing or reordered
  // message fails the row.
  std::vector<std::string> seen;

 private:
  QTimer timer_;
  QPointer<QWidget> answered_;
};

// A printer whose first Print call fails with a message that names a file outside ASCII.
class FailingPrinter : public ReportPrinter {
 public:
  // toFile picks which failure the report meets: a PDF that could not be saved, or a printer that
  // failed.
  FailingPrinter(bool toFile, std::string message)
      : toFile_(toFile), message_(std::move(message)) {}
  void SetFont(const std::string&, double) override {}
  // Print always fails and EndDoc always succeeds, so the first line printed decides the report's
  // fate.
  bool Print(const std::string&) override { return false; }
  bool EndDoc() override { return true; }
  Fault LastFault() const override { return Fault::Other; }
  std::string ErrorMessage() const override { return message_; }
  // The same message_ goes into notSaved for a file target and into why for a printer. The
  // expected texts differ by row: "The report was not saved." for a file, and a printer notice
  // followed by a separate box for a printer.
  vb::PrintFate Fate() const override {
    vb::PrintFate fate;
    fate.kind = toFile_ ? vb::PrintFate::Kind::ToFile : vb::PrintFate::Kind::Failed;
    (toFile_ ? fate.notSaved : fate.why) = message_;
    return fate;
  }
  bool PrintsToFile() const override { return toFile_; }

 private:
  bool toFile_;
  std::string message_;
};

class FileMessagesTest : public RecordsScreensTest {};

// While it lives, the file modes refuse this process what they refuse other users: as root (who
// passes every mode) by acting as the user nobody.
class FileMessagesRefusal {
 public:
  // root_ is recorded once, so the destructor switches back only when the constructor switched
  // away. seteuid(0) can succeed afterwards because the real user ID stays root.
  FileMessagesRefusal() : root_(::geteuid() == 0) {
    if (root_) {
      EXPECT_EQ(::seteuid(kNobody), 0) << std::strerror(errno);
    }
  }
  ~FileMessagesRefusal() {
    if (root_) {
      EXPECT_EQ(::seteuid(0), 0);
    }
  }
  // Copies are deleted so the effective user is restored exactly once.
  FileMessagesRefusal(const FileMessagesRefusal&) = delete;
  FileMessagesRefusal& operator=(const FileMessagesRefusal&) = delete;

 private:
  static constexpr uid_t kNobody = 65534;
  bool root_;
};

// The system's reason as it stands inside a sentence.
std::string Lowered(std::string why) {
  // Only the first byte is lowered, through unsigned char, because std::tolower is undefined for
  // negative char values. An empty reason is returned unchanged.
  if (!why.empty()) why[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(why[0])));
  return why;
}

// Each row starts from a clean folder with mode 0700 and a given roster and records file, runs one
// action, and compares every message box it raised.
TEST_F(FileMessagesTest, EachMessageNamesTheFileTheCauseAndTheStudent) {
  // A folder in the file's place: it opens, but cannot be read.
  const auto folder = [this](const char* name) {
    // The file is removed first so mkdir can take its name. The ASSERT inside the lambda ends only
    // the lambda.
    std::remove(PathOf(name).c_str());
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(PathOf(name))));
  };
  const auto report = [](bool toFile) {
    // The factory is replaced before printing, so PrintStudentRecords builds a FailingPrinter
    // instead of a real one.
    gMakeReportPrinter = [toFile] {
      return std::make_unique<FailingPrinter>(
          toFile, "The file\r/r\xC3\xA9sultats/Zo\xC3\xAB.pdf\rcould not be created (file exists).");
    };
    PrintStudentRecords(-1);
  };
  // The data folder others may read (and, with `writable`, change) and a file in it nobody may
  // read: what a refused permission meets.
  const auto modes = [this](bool writable, const char* unreadable = nullptr) {
    // Mode 0555 lets no one create or remove files in the folder. Mode 0 on a file leaves it
    // readable only by root, which refused() gives up.
    ASSERT_EQ(::chmod(Folder().c_str(), writable ? 0777 : 0555), 0);
    if (unreadable) {
      ASSERT_EQ(::chmod(PathOf(unreadable).c_str(), 0), 0);
    }
  };
  const auto refused = [](const std::function<void()>& act) {
    const FileMessagesRefusal refusal;
    act();
  };
  const auto login = ShowLoginAndSkip;
  // The report into a PDF in `folder`, as if it were the data folder.
  const auto reportInto = [](const std::string& folder) {
    // gDataPath is swapped only around building the system PDF printer, so the PDF goes into
    // `folder` while the rest of the report still uses the real data folder.
    gMakeReportPrinter = [folder] {
      const std::string data = gDataPath;
      gDataPath = folder;
      auto printer = MakeSystemReportPrinter(vb::Printer::Target::Pdf);
      gDataPath = data;
      return printer;
    };
    PrintStudentRecords(-1);
  };
  // The fixed clock makes the PDF's name predictable, so it can be matched against pdf.
  const std::string pdf = "student_records_2024-03-05_14-30-07.pdf";
  vb::SetClockForTesting(QDateTime(QDate(2024, 3, 5), QTime(14, 30, 7)));
  // Builds the parenthesised cause as the messages show it: the system's text for the error, with
  // its first letter lowered.
  const auto cause = [](int error) { return "(" + Lowered(std::strerror(error)) + ")"; };
  // Refused by a file's mode: whose it is, its mode and what to do.
  const auto denied = [](const std::string& mode, bool writing) {
    return "(" + Lowered(std::strerror(EACCES)) + ": it belongs to the account root and its mode, " +
           mode + ", does not let this account " + (writing ? "write" : "read") +
           " it; ask the administrator to give the students' group " +
           (writing ? "read and write" : "read") + " access to it)";
  };
  const std::string ann = FormatStudentRecord("Ann", 1);
  struct Row {
    const char* what;
    std::string roster, records;
    std::function<void()> act;
    std::vector<std::string> seen;
  };
  // roster and records are written before act runs. seen lists the expected boxes in order, after
  // the damaged-roster notice is dropped.
  const std::vector<Row> rows = {
      {"a records file that cannot be read",
       ann,
       "",
       [&] {
         folder("RECORDS.DAT");
         frmRecords::Get().DisplayAll();
       },
       {"Lumareth: The records file\n" + PathOf("RECORDS.DAT") + "\ncould not be read (" +
        "it is a folder, not a file of data)."}},
      {"a student file that cannot be read",
       "",
       "",
       [&] {
         folder("STUDENTS.DAT");
         InEditor([](ScriptedUser&) {});
       },
       {"Lumareth: The student file\n" + PathOf("STUDENTS.DAT") + "\ncould not be read (" +
        "it is a folder, not a file of data)."}},
      {"a student file that cannot be read, and an Add: one message for the Add",
       "",
       "",
       [&] {
         folder("STUDENTS.DAT");
         InEditor([](ScriptedUser& user) { ClickIn(user, kEditor, "Add a Student"); });
       },
       {"Lumareth: The student file\n" + PathOf("STUDENTS.DAT") + "\ncould not be read (" +
            "it is a folder, not a file of data).",
        "Lumareth: The student file\n" + PathOf("STUDENTS.DAT") + "\ncould not be read (" +
            "it is a folder, not a file of data), so no student can be added."}},
      {"a student file that turns into a folder while a name is typed: one message",
       ann,
       "",
       [&] {
         // The Then step returns false until the "Add Student" box is up. The file becomes a
         // folder only after that, so the load has already succeeded and only the save meets the
         // folder.
         InEditor([&folder](ScriptedUser& user) {
           ClickIn(user, kEditor, "Add a Student");
           user.Then("put a folder in the file's place", [&folder] {
             if (!ModalTitled("Add Student")) return false;
             folder("STUDENTS.DAT");
             return true;
           });
           AnswerInputBox(user, "Add Student", "Bob");
         });
       },
       {"Lumareth: The student file\n" + PathOf("STUDENTS.DAT") + "\ncould not be changed (" +
        "it is a folder, not a file of data), so this change was not saved."}},
      {"a missing class list, named as the program asks for it",
       ann,
       "",
       [&] {
         // Mode 3 is set inside the action because the loop resets gSiteMode to 2 before each row.
         gSiteMode = 3;
         ReadClassList();
       },
       {"Lumareth: The class list\n" + PathOf("classes.dat") + "\ncould not be opened " +
        cause(ENOENT) + "."}},
      {"a folder in the class list's place",
       ann,
       "",
       [&] {
         gSiteMode = 3;
         folder("classes.dat");
         ReadClassList();
       },
       {"Lumareth: The class list\n" + PathOf("classes.dat") + "\ncould not be opened " +
        "(it is a folder, not a file of data)."}},
      {"a class list this user may not read",
       "",
       "",
       [&] {
         gSiteMode = 3;
         WriteFile("classes.dat", ClassRecord("Algebra", "4"));
         modes(false, "classes.dat");
         refused([] { ReadClassList(); });
       },
       {"Lumareth: The class list\n" + PathOf("classes.dat") + "\ncould not be opened " +
        denied("0000", false) + "."}},
      {"a network student list this user may not read",
       "",
       "",
       [&] {
         gSiteMode = 3;
         WriteFile("students.dat", NetworkStudentRecord("Bo", "1", "4", ""));
         modes(false, "students.dat");
         refused([] { ReadClassStudents(4); });
       },
       {"Lumareth: The student list\n" + PathOf("students.dat") + "\ncould not be opened " +
        denied("0000", false) + "."}},
      {"the roster login's student file, missing in a read-only folder",
       "",
       "",
       [&] {
         std::remove(PathOf("STUDENTS.DAT").c_str());
         modes(false);
         refused(login);
       },
       {"Lumareth: The student file\n" + PathOf("STUDENTS.DAT") + "\ncould not be created (" +
        Lowered(std::strerror(EACCES)) + ": the folder " + Folder().substr(0, Folder().size() - 1) +
        " does not let the program create files in it)."}},
      {"a folder in the roster login's student file's place",
       "",
       "",
       [&] {
         folder("STUDENTS.DAT");
         login();
       },
       {"Lumareth: The student file\n" + PathOf("STUDENTS.DAT") + "\ncould not be opened " +
        "(it is a folder, not a file of data)."}},
      {"the roster login's student file this user may not read",
       ann,
       "",
       [&] {
         modes(true, "STUDENTS.DAT");
         refused(login);
       },
       {"Lumareth: The student file\n" + PathOf("STUDENTS.DAT") + "\ncould not be opened " +
        denied("0000", false) + "."}},
      {"a damaged entry whose records cannot be erased (a full disk)",
       RosterRecord("Dee", "5x"),
       SessionRecordFor(99, 5) + SessionRecordFor(99, 1),
       [&] {
         // The size limit lasts only through the editor action. The records rewrite fails with
         // EFBIG, and the delete is called off after its confirmation.
         const FileSizeLimit limit(10);
         InEditor([](ScriptedUser& user) {
           PickEntry(user, kEditor, EditorList, "Dee");
           ClickIn(user, kEditor, "Delete a Student");
         });
       },
       {": Are you sure you want to delete this student?\n\nDee                  \n\nThis "
        "student's 1 session record will be erased too.",
        "Lumareth: The student's records in the records file\n" + PathOf("RECORDS.DAT") +
            "\ncould not be erased " + cause(EFBIG) + ", so the student was not deleted."}},
      {"records that cannot be erased for Erase All Students (a read-only folder)",
       ann,
       SessionRecordFor(99, 1),
       [&] {
         modes(false);
         refused([] {
           InEditor([](ScriptedUser& user) { ClickIn(user, kEditor, "Erase All Students"); });
         });
       },
       {": Are you sure you want to delete ALL students?",
        "Lumareth: The student records in the records file\n" + PathOf("RECORDS.DAT") +
            "\ncould not be erased " + denied("0644", true) +
            ", so the students were not deleted."}},
      {"a report into a PDF in a folder that is gone",
       ann,
       SessionRecordFor(99, 1),
       [&] { reportInto(Folder() + "/gone/"); },
       {"Printing Student Records: The report was not saved. The file\n" + PathOf("gone/" + pdf) +
        "\ncould not be created " + cause(ENOENT) + "."}},
      {"a report into a PDF in a folder this user may not write",
       ann,
       SessionRecordFor(99, 1),
       [&] {
         modes(false);
         refused([&] { reportInto(Folder()); });
       },
       {"Printing Student Records: The report was not saved. The file\n" + PathOf(pdf) +
        "\ncould not be created " + cause(EACCES) + "."}},
      {"a report into a PDF that cannot be written",
       ann,
       SessionRecordFor(99, 1),
       [&] { report(true); },
       {"Printing Student Records: The report was not saved. The file\n/r\xC3\xA9sultats/"
        "Zo\xC3\xAB.pdf\ncould not be created (file exists)."}},
      {"a report the printer cannot print",
       ann,
       SessionRecordFor(99, 1),
       [&] { report(false); },
       {"Printing Student Records: Turn printer on and align to top of page.",
        "Lumareth: The file\n/r\xC3\xA9sultats/Zo\xC3\xAB.pdf\ncould not be created (file "
        "exists)."}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // The folder's mode is restored first, because an earlier row may have left it at 0555, and
    // files in it could not be removed then.
    ASSERT_EQ(::chmod(Folder().c_str(), 0700), 0);
    for (const auto& name : FileNames()) {
      const QString path = QString::fromStdString(PathOf(name));
      // A name that QFile::remove cannot delete is a folder put in a file's place, so it is
      // removed with its contents.
      if (!QFile::remove(path)) QDir(path).removeRecursively();
    }
    gSiteMode = 2;
    ForgetReportedLists();
    WriteFile("STUDENTS.DAT", row.roster);
    WriteFile("RECORDS.DAT", row.records);
    // The answerer is created after the files are written and dies at the end of the iteration,
    // which stops its timer before the next row.
    AllMessages messages;
    row.act();
    std::vector<std::string> seen;  // besides the load report of a damaged roster
    // "damaged entr" matches both "entry" and "entries", so the load report for a roster like
    // Dee's "5x" is left out whichever word it uses.
    for (const auto& text : messages.seen)
      if (text.find("damaged entr") == std::string::npos) seen.push_back(text);
    EXPECT_EQ(seen, row.seen);
  }
  // The folder's mode and the real clock are restored after the last row, so later tests find a
  // writable folder and real time.
  ASSERT_EQ(::chmod(Folder().c_str(), 0700), 0);
  vb::SetClockForTesting(std::nullopt);
}

}  // namespace
