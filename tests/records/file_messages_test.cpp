// What the records screens say when a file lets them down: the file by its path and the cause as
// the system gives it, lists by the names the program asks for, the student as "this student",
// and a printout's failure in the program's code page whichever call failed.
#include <gtest/gtest.h>

#include <QDir>
#include <QMessageBox>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>

#include "engine/site.h"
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
  AllMessages() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(ActiveModal());
      if (!box || box == answered_ || !box->isVisible()) return;
      QAbstractButton* button = FindButton(box, "Yes");
      if (!button) button = FindButton(box, "OK");
      if (!button) return;
      answered_ = box;
      seen.push_back((box->windowTitle() + ": " + box->text()).toStdString());
      PostClick(button);
    });
    timer_.start(2);
  }
  std::vector<std::string> seen;

 private:
  QTimer timer_;
  QPointer<QWidget> answered_;
};

// A printer whose first Print call fails with a message that names a file outside ASCII.
class FailingPrinter : public ReportPrinter {
 public:
  FailingPrinter(bool toFile, std::string message)
      : toFile_(toFile), message_(std::move(message)) {}
  void SetFont(const std::string&, double) override {}
  bool Print(const std::string&) override { return false; }
  bool EndDoc() override { return true; }
  Fault LastFault() const override { return Fault::Other; }
  std::string ErrorMessage() const override { return message_; }
  bool PrintsToFile() const override { return toFile_; }
  std::string OutputFile() const override { return ""; }

 private:
  bool toFile_;
  std::string message_;
};

class FileMessagesTest : public RecordsScreensTest {};

// The system's reason as it stands inside a sentence.
std::string Lowered(std::string why) {
  if (!why.empty()) why[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(why[0])));
  return why;
}

TEST_F(FileMessagesTest, EachMessageNamesTheFileTheCauseAndTheStudent) {
  // A folder in the file's place: it opens, but cannot be read.
  const auto folder = [this](const char* name) {
    std::remove(PathOf(name).c_str());
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(PathOf(name))));
  };
  const auto report = [](bool toFile) {
    gMakeReportPrinter = [toFile] {
      return std::make_unique<FailingPrinter>(
          toFile, "Cannot write the file /r\xC3\xA9sultats/Zo\xC3\xAB.pdf.");
    };
    PrintStudentRecords(-1);
  };
  const std::string ann = FormatStudentRecord("Ann", 1);
  struct Row {
    const char* what;
    std::string roster, records;
    std::function<void()> act;
    std::vector<std::string> seen;
  };
  const std::vector<Row> rows = {
      {"a records file that cannot be read",
       ann,
       "",
       [&] {
         folder("RECORDS.DAT");
         frmRecords::Get().DisplayAll();
       },
       {"Lumareth: The records file\n" + PathOf("RECORDS.DAT") + "\ncould not be read (" +
        Lowered(std::strerror(EISDIR)) + ")."}},
      {"a student file that cannot be read",
       "",
       "",
       [&] {
         folder("STUDENTS.DAT");
         InEditor([](ScriptedUser&) {});
       },
       {"Lumareth: The student file\n" + PathOf("STUDENTS.DAT") + "\ncould not be read (" +
        Lowered(std::strerror(EISDIR)) + ")."}},
      {"a missing class list, named as the program asks for it",
       ann,
       "",
       [&] {
         gSiteMode = 3;
         ReadClassList();
       },
       {"Lumareth: The class list could not be opened:\n" + PathOf("classes.dat")}},
      {"a damaged entry whose records cannot be erased (a full disk)",
       RosterRecord("Dee", "5x"),
       SessionRecordFor(99, 5) + SessionRecordFor(99, 1),
       [&] {
         const FileSizeLimit limit(10);
         InEditor([](ScriptedUser& user) {
           PickEntry(user, kEditor, EditorList, "Dee");
           ClickIn(user, kEditor, "Delete a Student");
         });
       },
       {": Are you sure you want to delete this student?\n\nDee                  \n\nThis "
        "student's 1 session record will be erased too.",
        "Lumareth: The student's records could not be erased (" + Lowered(std::strerror(EFBIG)) +
            "), so the student was not deleted."}},
      {"a report into a PDF that cannot be written",
       ann,
       SessionRecordFor(99, 1),
       [&] { report(true); },
       {"Printing Student Records: The report was not saved. Cannot write the file "
        "/r\xC3\xA9sultats/Zo\xC3\xAB.pdf."}},
      {"a report the printer cannot print",
       ann,
       SessionRecordFor(99, 1),
       [&] { report(false); },
       {"Printing Student Records: Turn printer on and align to top of page.",
        "Lumareth: Cannot write the file /r\xC3\xA9sultats/Zo\xC3\xAB.pdf."}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    for (const auto& name : FileNames()) {
      const QString path = QString::fromStdString(PathOf(name));
      if (!QFile::remove(path)) QDir(path).removeRecursively();
    }
    gSiteMode = 2;
    ForgetReportedLists();
    WriteFile("STUDENTS.DAT", row.roster);
    WriteFile("RECORDS.DAT", row.records);
    AllMessages messages;
    row.act();
    std::vector<std::string> seen;  // besides the load report of a damaged roster
    for (const auto& text : messages.seen)
      if (text.find("damaged entr") == std::string::npos) seen.push_back(text);
    EXPECT_EQ(seen, row.seen);
  }
}

}  // namespace
