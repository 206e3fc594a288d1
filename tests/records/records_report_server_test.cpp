// The records report printed through a print server of the test's own: the prompts the user sees,
// what reaches the printer, and what is left in the data folder.
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <utility>

#include "platform/clock.h"
#include "platform/data_files/file_io.h"
#include "platform/printing/print_server.h"
#include "records/lesson_titles.h"
#include "records/records_report.h"
#include "support/file_size_limit.h"
#include "support/pdf_text.h"
#include "support/print_relay.h"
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
    vb::print_server::SetStepHookForTesting({});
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
// the report is not taken for printed. The user is told which printer and why, then asked to turn
// the printer on; OK after the fault is mended sends the report once, Cancel gives it up, and
// nothing is left behind.
TEST_F(RecordsReportServerTest, ARefusedReportAsksToTurnThePrinterOnAndOKSendsItAgain) {
  struct Case {
    const char* what;
    std::function<bool(PrintServer&)> spoil, mend;
    const char* answer;
    std::function<std::string(const PrintServer&)> says;
  };
  const auto notAccepting = [](const PrintServer& s) {
    return "The printer " + s.Queue() + " did not take the document: Destination \"" + s.Queue() +
           "\" is not accepting jobs.";
  };
  const Case cases[] = {
      {"a queue that does not accept jobs", &PrintServer::RejectJobs, &PrintServer::AcceptJobs,
       "OK", notAccepting},
      {"a printer removed", &PrintServer::RemoveQueue, [](PrintServer& s) { return s.AddQueue(); },
       "OK",
       [](const PrintServer& s) {
         return "The printer " + s.Queue() + " did not take the document: the print server at " +
                s.Socket() + " has no printer of that name.";
       }},
      {"a server stopped",
       [](PrintServer& s) {
         s.Stop();
         return true;
       },
       &PrintServer::Start, "OK",
       [](const PrintServer& s) {
         return "The document could not be sent to the printer " + s.Queue() +
                ": no print server is running at " + s.Socket() + ".";
       }},
      {"a queue that does not accept jobs, given up", &PrintServer::RejectJobs, nullptr, "Cancel",
       notAccepting},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PrintServer server;
    ASSERT_EQ(server.Problem(), "");
    const QString prompt = QString::fromStdString(c.says(server)) + "\n" + kNotReady;
    ScriptedUser user;
    WhileShowing(user, kPrintTitle, kAlign, [&] { EXPECT_TRUE(c.spoil(server)) << server.Problem(); });
    AnswerMessage(user, kPrintTitle, kAlign, "OK");
    if (c.mend) {
      WhileShowing(user, "Lumareth", prompt, [&] {
        EXPECT_EQ(server.JobCount(), 0);
        EXPECT_TRUE(c.mend(server)) << server.Problem();
      });
    }
    AnswerMessage(user, "Lumareth", prompt, c.answer);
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
// why before it says where. A server that stops answering as the whole report goes to it has not
// answered yet and may still print it: the message says that this is not known yet and what the
// program does about it (the program's own patience until then, which a loaded machine's answers
// before that need); running again, the server prints it.
TEST_F(RecordsReportServerTest, WithoutAnAnswerTheReportIsSavedAndTheMessageSaysWhy) {
  const std::string saved = "saved in the file " + PathOf(kFile) + ".";
  enum class Fault { SilentFromTheStart, SilentWhenSent, SilentWithTheReport, NoServer };
  for (const Fault fault : {Fault::SilentFromTheStart, Fault::SilentWhenSent,
                            Fault::SilentWithTheReport, Fault::NoServer}) {
    SCOPED_TRACE(static_cast<int>(fault));
    // A shorter wait only once the server is stopped: a loaded machine's answers before that
    // need the program's own patience.
    if (fault == Fault::SilentWithTheReport || fault == Fault::SilentWhenSent)
      vb::print_server::SetPatienceForTesting(std::nullopt);
    else
      vb::print_server::SetPatienceForTesting(std::chrono::milliseconds(500));
    PrintServer server;
    ASSERT_EQ(server.Problem(), "");
    const std::string queue = server.Queue();
    const std::string socket = server.Socket();
    ScriptedUser user;
    if (fault == Fault::SilentFromTheStart) server.Suspend();
    if (fault == Fault::NoServer) server.Stop();
    if (fault == Fault::SilentWhenSent) {
      WhileShowing(user, kPrintTitle, kAlign, [&] {
        server.Suspend();
        vb::print_server::SetPatienceForTesting(std::chrono::milliseconds(500));
      });
    }
    std::optional<testing_support::ShorterPatience> stopped;
    if (fault == Fault::SilentWithTheReport) {
      stopped.emplace(vb::print_server::Step::SendingDocument, std::chrono::milliseconds(500),
                      [&server] { server.Suspend(); });
    }
    if (fault == Fault::SilentWhenSent || fault == Fault::SilentWithTheReport)
      AnswerMessage(user, kPrintTitle, kAlign, "OK");
    const std::string why =
        fault == Fault::NoServer
            ? "The printer " + queue + " could not be reached: no print server is running at " +
                  socket + ". The report was " + saved
        : fault == Fault::SilentWithTheReport
            ? "The printer " + queue +
                  " has not answered yet. It may still be reading the report, so whether it will "
                  "print it is not known yet: the program waits for its answer, and tells you "
                  "what becomes of it. The report was " + saved
            : "The printer " + queue + " did not answer. The report was " + saved;
    AnswerMessage(user, kPrintTitle, QString::fromStdString(why), "OK");
    Print(user);
    stopped.reset();
    ASSERT_TRUE(Exists(kFile));
    EXPECT_EQ(PdfPages(QByteArray::fromStdString(ReadFile(kFile))), 2);
    if (fault == Fault::SilentWithTheReport) {
      server.Resume();
      const std::vector<QByteArray> printed = server.Documents(1);
      ASSERT_EQ(printed.size(), 1u) << server.Log();
      EXPECT_EQ(PdfPages(printed[0]), 2);
    }
    QFile::remove(QString::fromStdString(PathOf(kFile)));
  }
}

// Where the report cannot be saved (here, a disk that takes nothing), the message never says it
// was. A printer that did not answer before it had the report leaves neither a printout nor a
// file, and the message says so plainly; where the printer may have it, the message says that
// whether it prints is not known, and that no file was made.
TEST_F(RecordsReportServerTest, WhereTheReportCannotBeSavedTheMessageNeverSaysItWas) {
  const std::string noFile = "The file\n" + PathOf(kFile) + "\ncould not be written (" +
                             vb::SystemReason(EFBIG) + ").";
  for (const bool withTheReport : {false, true}) {
    SCOPED_TRACE(withTheReport ? "silent as the report goes" : "silent before the report goes");
    PrintServer server;
    ASSERT_EQ(server.Problem(), "");
    const auto stop = [&server] {
      server.Suspend();
      vb::print_server::SetPatienceForTesting(std::chrono::milliseconds(500));
    };
    ScriptedUser user;
    std::optional<testing_support::ShorterPatience> stopped;
    if (withTheReport) {
      stopped.emplace(vb::print_server::Step::SendingDocument, std::chrono::milliseconds(500),
                      [&server] { server.Suspend(); });
    } else {
      WhileShowing(user, kPrintTitle, kAlign, stop);
    }
    AnswerMessage(user, kPrintTitle, kAlign, "OK");
    const std::string said =
        "The printer " + server.Queue() +
        (withTheReport ? " has not answered yet. " : " did not answer. ") +
        (withTheReport
             ? "It may still be reading the report, so whether it will print it is not known "
               "yet: the program waits for its answer, and tells you what becomes of it. The "
               "report was not saved as a file. "
             : "The report was neither printed nor saved. ") +
        noFile;
    AnswerMessage(user, kPrintTitle, QString::fromStdString(said), "OK");
    {
      FileSizeLimit disk(0);
      ASSERT_TRUE(disk.Active());
      Print(user);
    }
    stopped.reset();
    vb::print_server::SetPatienceForTesting(std::nullopt);
    server.Resume();
    EXPECT_EQ(FileNames(), kDataFiles);
  }
}

// Paper from A5 down to a label. Where a page of the report fits in a legible size it is printed,
// every sheet headed and inside the printable area; where it would take a font under 6 points it
// is not printed: the report is saved as the PDF a computer without a printer makes, with no
// prompt to turn a printer on, and the message names the printer and its paper.
TEST_F(RecordsReportServerTest, PaperTooSmallForALegiblePageSavesTheReportAndSaysWhy) {
  const struct {
    const char* what;
    QByteArray description;
    double width, length, margin;  // inches
    const char* refusedPaper;      // nullptr: printed
  } cases[] = {
      {"A5, half an inch all round", PrinterDescription("A5", 420, 595, 36, 36), 420 / 72.0,
       595 / 72.0, 0.5, nullptr},
      {"A5, an inch all round", PrinterDescription("A5", 420, 595, 72, 72), 420 / 72.0, 595 / 72.0,
       1, nullptr},
      {"A5, an inch and a half all round", PrinterDescription("A5", 420, 595, 108, 108), 0, 0, 0,
       "A5 with margins of 1.5 in"},
      {"a 2 x 1 in label", PrinterDescription("Label", 144, 72, 4, 4), 0, 0, 0,
       "2 x 1 in with margins of 0.06 in"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PrintServer server;
    ASSERT_EQ(server.Problem(), "");
    ASSERT_TRUE(server.RemoveQueue() && server.AddQueue(c.description)) << server.Problem();
    ScriptedUser user;
    if (c.refusedPaper) {
      AnswerMessage(user, kPrintTitle,
                    QString::fromStdString("The paper of the printer " + server.Queue() + " (" +
                                           c.refusedPaper +
                                           ") is too small for the report. The report was saved "
                                           "in the file " + PathOf(kFile) + "."),
                    "OK");
    } else {
      AnswerMessage(user, kPrintTitle, kAlign, "OK");
    }
    Print(user);
    if (c.refusedPaper) {
      EXPECT_EQ(server.JobCount(), 0);
      const auto pages = PdfPageLines(QByteArray::fromStdString(ReadFile(kFile)));
      ASSERT_EQ(pages.size(), 2u);
      for (const PdfTextLine& line : pages[0]) {
        EXPECT_EQ(line.points, 12) << line.text;
        EXPECT_NEAR(line.left, 0.25, 1e-4) << line.text;
      }
      QFile::remove(QString::fromStdString(PathOf(kFile)));
    } else {
      const std::vector<QByteArray> printed = server.Documents(1);
      ASSERT_EQ(printed.size(), 1u) << server.Log();
      const auto pages = PdfPageLines(printed[0]);
      ASSERT_EQ(pages.size(), 2u);
      const QRectF area(c.margin, c.margin, c.width - 2 * c.margin, c.length - 2 * c.margin);
      for (std::size_t p = 0; p < pages.size(); ++p) {
        ASSERT_FALSE(pages[p].empty());
        EXPECT_EQ(pages[p][0].text.substr(0, 26), "STUDENT RECORDS: Ann Baker");
        for (const PdfTextLine& line : pages[p]) {
          EXPECT_TRUE(PdfLineInside(line, area)) << line.text;
          EXPECT_GE(line.points, 6) << line.text;
        }
      }
    }
    EXPECT_EQ(FileNames(), kDataFiles);
  }
}

// The network drops the connection, or the server's answer cannot be read, once the whole report
// has gone to the server: the server, asked, says the job has it, and prints it once. The user is
// not asked to turn the printer on (OK would send it again); the message says what happened, that
// it may still print and where the report was saved.
TEST_F(RecordsReportServerTest, AReportTheServerHadWholeIsNotSentAgain) {
  using Act = PrintRelay::Act;
  const std::string closed = "the print server closed the connection";
  for (const auto& [act, happened] :
       {std::pair{Act::Close, closed}, std::pair{Act::Reset, closed},
        std::pair{Act::Say, std::string("the print server's answer could not be read")}}) {
    SCOPED_TRACE(happened);
    PrintServer server;
    ASSERT_EQ(server.Problem(), "");
    PrintRelay relay(server.Socket());
    ASSERT_EQ(relay.Problem(), "");
    // The requests: 1 looks the printer up, 2 makes the job, 3 sends the report.
    relay.Strike({3, PrintRelay::Moment::AfterRequest, act, "NOT HTTP AT ALL\r\n\r\n"});
    // The job keeps its report in the queue until the printer is started again.
    ASSERT_TRUE(server.StopPrinting()) << server.Problem();
    ScriptedUser user;
    AnswerMessage(user, kPrintTitle, kAlign, "OK");
    AnswerMessage(user, kPrintTitle,
                  QString::fromStdString("The printer " + server.Queue() + " did not answer (" +
                                         happened +
                                         "). It has all of the report, so it may still print it. "
                                         "The report was also saved in the file " +
                                         PathOf(kFile) + "."),
                  "OK");
    Print(user);
    ASSERT_TRUE(server.StartPrinting()) << server.Problem();
    const std::vector<QByteArray> printed = server.Documents(1);
    ASSERT_EQ(printed.size(), 1u) << server.Log();
    EXPECT_EQ(PdfPages(printed[0]), 2);
    EXPECT_EQ(PdfPages(QByteArray::fromStdString(ReadFile(kFile))), 2);
    EXPECT_EQ(server.JobCount(), 1);
    const std::vector<int> operations = relay.Operations();
    EXPECT_EQ(std::count(operations.begin(), operations.end(), 0x0005), 1) << "one job made";
    QFile::remove(QString::fromStdString(PathOf(kFile)));
  }
}

// The report leaves the program whole but never reaches the server whole (the connection is cut,
// the rest held somewhere on the way), and the server is out of reach for the rest of the window:
// it says nothing of the job, so the job is to be cancelled. The user is told that the cancel is
// not confirmed yet, so whether it prints is not known, and what the program does about it: once
// the server can be reached again, the program cancels the job, and says so with the prompt to
// send the report again. While the first message is still up it gives way to that; once the user
// has gone on, the prompt comes when a window of the program is in front. OK sends the report,
// which prints once, and the PDF stays where the user was told.
class AJobCancelledAfterTheUserWasTold : public RecordsReportServerTest,
                                         public ::testing::WithParamInterface<bool> {};

TEST_P(AJobCancelledAfterTheUserWasTold, IsToldWithThePromptToSendAgain) {
  using Act = PrintRelay::Act;
  using Moment = PrintRelay::Moment;
  const bool stillUp = GetParam();
  {
    PrintServer server;
    ASSERT_EQ(server.Problem(), "");
    PrintRelay relay(server.Socket());
    ASSERT_EQ(relay.Problem(), "");
    // The requests: 1 looks the printer up, 2 makes the job, 3 sends the report, whose second
    // half reaches the server only in an hour.
    relay.Strike({3, Moment::PartWay, Act::HandOnLater, {}, std::chrono::hours(1)});
    std::optional<testing_support::ShorterPatience> unreachable;
    unreachable.emplace(vb::print_server::Step::SendingDocument, std::chrono::milliseconds(200),
                        [&relay] { relay.Outage(true); });
    const QString notConfirmed = QString::fromStdString(
        "The printer " + server.Queue() +
        " did not answer (the print server closed the connection). It did not say whether it has "
        "all of the report, and has not yet confirmed that it cancelled the job, so whether it "
        "will print it is not known yet: the program keeps asking it to cancel the job, and tells "
        "you what becomes of it. The report was saved in the file " + PathOf(kFile) + ".");
    const QString cancelled = QString::fromStdString(
        "The printer " + server.Queue() +
        " did not say whether it has all of the report, so the program cancelled the job: it "
        "will not print it. The report was saved in the file " + PathOf(kFile) + ".\n" +
        kNotReady.toStdString());
    ScriptedUser user;
    AnswerMessage(user, kPrintTitle, kAlign, "OK");
    if (stillUp) {
      WhileShowing(user, kPrintTitle, notConfirmed, [&] { relay.Outage(false); });
      AnswerMessage(user, "Lumareth", cancelled, "OK");
      Print(user);
    } else {
      AnswerMessage(user, kPrintTitle, notConfirmed, "OK");
      Print(user);
      QWidget inFront;
      inFront.show();
      inFront.activateWindow();
      ScriptedUser later;
      AnswerMessage(later, "Lumareth", cancelled, "OK");
      later.Start();
      relay.Outage(false);
      EXPECT_TRUE(QTest::qWaitFor([&] { return later.Finished(); }, kHangGuardMs));
    }
    unreachable.reset();
    const std::vector<QByteArray> printed = server.Documents(1);
    ASSERT_EQ(printed.size(), 1u) << server.Log();
    EXPECT_EQ(PdfPages(printed[0]), 2);
    EXPECT_EQ(server.JobCount(), 2) << "the first job cancelled, the report sent once more";
    EXPECT_EQ(server.JobsNotDone(), 0) << server.Log();
    EXPECT_EQ(PdfPages(QByteArray::fromStdString(ReadFile(kFile))), 2);
    vb::print_server::SetPatienceForTesting(std::nullopt);
    QFile::remove(QString::fromStdString(PathOf(kFile)));
  }
}

INSTANTIATE_TEST_SUITE_P(RecordsReport, AJobCancelledAfterTheUserWasTold, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "TheFirstMessageStillUp" : "TheUserGoneOn";
                         });

// A server that answers in place of its go-ahead for the job (nothing of the job has reached it):
// the user is told what it said, or what happened instead, and asked to turn the printer on; OK
// sends the report, once.
TEST_F(RecordsReportServerTest, WhatTheServerSaidInPlaceOfItsGoAheadIsShown) {
  using Act = PrintRelay::Act;
  const struct {
    Act act;
    QByteArray words;
    std::string shown;
  } cases[] = {
      {Act::Say, testing_support::IppAnswer(0x0506, "fake server says no"), "fake server says no."},
      {Act::Say, "NOT HTTP AT ALL\r\n\r\n", "the print server's answer could not be read."},
      {Act::Close, {}, "the print server closed the connection."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    PrintServer server;
    ASSERT_EQ(server.Problem(), "");
    PrintRelay relay(server.Socket());
    ASSERT_EQ(relay.Problem(), "");
    relay.Strike({2, PrintRelay::Moment::InsteadOfGoAhead, c.act, c.words});
    ScriptedUser user;
    AnswerMessage(user, kPrintTitle, kAlign, "OK");
    AnswerMessage(user, "Lumareth",
                  QString::fromStdString("The printer " + server.Queue() +
                                         " did not take the document: " + c.shown) +
                      "\n" + kNotReady,
                  "OK");
    Print(user);
    const std::vector<QByteArray> printed = server.Documents(1);
    ASSERT_EQ(printed.size(), 1u) << server.Log();
    EXPECT_EQ(server.JobCount(), 1);
    EXPECT_EQ(FileNames(), kDataFiles);
  }
}

// A class of printers prints on whichever of them is free: the report is laid out for their
// paper, and refused, as on such a printer itself, where that paper is too small; where their
// paper cannot be read the report is saved, and the message says why.
TEST_F(RecordsReportServerTest, AClassIsLaidOutForItsPrintersPaper) {
  const std::string kClass = "Lumareth_Class";
  const struct {
    const char* what;
    QByteArray description;  // empty: a printer that does not say
    const char* message;     // nullptr: printed; $F stands for the file
  } cases[] = {
      {"A5, half an inch all round", PrinterDescription("A5", 420, 595, 36, 36), nullptr},
      {"A5, an inch and a half all round", PrinterDescription("A5", 420, 595, 108, 108),
       "The paper of the printer Lumareth_Class (A5 with margins of 1.5 in) is too small for the "
       "report. The report was saved in the file $F."},
      {"a printer that does not say", {},
       "The paper of the printers in the class Lumareth_Class could not be read. The report was "
       "saved in the file $F."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PrintServer server;
    ASSERT_EQ(server.Problem(), "");
    ASSERT_TRUE(server.RemoveQueue() && server.AddQueue(c.description) &&
                server.AddToClass(kClass))
        << server.Problem();
    setenv("LPDEST", kClass.c_str(), 1);  // the server puts its own back as it ends
    ScriptedUser user;
    if (c.message) {
      std::string message = c.message;
      message.replace(message.find("$F"), 2, PathOf(kFile));
      AnswerMessage(user, kPrintTitle, QString::fromStdString(message), "OK");
    } else {
      AnswerMessage(user, kPrintTitle, kAlign, "OK");
    }
    Print(user);
    if (c.message) {
      EXPECT_EQ(server.JobCount(), 0);
      EXPECT_EQ(PdfPages(QByteArray::fromStdString(ReadFile(kFile))), 2);
      QFile::remove(QString::fromStdString(PathOf(kFile)));
    } else {
      const std::vector<QByteArray> printed = server.Documents(1);
      ASSERT_EQ(printed.size(), 1u) << server.Log();
      const auto pages = PdfPageLines(printed[0]);
      ASSERT_EQ(pages.size(), 2u);
      const QRectF area(0.5, 0.5, 420 / 72.0 - 1, 595 / 72.0 - 1);
      for (const auto& page : pages) {
        for (const PdfTextLine& line : page) {
          EXPECT_TRUE(PdfLineInside(line, area)) << line.text;
          EXPECT_GE(line.points, 6) << line.text;
        }
      }
    }
    EXPECT_EQ(FileNames(), kDataFiles);
  }
}

}  // namespace
