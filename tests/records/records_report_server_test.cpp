// The records report printed through a print server of the test's own: the prompts the user sees,
// what reaches the printer, and what is left in the data folder.
#include <QMessageBox>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "platform/clock.h"
#include "platform/print_server.h"
#include "records/lesson_titles.h"
#include "records/records_report.h"
#include "support/pdf_text.h"
#include "support/print_server.h"
#include "support/records_fixture.h"

using namespace testing_support;

namespace {

const QString kPrintTitle = "Printing Student Records";
const QString kAlign = "Turn printer on and align to top of page.";
const QString kNotReady = "Turn printer on, then click OK continue.";
const char kFile[] = "student_records_2024-03-05_09-15-00.pdf";

// Does `act` while the message box with this title and text is up, before anyone answers it.
ScriptedUser& WhileShowing(ScriptedUser& user, const QString& title, const QString& text,
                           std::function<void()> act) {
  return user.Then("act while \"" + text.toStdString() + "\" shows", [=] {
    auto* box = qobject_cast<QMessageBox*>(ActiveModal());
    if (!box || !box->isVisible() || box->windowTitle() != title || box->text() != text) return false;
    act();
    return true;
  });
}

class RecordsReportServerTest : public RecordsScreensTest {
 protected:
  void SetUp() override {
    RecordsScreensTest::SetUp();
    if (!PrintServer::Installed())
      GTEST_SKIP() << "no print server installed (cups-daemon, cups-client; scripts/install-deps)";
    LoadLessonTitles();
    WriteFile("STUDENTS.DAT", RosterRecord("Ann Baker", "1"));
    WriteAnnsDays(51);  // two pages
    gMakeReportPrinter = nullptr;  // the system's printer: the test's own server
    vb::SetClockForTesting(QDateTime(QDate(2024, 3, 5), QTime(9, 15, 0)));
  }
  void TearDown() override {
    vb::SetClockForTesting(std::nullopt);
    vb::print_server::SetPatienceForTesting(std::nullopt);
    RecordsScreensTest::TearDown();
  }
  // Records of student 1 on `days` days of 2013.
  void WriteAnnsDays(int days) {
    std::vector<std::string> records;
    for (int day = 1; day <= days; ++day) {
      char date[16];
      std::snprintf(date, sizeof date, "%02d%02d13", 1 + (day - 1) / 28, 1 + (day - 1) % 28);
      records.push_back(SessionRecordOf("K7", 1, date, 99, 2, 10, 9, 7));
    }
    WriteFile("RECORDS.DAT", Join(records));
  }
  void Print(ScriptedUser& user) {
    user.Start();
    PrintStudentRecords(1);
    EXPECT_TRUE(user.Finished()) << user.Remaining() << " steps left";
  }
  const std::vector<std::string> kDataFiles{"RECORDS.DAT", "STUDENTS.DAT"};
};

TEST_F(RecordsReportServerTest, TheReportGoesToThePrinterWithItsPages) {
  PrintServer server;
  ASSERT_EQ(server.Problem(), "");
  ScriptedUser user;
  AnswerMessage(user, kPrintTitle, kAlign, "OK");
  Print(user);
  const std::vector<QByteArray> printed = server.Documents(1);
  ASSERT_EQ(printed.size(), 1u) << server.Log();
  EXPECT_EQ(PdfPages(printed[0]), 2);
  EXPECT_EQ(server.JobNames(), std::vector<std::string>{"Student records"});
  EXPECT_EQ(FileNames(), kDataFiles);
}

// A printer that keeps wide margins: each page of the report is one sheet that begins with its
// header and its own page number, every line inside the printable area.
TEST_F(RecordsReportServerTest, EveryPageIsOneHeadedSheetWithinThePrintersMargins) {
  const struct {
    const char* what;
    QByteArray description;
    double width, length, sides, topAndBottom;  // inches
  } cases[] = {
      {"letter, half an inch above and below", PrinterDescription("Letter", 612, 792, 18, 36), 8.5,
       11, 0.25, 0.5},
      {"A4, an inch all round", PrinterDescription("A4", 595, 842, 72, 72), 595 / 72.0, 842 / 72.0,
       1, 1},
  };
  WriteAnnsDays(62);
  const std::string heading = "STUDENT RECORDS: Ann Baker" + std::string(12 + 20, ' ') + "Page ";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PrintServer server;
    ASSERT_EQ(server.Problem(), "");
    ASSERT_TRUE(server.RemoveQueue() && server.AddQueue(c.description)) << server.Problem();
    ScriptedUser user;
    AnswerMessage(user, kPrintTitle, kAlign, "OK");
    Print(user);
    const std::vector<QByteArray> printed = server.Documents(1);
    ASSERT_EQ(printed.size(), 1u) << server.Log();
    const auto pages = PdfPageLines(printed[0]);
    ASSERT_EQ(pages.size(), 2u);
    // The header's empty line draws nothing.
    const std::size_t records[] = {50, 12};
    for (std::size_t p = 0; p < pages.size(); ++p) {
      ASSERT_EQ(pages[p].size(), 4 + records[p]) << "page " << p + 1;
      EXPECT_EQ(pages[p][0].text, heading + std::to_string(p + 1));
      EXPECT_EQ(pages[p].back().text.substr(22, 6), p == 0 ? "022213" : "030613");
      const QRectF area(c.sides, c.topAndBottom, c.width - 2 * c.sides, c.length - 2 * c.topAndBottom);
      for (const PdfTextLine& line : pages[p]) EXPECT_TRUE(PdfLineInside(line, area)) << line.text;
    }
  }
}

// A queue that stops taking jobs, a printer removed or a server stopped while the prompt is open:
// the report is not taken for printed. The user is asked to turn the printer on; OK after the
// fault is mended sends the report once, Cancel gives it up, and nothing is left behind.
TEST_F(RecordsReportServerTest, ARefusedReportAsksToTurnThePrinterOnAndOKSendsItAgain) {
  struct Case {
    const char* what;
    std::function<bool(PrintServer&)> spoil, mend;
    const char* answer;
  };
  const Case cases[] = {
      {"a queue that does not accept jobs", &PrintServer::RejectJobs, &PrintServer::AcceptJobs, "OK"},
      {"a printer removed", &PrintServer::RemoveQueue, [](PrintServer& s) { return s.AddQueue(); },
       "OK"},
      {"a server stopped",
       [](PrintServer& s) {
         s.Stop();
         return true;
       },
       &PrintServer::Start, "OK"},
      {"a queue that does not accept jobs, given up", &PrintServer::RejectJobs, nullptr, "Cancel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PrintServer server;
    ASSERT_EQ(server.Problem(), "");
    ScriptedUser user;
    WhileShowing(user, kPrintTitle, kAlign, [&] { EXPECT_TRUE(c.spoil(server)) << server.Problem(); });
    AnswerMessage(user, kPrintTitle, kAlign, "OK");
    if (c.mend) {
      WhileShowing(user, "Lumareth", kNotReady, [&] {
        EXPECT_EQ(server.JobCount(), 0);
        EXPECT_TRUE(c.mend(server)) << server.Problem();
      });
    }
    AnswerMessage(user, "Lumareth", kNotReady, c.answer);
    Print(user);
    if (c.mend) {
      const std::vector<QByteArray> printed = server.Documents(1);
      ASSERT_EQ(printed.size(), 1u) << server.Log();
      EXPECT_EQ(PdfPages(printed[0]), 2);
    }
    EXPECT_EQ(server.JobCount(), c.mend ? 1 : 0);
    EXPECT_EQ(FileNames(), kDataFiles);
  }
}

// A print server that does not answer, when the printer is looked for or when the report is sent,
// and a printer that cannot be reached at all: the report is saved as a PDF, and the message says
// why before it says where.
TEST_F(RecordsReportServerTest, WithoutAnAnswerTheReportIsSavedAndTheMessageSaysWhy) {
  vb::print_server::SetPatienceForTesting(std::chrono::milliseconds(500));
  const std::string saved = " The report was saved in the file " + PathOf(kFile) + ".";
  enum class Fault { SilentFromTheStart, SilentWhenSent, NoServer };
  for (const Fault fault : {Fault::SilentFromTheStart, Fault::SilentWhenSent, Fault::NoServer}) {
    SCOPED_TRACE(static_cast<int>(fault));
    PrintServer server;
    ASSERT_EQ(server.Problem(), "");
    const std::string queue = server.Queue();
    const std::string socket = server.Socket();
    ScriptedUser user;
    if (fault == Fault::SilentFromTheStart) server.Suspend();
    if (fault == Fault::NoServer) server.Stop();
    if (fault == Fault::SilentWhenSent) {
      WhileShowing(user, kPrintTitle, kAlign, [&] { server.Suspend(); });
      AnswerMessage(user, kPrintTitle, kAlign, "OK");
    }
    const std::string why = fault == Fault::NoServer
                                ? "The printer " + queue + " could not be reached: no print server is "
                                  "running at " + socket + "."
                                : "The printer " + queue + " did not answer.";
    AnswerMessage(user, kPrintTitle, QString::fromStdString(why + saved), "OK");
    Print(user);
    ASSERT_TRUE(Exists(kFile));
    EXPECT_EQ(PdfPages(QByteArray::fromStdString(ReadFile(kFile))), 2);
    QFile::remove(QString::fromStdString(PathOf(kFile)));
  }
}

}  // namespace
