// The printer against a real print server of the test's own: what the server took arrives with its
// pages; what it refused, or could not take, is never reported as printed; a silent server costs
// a bounded wait and the document becomes a PDF, with the reason.
#include <QDeadlineTimer>
#include <QDir>
#include <QSizeF>
#include <QFile>
#include <QThread>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <atomic>
#include <functional>
#include <optional>
#include <thread>

#include "platform/clock.h"
#include "platform/printing/print_server.h"
#include "platform/printing/printer.h"
#include "support/pdf_text.h"
#include "support/print_relay.h"
#include "support/print_server.h"

using testing_support::PdfPageLines;
using testing_support::PdfPages;
using testing_support::PdfStreams;
using testing_support::PrinterDescription;
using testing_support::PrintRelay;
using testing_support::PrintServer;
using testing_support::ReadWholeFile;
using testing_support::ShorterPatience;

namespace {

// Where the first line of a PDF's first page begins, in inches from the paper's left edge.
double FirstLineLeft(const QByteArray& pdf) {
  const auto pages = PdfPageLines(pdf);
  return pages.empty() || pages[0].empty() ? -1 : pages[0][0].left;
}

QSizeF Paper(const QByteArray& pdf) {
  static const QRegularExpression box(QStringLiteral("/MediaBox \\[0 0 ([\\d.]+) ([\\d.]+)\\]"));
  const auto m = box.match(QString::fromLatin1(pdf));
  return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

const QDateTime kMoment(QDate(2024, 3, 5), QTime(14, 30, 7));

// Sets an environment variable for one test, or clears it (nullptr).
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (old) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (had_)
      setenv(name_, old_.c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

class PrinterServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PrintServer::Installed())
      GTEST_SKIP() << "no print server installed (cups-daemon, cups-client; scripts/install-deps)";
    ASSERT_TRUE(dir_.isValid());
    vb::SetClockForTesting(kMoment);
  }
  void TearDown() override {
    vb::SetClockForTesting(std::nullopt);
    vb::print_server::SetPatienceForTesting(std::nullopt);
    vb::print_server::SetStepHookForTesting({});
  }
  std::string Folder() const { return dir_.path().toStdString() + "/"; }
  QStringList Files() const { return QDir(dir_.path()).entryList(QDir::Files, QDir::Name); }
  std::string PdfPath() const {
    return dir_.filePath("report_2024-03-05_14-30-07.pdf").toStdString();
  }

  QTemporaryDir dir_;
};

// Two pages, as the records report prints them.
void PrintTwoPages(vb::Printer& printer) {
  printer.SetFont("Courier New", 12);
  EXPECT_TRUE(printer.Print("STUDENT RECORDS: All Students"));
  EXPECT_TRUE(printer.Print("\f"));
  EXPECT_TRUE(printer.Print("Page 2"));
}

TEST_F(PrinterServerTest, TheServerGetsTheDocumentItsPdfWouldBe) {
  PrintServer server;
  ASSERT_EQ(server.Problem(), "");
  vb::Printer printer(Folder(), "report", vb::Printer::Target::DefaultPrinterOrPdf, "Student records");
  EXPECT_FALSE(printer.PrintsToPdf());
  EXPECT_EQ(printer.OutputPlace(), server.Queue());
  EXPECT_EQ(printer.Notice(), "");
  PrintTwoPages(printer);
  ASSERT_TRUE(printer.EndDoc()) << printer.ErrorMessage() << "\n" << server.Log();

  const std::vector<QByteArray> printed = server.Documents(1);
  ASSERT_EQ(printed.size(), 1u) << server.Log();
  EXPECT_EQ(PdfPages(printed[0]), 2);
  EXPECT_EQ(server.JobNames(), std::vector<std::string>{"Student records"});
  EXPECT_TRUE(Files().isEmpty()) << "no file beside the printout";

  // The same paper, margins, lines and page breaks as the PDF of the same document.
  vb::Printer pdf(Folder(), "report", vb::Printer::Target::Pdf, "Student records");
  PrintTwoPages(pdf);
  ASSERT_TRUE(pdf.EndDoc());
  const std::vector<QByteArray> drawn = PdfStreams(printed[0]);
  ASSERT_GE(drawn.size(), 2u);
  EXPECT_TRUE(drawn[0].contains(" Tj") || drawn[0].contains("TJ")) << drawn[0].left(400).toStdString();
  EXPECT_TRUE(drawn == PdfStreams(ReadWholeFile(QString::fromStdString(pdf.OutputPlace()))));
}

// The document is on the printer's own paper, within its margins, but never closer to the edge than
// its PDF would be; the printable area the document fits its lines to is the same.
TEST_F(PrinterServerTest, ThePrintersPaperAndMarginsHoldButNeverLessThanAQuarterInch) {
  struct Case {
    const char* what;
    QByteArray description;
    QSizeF paper;       // points
    double left, top;  // inches
  };
  const Case cases[] = {
      {"a printer that declares nothing", {}, {612, 792}, 0.25, 0.25},
      {"A4 with half-inch edges", PrinterDescription("A4", 595, 842, 36, 36), {595, 842}, 0.5, 0.5},
      {"A4 with a tenth-inch edge", PrinterDescription("A4", 595, 842, 7, 7), {595, 842}, 0.25, 0.25},
      {"letter with half an inch above and below", PrinterDescription("Letter", 612, 792, 18, 36),
       {612, 792}, 0.25, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PrintServer server;
    ASSERT_EQ(server.Problem(), "");
    if (!c.description.isEmpty()) {
      ASSERT_TRUE(server.RemoveQueue() && server.AddQueue(c.description)) << server.Problem();
    }
    vb::Printer printer(Folder(), "report");
    const QRectF area = printer.PrintableArea();
    EXPECT_NEAR(area.width(), c.paper.width() / 72 - 2 * c.left, 0.005);
    EXPECT_NEAR(area.height(), c.paper.height() / 72 - 2 * c.top, 0.005);
    PrintTwoPages(printer);
    ASSERT_TRUE(printer.EndDoc()) << printer.ErrorMessage();
    const std::vector<QByteArray> printed = server.Documents(1);
    ASSERT_EQ(printed.size(), 1u) << server.Log();
    const QSizeF paper = Paper(printed[0]);
    EXPECT_NEAR(paper.width(), c.paper.width(), 1);
    EXPECT_NEAR(paper.height(), c.paper.height(), 1);
    EXPECT_NEAR(FirstLineLeft(printed[0]), c.left, 0.005);
  }
}

// A document never ended (the user cancelled) is not printed.
TEST_F(PrinterServerTest, ADocumentNeverEndedIsNotSent) {
  PrintServer server;
  ASSERT_EQ(server.Problem(), "");
  {
    vb::Printer printer(Folder(), "report");
    PrintTwoPages(printer);
  }
  EXPECT_EQ(server.JobCount(), 0);
  EXPECT_TRUE(Files().isEmpty());
}

// The server refuses the finished document, or cannot be reached: EndDoc fails with the reason,
// nothing is queued and no file is written; once the fault is mended EndDoc sends the same
// document again, once.
TEST_F(PrinterServerTest, ARefusedDocumentFailsAndGoesOnceTheFaultIsMended) {
  struct Case {
    const char* what;
    std::function<bool(PrintServer&)> spoil, mend;
    std::function<std::string(const PrintServer&)> says;
  };
  const Case cases[] = {
      {"a queue that does not accept jobs", &PrintServer::RejectJobs, &PrintServer::AcceptJobs,
       [](const PrintServer& s) {
         return "The printer " + s.Queue() + " did not take the document: Destination \"" +
                s.Queue() + "\" is not accepting jobs.";
       }},
      {"a queue removed meanwhile", &PrintServer::RemoveQueue,
       [](PrintServer& s) { return s.AddQueue(); },
       [](const PrintServer& s) {
         return "The printer " + s.Queue() + " did not take the document: the print server at " +
                s.Socket() + " has no printer of that name.";
       }},
      {"a server stopped meanwhile",
       [](PrintServer& s) {
         s.Stop();
         return true;
       },
       &PrintServer::Start,
       [](const PrintServer& s) {
         return "The document could not be sent to the printer " + s.Queue() +
                ": no print server is running at " + s.Socket() + ".";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PrintServer server;
    ASSERT_EQ(server.Problem(), "");
    vb::Printer printer(Folder(), "report");
    ASSERT_FALSE(printer.PrintsToPdf());
    PrintTwoPages(printer);
    ASSERT_TRUE(c.spoil(server)) << server.Problem();
    for (int attempt = 1; attempt <= 2; ++attempt) {
      EXPECT_FALSE(printer.EndDoc()) << attempt;
      EXPECT_EQ(printer.LastStatus(), vb::Printer::Status::PrinterFailed);
      EXPECT_EQ(printer.ErrorMessage(), c.says(server));
      EXPECT_FALSE(printer.PrintsToPdf());
    }
    EXPECT_TRUE(Files().isEmpty());
    ASSERT_TRUE(c.mend(server)) << server.Problem();
    EXPECT_EQ(server.JobCount(), 0) << "nothing was queued";
    ASSERT_TRUE(printer.EndDoc()) << printer.ErrorMessage() << "\n" << server.Log();
    EXPECT_TRUE(printer.EndDoc()) << "nothing more to send";
    const std::vector<QByteArray> printed = server.Documents(1);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(PdfPages(printed[0]), 2);
    EXPECT_EQ(server.JobCount(), 1);
    EXPECT_TRUE(Files().isEmpty());
  }
}

// A server that keeps its socket but answers nothing, when the printer is looked for or when the
// document is sent: after a bounded wait the document is a PDF, and the printer says why. The
// program's patience is shortened only once the server is stopped, so a loaded machine's slow
// answers before that are not taken for silence.
TEST_F(PrinterServerTest, ASilentServerLeavesTheDocumentToAPdfAndSaysSo) {
  const auto stop = [](PrintServer& server) {
    server.Suspend();
    vb::print_server::SetPatienceForTesting(std::chrono::milliseconds(500));
  };
  for (const bool silentFromTheStart : {true, false}) {
    SCOPED_TRACE(silentFromTheStart ? "silent when looked for" : "silent when sent");
    vb::print_server::SetPatienceForTesting(std::nullopt);
    PrintServer server;
    ASSERT_EQ(server.Problem(), "");
    if (silentFromTheStart) stop(server);
    vb::Printer printer(Folder(), "report");
    EXPECT_EQ(printer.PrintsToPdf(), silentFromTheStart);
    PrintTwoPages(printer);
    if (!silentFromTheStart) stop(server);
    ASSERT_TRUE(printer.EndDoc()) << printer.ErrorMessage();
    EXPECT_TRUE(printer.PrintsToPdf());
    EXPECT_EQ(printer.Notice(), "The printer " + server.Queue() + " did not answer.");
    EXPECT_EQ(printer.OutputPlace(), PdfPath());
    EXPECT_EQ(PdfPages(ReadWholeFile(QString::fromStdString(PdfPath()))), 2);
    QFile::remove(QString::fromStdString(PdfPath()));
  }
}

// A print server of the test's own with a relay in front of it, and a printer found through the
// relay with the two pages printed, ready to be ended.
struct Relayed {
  explicit Relayed(const std::string& folder) : relay(server.Socket()), printer(folder, "report") {
    if (Problem().empty()) PrintTwoPages(printer);
  }
  // Empty when all is up.
  std::string Problem() const {
    if (!server.Problem().empty()) return server.Problem();
    if (!relay.Problem().empty()) return relay.Problem();
    return printer.PrintsToPdf() ? "no printer: " + printer.Notice() : "";
  }
  PrintServer server;
  PrintRelay relay;
  vb::Printer printer;
};

// Waits until `done` holds, for as long as a loaded machine may take (or `limit`); false when it
// never did.
bool Eventually(const std::function<bool()>& done,
                std::chrono::milliseconds limit = std::chrono::seconds(30)) {
  const QDeadlineTimer deadline(limit.count());
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QThread::msleep(20);
  }
  return true;
}

// A server on the network stops while the document is handed over, and runs again later. Stopped
// before it answered for the job, or once it had made the job but before it took the document, it
// prints nothing and keeps no job waiting for a document; stopped as the document goes to it (it
// can answer nothing of it, and reads it whole once it runs again), it has not answered yet and
// whether it prints is not known; the program, which keeps the connection open for its answer,
// never cancels the job meanwhile, and it prints once it runs again. The document is saved as a
// PDF each time. The program's patience is shortened only once the server is stopped, so a loaded
// machine's slow answers before that are not taken for silence.
TEST_F(PrinterServerTest, ASilentServerPrintsOnlyADocumentItHadWhole) {
  using vb::print_server::Step;
  const struct {
    const char* what;
    std::optional<Step> stopAt;  // none: stopped before the document is handed over
    bool mayPrint;
  } cases[] = {
      {"stopped before it answered for the job", std::nullopt, false},
      {"stopped once it had made the job", Step::JobCreated, false},
      {"stopped as the whole document goes to it", Step::SendingDocument, true},
  };
  using Kind = vb::PrintFate::Kind;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PrintServer server("Lumareth_Test", PrintServer::Reach::Network);
    ASSERT_EQ(server.Problem(), "");
    vb::Printer printer(Folder(), "report");
    ASSERT_FALSE(printer.PrintsToPdf()) << printer.Notice();
    PrintTwoPages(printer);
    {
      const testing_support::ShorterPatience stopped(c.stopAt, std::chrono::milliseconds(300),
                                                     [&server] { server.Suspend(); });
      ASSERT_TRUE(printer.EndDoc()) << printer.ErrorMessage() << "\n" << server.Log();
    }
    EXPECT_TRUE(printer.PrintsToPdf());
    EXPECT_EQ(printer.Fate().kind, c.mayPrint ? Kind::NotKnown : Kind::ToFile);
    // A server that may still be reading the whole document has not answered yet.
    EXPECT_EQ(printer.Notice(), "The printer " + server.Queue() +
                                    (c.mayPrint ? " has not answered yet." : " did not answer."));
    EXPECT_EQ(printer.Fate().file, PdfPath());
    const QByteArray saved = ReadWholeFile(QString::fromStdString(PdfPath()));
    EXPECT_EQ(PdfPages(saved), 2);
    server.Resume();
    if (c.mayPrint) {
      const std::vector<QByteArray> printed = server.Documents(1);
      ASSERT_EQ(printed.size(), 1u) << server.Log();
      EXPECT_TRUE(PdfStreams(printed[0]) == PdfStreams(saved));
    } else {
      // A job made is cancelled, none is left waiting, and one done without its document never
      // prints.
      EXPECT_TRUE(Eventually([&] { return server.JobsNotDone() == 0; })) << server.Log();
      EXPECT_EQ(server.JobCount(), c.stopAt ? 1 : 0);
      EXPECT_TRUE(server.Documents(1, std::chrono::milliseconds(300)).empty()) << server.Log();
    }
    QFile::remove(QString::fromStdString(PdfPath()));
  }
}

// The connection to the server goes at a chosen moment while the document is handed over (the
// server itself runs on). Once the whole document has gone through, the job is the server's: it
// prints once, the document is saved as well and the notice says it may still print. Before
// that nothing prints, and a job the server made without an answer the program could read (none,
// one that trickles in, one without the job) is found among the server's jobs and cancelled
// within the window, never waiting for the answer that did not come.
TEST_F(PrinterServerTest, AServerThatGoesAwayPrintsOnlyADocumentItHadWholeAndOnlyOnce) {
  using Act = PrintRelay::Act;
  using Moment = PrintRelay::Moment;
  constexpr int kCreateJob = 0x0005;
  const QByteArray junk = "NOT HTTP AT ALL\r\n\r\n";
  const std::string closed = "the print server closed the connection";
  const std::string unreadable = "the print server's answer could not be read";
  // The requests: 1 looks the printer up, 2 makes the job, 3 sends the document.
  const struct {
    const char* what;
    PrintRelay::Fault fault;
    bool mayPrint;
    std::string happened;  // "" for silence
  } cases[] = {
      {"closed after the whole document", {3, Moment::AfterRequest, Act::Close, {}}, true, closed},
      {"reset after the whole document", {3, Moment::AfterRequest, Act::Reset, {}}, true, closed},
      {"junk after the whole document", {3, Moment::AfterRequest, Act::Say, junk}, true, unreadable},
      {"closed once the job was asked for", {2, Moment::AfterRequest, Act::Close, {}}, false, closed},
      {"the job's answer held back", {2, Moment::AfterRequest, Act::Stall, {}}, false, ""},
      {"the job's answer trickling in", {2, Moment::AfterRequest, Act::Trickle, {}}, false, ""},
      {"an answer without the job, then closed",
       {2, Moment::AfterRequest, Act::Say, testing_support::IppAnswer(0, "")}, false, unreadable},
  };
  // One server for all: each case makes one job, which prints once or never.
  PrintServer server;
  ASSERT_EQ(server.Problem(), "");
  std::size_t printouts = 0;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.what);
    PrintRelay relay(server.Socket());
    ASSERT_EQ(relay.Problem(), "");
    vb::Printer printer(Folder(), "report");
    ASSERT_FALSE(printer.PrintsToPdf()) << printer.Notice();
    PrintTwoPages(printer);
    relay.Strike(c.fault);
    // A job that has its document waits in the queue until the printer is started again.
    if (c.mayPrint) {
      ASSERT_TRUE(server.StopPrinting()) << server.Problem();
    }
    // Silence is told from a shorter wait, once the server has had the whole request for the job:
    // the waits before it are not cut short on a loaded machine.
    std::optional<ShorterPatience> shorter;
    if (c.fault.act == Act::Stall || c.fault.act == Act::Trickle)
      shorter.emplace(vb::print_server::Step::JobRequested, std::chrono::milliseconds(500));
    ASSERT_TRUE(printer.EndDoc()) << printer.ErrorMessage();
    EXPECT_EQ(printer.LastStatus(), vb::Printer::Status::Ok);
    EXPECT_TRUE(printer.PrintsToPdf());
    EXPECT_EQ(printer.Fate().kind,
              c.mayPrint ? vb::PrintFate::Kind::MayStillPrint : vb::PrintFate::Kind::ToFile);
    EXPECT_EQ(printer.Notice(), "The printer " + server.Queue() + " did not answer" +
                                    (c.happened.empty() ? "" : " (" + c.happened + ")") + ".");
    const QByteArray saved = ReadWholeFile(QString::fromStdString(PdfPath()));
    EXPECT_EQ(PdfPages(saved), 2);
    EXPECT_TRUE(Eventually([] { return vb::print_server::SubmissionsUnderwayForTesting() == 0; }));
    shorter.reset();
    if (c.mayPrint) {
      ASSERT_TRUE(server.StartPrinting()) << server.Problem();
      const std::vector<QByteArray> printed = server.Documents(++printouts);
      ASSERT_EQ(printed.size(), printouts) << server.Log();
      EXPECT_TRUE(PdfStreams(printed.back()) == PdfStreams(saved));
    }
    // The job made is cancelled or printed, none is left waiting, and one done without its
    // document never prints.
    EXPECT_TRUE(Eventually([&] { return server.JobsNotDone() == 0; })) << server.Log();
    EXPECT_EQ(server.Documents().size(), printouts) << server.Log();
    EXPECT_EQ(server.JobCount(), static_cast<int>(i + 1));
    const std::vector<int> operations = relay.Operations();
    EXPECT_EQ(std::count(operations.begin(), operations.end(), kCreateJob), 1);
    relay.Release();
    QFile::remove(QString::fromStdString(PdfPath()));
  }
}

// The connection is cut before the server has the whole document: asked again, the server says
// the job still waits for its document. The job is cancelled and the document refused, as when
// the server says no: sent again, it prints once. A server that does not say at once (the next
// connection held back, or its answer) is asked again before anything is said, so a job that is
// then cancelled is never one the user was told may still print.
TEST_F(PrinterServerTest, AJobCutOffFromItsDocumentIsCancelledAndTheDocumentMayGoAgain) {
  using Act = PrintRelay::Act;
  using Moment = PrintRelay::Moment;
  using Fault = PrintRelay::Fault;
  constexpr int kCreateJob = 0x0005;
  // The requests: 1 looks the printer up, 2 makes the job, 3 sends the document, 4 asks what
  // became of the job. A request the server closes before its go-ahead on a connection that
  // carried an answer before goes once more on a new one: there the retry is request 4.
  const Fault partWay{3, Moment::PartWay, Act::Close, {}};
  const Fault notAnswered{4, Moment::InsteadOfGoAhead, Act::Stall, {}};
  const struct {
    const char* what;
    std::vector<Fault> faults;
  } cases[] = {
      {"closed part way through the document", {partWay}},
      {"reset part way through the document", {{3, Moment::PartWay, Act::Reset, {}}}},
      {"closed before the go-ahead for the document, and again on a new connection",
       {{3, Moment::InsteadOfGoAhead, Act::Close, {}},
        {4, Moment::InsteadOfGoAhead, Act::Close, {}}}},
      {"closed part way, the next connection held", {partWay, notAnswered}},
      {"reset part way, the next connection held",
       {{3, Moment::PartWay, Act::Reset, {}}, notAnswered}},
      {"closed part way, the answer to the question held",
       {partWay, {4, Moment::AfterRequest, Act::Stall, {}}}},
  };
  // One server for all: each case adds a job cancelled and one printed.
  PrintServer server;
  ASSERT_EQ(server.Problem(), "");
  int jobs = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PrintRelay relay(server.Socket());
    ASSERT_EQ(relay.Problem(), "");
    vb::Printer printer(Folder(), "report");
    ASSERT_FALSE(printer.PrintsToPdf()) << printer.Notice();
    PrintTwoPages(printer);
    for (const Fault& fault : c.faults) relay.Strike(fault);
    bool ended = false;
    {
      // A shorter wait once the document is under way: that the job waits is believed sooner,
      // and a held question is given up sooner.
      const ShorterPatience shorter(vb::print_server::Step::SendingDocument,
                                    std::chrono::milliseconds(500));
      ended = printer.EndDoc();
    }
    ASSERT_FALSE(ended) << printer.Notice();
    EXPECT_EQ(printer.LastStatus(), vb::Printer::Status::PrinterFailed);
    EXPECT_EQ(printer.ErrorMessage(), "The printer " + server.Queue() +
                                          " did not take the document: the print server closed "
                                          "the connection.");
    EXPECT_EQ(printer.Fate().kind, vb::PrintFate::Kind::Refused);
    EXPECT_FALSE(printer.PrintsToPdf());
    EXPECT_TRUE(Eventually([&] { return server.JobsNotDone() == 0; })) << server.Log();

    ASSERT_TRUE(printer.EndDoc()) << printer.ErrorMessage() << "\n" << server.Log();
    jobs += 2;
    const std::vector<QByteArray> printed = server.Documents(jobs / 2);
    ASSERT_EQ(printed.size(), static_cast<std::size_t>(jobs / 2)) << server.Log();
    EXPECT_EQ(PdfPages(printed.back()), 2);
    EXPECT_EQ(server.JobCount(), jobs);
    const std::vector<int> operations = relay.Operations();
    EXPECT_EQ(std::count(operations.begin(), operations.end(), kCreateJob), 2);
    EXPECT_TRUE(Files().isEmpty());
  }
}

// What the server answers in place of its first answer to the question about the job (`late`:
// every answer to it comes that late instead).
struct NoWordOfTheJob {
  const char* what;
  QByteArray answer;
  std::chrono::milliseconds late{0};
};
void PrintTo(const NoWordOfTheJob& word, std::ostream* out) { *out << word.what; }

class OnlyAnAnswerAboutTheJob : public PrinterServerTest,
                                public ::testing::WithParamInterface<NoWordOfTheJob> {};

// After a cut part way through the document the server is asked what became of the job. An
// answer about another job, one that leaves out the job's state or its count of documents, "not
// found", or a state no job without a document is in, says nothing; nor does one that comes later
// than the first question waits. The program asks again, each question waiting longer, until the
// server says the job waits for its document: it is cancelled and the document refused, as the
// server said no, and no job is left waiting. (Where the server never says, see odd_server_test.)
TEST_P(OnlyAnAnswerAboutTheJob, SaysWhatBecameOfIt) {
  using Act = PrintRelay::Act;
  using Moment = PrintRelay::Moment;
  constexpr int kGetJobAttributes = 0x0009;
  // The requests: 1 looks the printer up, 2 makes the job (number 1), 3 sends the document, 4
  // asks what became of the job.
  PrintServer server;
  ASSERT_EQ(server.Problem(), "");
  PrintRelay relay(server.Socket());
  ASSERT_EQ(relay.Problem(), "");
  vb::Printer printer(Folder(), "report");
  ASSERT_FALSE(printer.PrintsToPdf()) << printer.Notice();
  PrintTwoPages(printer);
  relay.Strike({3, Moment::PartWay, Act::Close, {}, {}});
  if (GetParam().late.count() > 0)
    relay.HoldOperation(kGetJobAttributes, GetParam().late);
  else
    relay.Strike({4, Moment::AfterRequest, Act::Say, GetParam().answer, {}});
  bool ended = false;
  {
    // The questions wait for a shorter while, once the document is under way.
    const ShorterPatience shorter(vb::print_server::Step::SendingDocument,
                                  std::chrono::milliseconds(500));
    ended = printer.EndDoc();
  }
  EXPECT_FALSE(ended) << printer.Notice();
  EXPECT_EQ(printer.Fate().kind, vb::PrintFate::Kind::Refused);
  EXPECT_EQ(printer.ErrorMessage(), "The printer " + server.Queue() +
                                        " did not take the document: the print server closed "
                                        "the connection.");
  // The job done, not printed.
  EXPECT_EQ(server.JobsNotDone(), 0) << server.Log();
  EXPECT_TRUE(server.Documents().empty()) << server.Log();
  const std::vector<int> operations = relay.Operations();
  EXPECT_GE(std::count(operations.begin(), operations.end(), kGetJobAttributes), 2);
  EXPECT_TRUE(Files().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Printing, OnlyAnAnswerAboutTheJob,
    ::testing::Values(
        NoWordOfTheJob{"AboutAnotherJob", testing_support::JobAnswer(77, 5, 1)},
        NoWordOfTheJob{"NotFound", testing_support::IppAnswer(0x0406, "Job #1 does not exist.")},
        NoWordOfTheJob{"ProcessingWithoutADocument", testing_support::JobAnswer(1, 5, 0)},
        NoWordOfTheJob{"StoppedWithoutADocument", testing_support::JobAnswer(1, 6, 0)},
        NoWordOfTheJob{"WaitingWithoutACount", testing_support::JobAnswer(1, 3, std::nullopt)},
        NoWordOfTheJob{"EveryAnswerLaterThanThePatience", {}, std::chrono::milliseconds(700)}),
    [](const ::testing::TestParamInfo<NoWordOfTheJob>& info) { return info.param.what; });

// Something between the program and the server still hands the rest of the document on after the
// program's side was closed. The document is offered again only once the server has confirmed
// that it cancelled the job: then it prints once. A cancel that gets no answer is followed by a
// question about the job: where the rest arrived and the job printed meanwhile, that is what the
// program learns, and nothing is sent again. Where the cancel is held up longer than the window
// lasts, the server is not asked to print it again, and the user is told that the cancel was not
// confirmed (what then becomes of it: odd_server_test).
TEST_F(PrinterServerTest, TheDocumentGoesAgainOnlyOnceTheCancelIsConfirmed) {
  using Act = PrintRelay::Act;
  using Moment = PrintRelay::Moment;
  using Kind = vb::PrintFate::Kind;
  using std::chrono::milliseconds;
  constexpr int kCancelJob = 0x0008;
  const struct {
    const char* what;
    milliseconds handedOn, cancelHeld, patience;
    Kind fate;
    int printouts;
  } cases[] = {
      {"the rest handed on long after, the cancel taken at once", milliseconds(60000),
       milliseconds(0), milliseconds(300), Kind::Refused, 1},
      {"the rest handed on within the window, the cancel never answered", milliseconds(1000),
       milliseconds(60000), milliseconds(500), Kind::Printed, 1},
      {"the rest handed on long after, the cancel held past the window", milliseconds(60000),
       milliseconds(60000), milliseconds(300), Kind::CancelUnconfirmed, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Relayed rig(Folder());
    ASSERT_EQ(rig.Problem(), "");
    auto& [server, relay, printer] = rig;
    // The requests: 1 looks the printer up, 2 makes the job, 3 sends the document.
    relay.Strike({3, Moment::PartWay, Act::HandOnLater, {}, c.handedOn});
    if (c.cancelHeld.count() > 0) relay.HoldOperation(kCancelJob, c.cancelHeld);
    bool ended = false;
    {
      // A shorter window once the document is under way: the cut is told sooner.
      const ShorterPatience shorter(vb::print_server::Step::SendingDocument, c.patience);
      ended = printer.EndDoc();
    }
    EXPECT_EQ(printer.Fate().kind, c.fate) << printer.Notice() << printer.ErrorMessage();
    EXPECT_EQ(ended, c.fate != Kind::Refused);
    if (c.fate == Kind::Refused) {
      EXPECT_EQ(server.JobsNotDone(), 0) << "cancelled before the document is offered again";
      ASSERT_TRUE(printer.EndDoc()) << printer.ErrorMessage();
    }
    if (c.fate == Kind::CancelUnconfirmed) {
      EXPECT_EQ(printer.Notice(), "The printer " + server.Queue() +
                                      " did not answer (the print server closed the connection).");
      EXPECT_EQ(PdfPages(ReadWholeFile(QString::fromStdString(PdfPath()))), 2);
    }
    EXPECT_EQ(server.Documents(c.printouts).size(), static_cast<std::size_t>(c.printouts))
        << server.Log();
    EXPECT_EQ(server.JobCount(), c.fate == Kind::Refused ? 2 : 1);
    // Every job is done (a cancel not yet confirmed leaves its job waiting for the document that
    // never comes): no second printout can come.
    EXPECT_TRUE(Eventually([&] { return server.JobsNotDone() == (c.printouts == 0 ? 1 : 0); }))
        << server.Log();
    EXPECT_EQ(server.Documents().size(), static_cast<std::size_t>(c.printouts)) << server.Log();
    QFile::remove(QString::fromStdString(PdfPath()));
  }
}

// A server that takes a long document steadily over a slow link is answering, however long the
// whole takes: the window is counted from the last piece it took, so nothing is cut off.
TEST_F(PrinterServerTest, ASlowButSteadyHandoverIsNotCutOff) {
  PrintServer server;
  ASSERT_EQ(server.Problem(), "");
  PrintRelay relay(server.Socket());
  ASSERT_EQ(relay.Problem(), "");
  // A window of under 3 seconds; the document takes 6 over the link.
  vb::print_server::SetPatienceForTesting(std::chrono::milliseconds(300));
  constexpr std::size_t kBytes = 3 * 1024 * 1024;
  relay.LimitRate(kBytes / 6);
  std::string document = "%PDF-1.4\n";
  document.resize(kBytes, ' ');
  auto handover = std::make_shared<vb::print_server::Handover>(document.size());
  vb::print_server::Submission sent;
  std::thread([&] {
    sent = vb::print_server::SubmitPdf(server.Queue(), "Student records", document, handover);
  }).join();
  EXPECT_EQ(sent.outcome, vb::print_server::Outcome::Ok) << sent.problem;
  const std::vector<QByteArray> printed = server.Documents(1);
  ASSERT_EQ(printed.size(), 1u) << server.Log();
  EXPECT_EQ(printed[0].size(), static_cast<qsizetype>(kBytes));
}

// The one waiting for a document gives up on it as it goes out (the user is told that whether it
// prints is not known), and the connection is cut part way through it: the job, which can never
// get its document, is cancelled, and the user hears of it once the server has confirmed that.
TEST_F(PrinterServerTest, AJobCancelledOnceTheWaiterGaveUpIsToldOf) {
  using Step = vb::print_server::Step;
  PrintServer server;
  ASSERT_EQ(server.Problem(), "");
  PrintRelay relay(server.Socket());
  ASSERT_EQ(relay.Problem(), "");
  // The requests: 1 makes the job, 2 sends the document.
  relay.Strike({2, PrintRelay::Moment::PartWay, PrintRelay::Act::Close, {}});
  std::string document = "%PDF-1.4\n";
  document.resize(3 * 1024 * 1024, ' ');
  auto handover = std::make_shared<vb::print_server::Handover>(document.size());
  vb::print_server::SetStepHookForTesting([handover](Step step) {
    if (step == Step::SendingDocument) {
      EXPECT_TRUE(handover->GiveUp());
    }
  });
  auto told = std::make_shared<std::atomic<int>>(0);
  vb::print_server::Submission sent;
  std::thread([&] {
    sent = vb::print_server::SubmitPdf(
        server.Queue(), "Student records", document, handover,
        [told](const vb::print_server::Learnt& learnt) {
          EXPECT_EQ(learnt.kind, vb::print_server::Learnt::Kind::Cancelled);
          ++*told;
        });
  }).join();
  vb::print_server::SetStepHookForTesting({});
  EXPECT_NE(sent.outcome, vb::print_server::Outcome::Ok);
  EXPECT_TRUE(Eventually([&] { return *told > 0; })) << server.Log();
  EXPECT_EQ(*told, 1);
  EXPECT_EQ(server.JobsNotDone(), 0) << server.Log();
  EXPECT_TRUE(server.Documents(1, std::chrono::seconds(1)).empty()) << server.Log();
}

// Something between the program and the server answers with a bare HTTP status in place of the
// server's answer: that is no "no" from the server, which may have made the job, or have the
// whole document. After the request for the job, the job is refused, and one the server made is
// found and cancelled; after the whole document, the server is asked what became of the job, and
// says it has it. Either way it prints once.
TEST_F(PrinterServerTest, ABareHttpStatusIsNoAnswerFromTheServer) {
  using Kind = vb::PrintFate::Kind;
  const QByteArray badGateway = "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n";
  // The requests: 1 looks the printer up, 2 makes the job, 3 sends the document.
  for (const int request : {2, 3}) {
    SCOPED_TRACE(request == 2 ? "in place of the job's answer" : "after the whole document");
    Relayed rig(Folder());
    ASSERT_EQ(rig.Problem(), "");
    auto& [server, relay, printer] = rig;
    relay.Strike({request, PrintRelay::Moment::AfterRequest, PrintRelay::Act::Say, badGateway});
    ASSERT_TRUE(server.StopPrinting()) << server.Problem();
    const bool ended = printer.EndDoc();
    if (request == 2) {
      EXPECT_FALSE(ended);
      EXPECT_EQ(printer.Fate().kind, Kind::Refused);
      EXPECT_TRUE(Eventually([&] { return server.JobsNotDone() == 0; })) << server.Log();
      ASSERT_TRUE(printer.EndDoc()) << printer.ErrorMessage();
    } else {
      EXPECT_TRUE(ended) << printer.ErrorMessage();
      EXPECT_EQ(printer.Fate().kind, Kind::MayStillPrint);
      EXPECT_EQ(printer.Notice(), "The printer " + server.Queue() +
                                      " did not answer (the print server's answer could not be "
                                      "read).");
    }
    ASSERT_TRUE(server.StartPrinting()) << server.Problem();
    EXPECT_EQ(server.Documents(1).size(), 1u) << server.Log();
    EXPECT_EQ(server.Documents(2, std::chrono::seconds(2)).size(), 1u) << server.Log();
    QFile::remove(QString::fromStdString(PdfPath()));
  }
}

// A job made without an answer is looked for among the server's jobs by its uuid: a job whose
// uuid is of no type the program reads is not taken for it (nor does it end the program), and an
// answer that turns the search away is no answer: the search asks again, finds the job and
// cancels it.
TEST_F(PrinterServerTest, AJobSearchTakesOnlyWhatTheAnswerSays) {
  using Act = PrintRelay::Act;
  using Moment = PrintRelay::Moment;
  using testing_support::IppGroup;
  constexpr int kGetJobs = 0x000a;
  // A job numbered as the server's first: the one the program made.
  const auto jobWithUuid = [](int tag, const QByteArray& value) {
    return IppGroup(0x02, {{0x21, "job-id", QByteArray("\0\0\0\1", 4)}, {tag, "job-uuid", value}});
  };
  const struct {
    const char* what;
    QByteArray answer;
    bool found;
  } cases[] = {
      {"a uuid the server does not know", testing_support::IppAnswer(0, "", jobWithUuid(0x12, {})),
       false},
      {"a uuid without a value", testing_support::IppAnswer(0, "", jobWithUuid(0x13, {})), false},
      {"a uuid that is a number",
       testing_support::IppAnswer(0, "", jobWithUuid(0x21, QByteArray("\0\0\0\7", 4))), false},
      {"the search turned away", testing_support::IppAnswer(0x0507, "busy"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Relayed rig(Folder());
    ASSERT_EQ(rig.Problem(), "");
    auto& [server, relay, printer] = rig;
    // The requests: 1 looks the printer up, 2 makes the job, 3 looks for it.
    relay.Strike({2, Moment::AfterRequest, Act::Close, {}});
    relay.Strike({3, Moment::AfterRequest, Act::Say, c.answer});
    ASSERT_TRUE(printer.EndDoc()) << printer.ErrorMessage();
    EXPECT_EQ(printer.Notice(), "The printer " + server.Queue() +
                                    " did not answer (the print server closed the connection).");
    EXPECT_TRUE(Eventually([] { return vb::print_server::SubmissionsUnderwayForTesting() == 0; },
                           vb::print_server::WaitWindow()));
    EXPECT_EQ(server.JobsNotDone(), c.found ? 0 : 1) << server.Log();
    const std::vector<int> operations = relay.Operations();
    const auto searches = std::count(operations.begin(), operations.end(), kGetJobs);
    EXPECT_EQ(searches > 1, c.found) << searches;
    QFile::remove(QString::fromStdString(PdfPath()));
  }
}

// A job that is not to print is cancelled; a cancellation that never reached the server, or that
// it did not answer, is sent again on a connection of its own until the job is gone.
TEST_F(PrinterServerTest, ALostCancellationIsSentAgain) {
  using Act = PrintRelay::Act;
  using Moment = PrintRelay::Moment;
  constexpr int kCancelJob = 0x0008;
  for (const Act lost : {Act::Close, Act::Stall}) {
    SCOPED_TRACE(lost == Act::Close ? "closed" : "held back");
    // A cancellation held back is given up after a shorter wait, once the job is made.
    const ShorterPatience shorter(vb::print_server::Step::JobCreated,
                                  std::chrono::milliseconds(500));
    Relayed rig(Folder());
    ASSERT_EQ(rig.Problem(), "");
    auto& [server, relay, printer] = rig;
    // The requests: 1 looks the printer up, 2 makes the job, 3 would send the document (the
    // server says no in place of its go-ahead), 4 cancels the job.
    relay.Strike({3, Moment::InsteadOfGoAhead, Act::Say, testing_support::IppAnswer(0x0506, "no")});
    relay.Strike({4, Moment::InsteadOfGoAhead, lost, {}});
    EXPECT_FALSE(printer.EndDoc());
    EXPECT_EQ(printer.ErrorMessage(),
              "The printer " + server.Queue() + " did not take the document: no.");
    EXPECT_TRUE(Eventually([&] { return server.JobsNotDone() == 0; })) << server.Log();
    const std::vector<int> operations = relay.Operations();
    EXPECT_EQ(std::count(operations.begin(), operations.end(), kCancelJob), 1);
    EXPECT_GE(relay.Requests(), 5);
  }
}

// A class's printer whose paper could not be read: the notice names it and says why, in the
// server's words or what came in their place.
TEST_F(PrinterServerTest, AClassMemberThatCouldNotBeAskedIsNamedWithTheReason) {
  using Act = PrintRelay::Act;
  const struct {
    PrintRelay::Fault fault;
    std::string why;
  } cases[] = {
      {{2, PrintRelay::Moment::AfterRequest, Act::Close, {}},
       "the print server closed the connection."},
      {{2, PrintRelay::Moment::AfterRequest, Act::Say,
        testing_support::IppAnswer(0x0507, "Printer busy")},
       "Printer busy."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    PrintServer server;
    ASSERT_EQ(server.Problem(), "");
    ASSERT_TRUE(server.AddToClass("Lumareth_Class")) << server.Problem();
    ScopedEnv lpdest("LPDEST", "Lumareth_Class");
    PrintRelay relay(server.Socket());
    ASSERT_EQ(relay.Problem(), "");
    // The requests: 1 looks the class up, 2 its printer.
    relay.Strike(c.fault);
    vb::Printer printer(Folder(), "report");
    EXPECT_TRUE(printer.PrintsToPdf());
    EXPECT_EQ(printer.Notice(), "The paper of the printer " + server.Queue() +
                                    " in the class Lumareth_Class could not be read: " + c.why);
  }
}

// A server that answers the question which printer is the default, or what the printer is, with
// an error was reached: the notice says which question it turned away, in its words.
TEST_F(PrinterServerTest, ALookUpTurnedAwayIsNoServerOutOfReach) {
  const struct {
    const char* what;
    bool named;  // the default printer is named in the settings: the server is asked what it is
    std::string notice;  // "$S" stands for the server's address, "$Q" for the queue
  } cases[] = {
      {"which printer is the default", false,
       "The print server at $S did not say which printer is the default: Server busy."},
      {"what the printer is", true, "The printer $Q could not be used: Server busy."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PrintServer server;
    ASSERT_EQ(server.Problem(), "");
    PrintRelay relay(server.Socket());
    ASSERT_EQ(relay.Problem(), "");
    ScopedEnv lpdest("LPDEST", c.named ? server.Queue().c_str() : nullptr);
    // The request: 1 asks the question.
    relay.Strike({1, PrintRelay::Moment::InsteadOfGoAhead, PrintRelay::Act::Say,
                  testing_support::IppAnswer(0x0507, "Server busy")});
    vb::Printer printer(Folder(), "report");
    EXPECT_TRUE(printer.PrintsToPdf());
    std::string notice = c.notice;
    if (const auto at = notice.find("$S"); at != std::string::npos)
      notice.replace(at, 2, std::getenv("CUPS_SERVER"));
    if (const auto at = notice.find("$Q"); at != std::string::npos)
      notice.replace(at, 2, server.Queue());
    EXPECT_EQ(printer.Notice(), notice);
  }
}

// The printer is looked up and the server gives no answer it can be read by: the notice says what
// happened instead, never a success code.
TEST_F(PrinterServerTest, ALookUpWithoutAnAnswerSaysWhatHappened) {
  using Act = PrintRelay::Act;
  const struct {
    PrintRelay::Fault fault;
    std::string happened;
  } cases[] = {
      {{1, PrintRelay::Moment::AfterRequest, Act::Close, {}}, "the print server closed the connection"},
      {{1, PrintRelay::Moment::InsteadOfGoAhead, Act::Reset, {}},
       "the print server closed the connection"},
      {{1, PrintRelay::Moment::InsteadOfGoAhead, Act::Say, "NOT HTTP AT ALL\r\n\r\n"},
       "the print server's answer could not be read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.happened);
    PrintServer server;
    ASSERT_EQ(server.Problem(), "");
    PrintRelay relay(server.Socket());
    ASSERT_EQ(relay.Problem(), "");
    relay.Strike(c.fault);
    vb::Printer printer(Folder(), "report");
    EXPECT_TRUE(printer.PrintsToPdf());
    EXPECT_EQ(printer.Notice(),
              "The printer " + server.Queue() + " could not be reached: " + c.happened + ".");
  }
}

// An HTTP status the client library has no name for (a redirect, one of its own making) turns the
// look-up or the job away in plain words with its number, never as "Unknown".
TEST_F(PrinterServerTest, AStatusWithoutANameIsToldByItsNumber) {
  using Moment = PrintRelay::Moment;
  const auto status = [](int code, const char* reason) {
    return "HTTP/1.1 " + QByteArray::number(code) + " " + reason +
           "\r\nLocation: ipp://elsewhere:631/printers/Office\r\nContent-Length: 0\r\n\r\n";
  };
  const std::string redirected = "the print server redirected the request (HTTP status 307).";
  const struct {
    const char* what;
    int request;  // 1 looks the printer up, 2 makes the job
    QByteArray answer;
    std::string words;
  } cases[] = {
      {"the look-up redirected", 1, status(307, "Temporary Redirect"), redirected},
      {"the job redirected", 2, status(307, "Temporary Redirect"), redirected},
      {"the job redirected for good", 2, status(308, "Permanent Redirect"),
       "the print server redirected the request (HTTP status 308)."},
      {"the job found elsewhere", 2, status(302, "Found"),
       "the print server redirected the request (HTTP status 302)."},
      {"the job turned away by a status of the server's own", 2, status(599, "Busy"),
       "HTTP status 599."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PrintServer server;
    ASSERT_EQ(server.Problem(), "");
    PrintRelay relay(server.Socket());
    ASSERT_EQ(relay.Problem(), "");
    relay.Strike({c.request, Moment::InsteadOfGoAhead, PrintRelay::Act::Say, c.answer});
    vb::Printer printer(Folder(), "report");
    if (c.request == 1) {
      // The server was reached, and turned the question away.
      EXPECT_TRUE(printer.PrintsToPdf());
      EXPECT_EQ(printer.Notice(),
                "The printer " + server.Queue() + " could not be used: " + c.words);
      continue;
    }
    ASSERT_FALSE(printer.PrintsToPdf()) << printer.Notice();
    PrintTwoPages(printer);
    EXPECT_FALSE(printer.EndDoc());
    EXPECT_EQ(printer.LastStatus(), vb::Printer::Status::PrinterFailed);
    EXPECT_EQ(printer.ErrorMessage(),
              "The printer " + server.Queue() + " did not take the document: " + c.words);
    EXPECT_EQ(server.JobCount(), 0);
  }
}

// On paper that holds a page only in a font too small to read, the document is not printed: it is
// the PDF a computer without a printer makes, and the notice names the printer and its paper. A
// line outside the printable area names them too.
TEST_F(PrinterServerTest, PaperTooSmallForALegiblePageLeavesTheDocumentToAPdf) {
  PrintServer server;
  ASSERT_EQ(server.Problem(), "");
  ASSERT_TRUE(server.RemoveQueue() && server.AddQueue(PrinterDescription("Label", 144, 72, 4, 4)))
      << server.Problem();
  // The printer's own margins, though the page keeps the PDF's quarter inch.
  const std::string paper = server.Queue() + " (2 x 1 in with margins of 0.06 in)";
  {
    vb::Printer printer(Folder(), "report");
    printer.SetFont("Courier New", 12);
    printer.CurrentY = 1;
    EXPECT_FALSE(printer.Print("below the label"));
    EXPECT_EQ(printer.LastStatus(), vb::Printer::Status::NoRoom);
    EXPECT_EQ(printer.ErrorMessage(),
              "A line runs outside the printable area of the paper of the printer " + paper + ".");
  }
  vb::Printer printer(Folder(), "report");
  printer.SetFont("Courier New", 12);
  const std::vector<vb::Printer::Line> page(55, {std::string(70, 'M')});
  EXPECT_FALSE(printer.FitText(page));
  EXPECT_TRUE(printer.PrintsToPdf());
  EXPECT_EQ(printer.Notice(),
            "The paper of the printer " + paper + " is too small for the document.");
  EXPECT_TRUE(printer.FitText(page));
  EXPECT_EQ(printer.TextScale(), 1);
  PrintTwoPages(printer);
  ASSERT_TRUE(printer.EndDoc()) << printer.ErrorMessage();
  EXPECT_EQ(server.JobCount(), 0);

  vb::Printer pdf(Folder(), "plain", vb::Printer::Target::Pdf);
  PrintTwoPages(pdf);
  ASSERT_TRUE(pdf.EndDoc());
  EXPECT_TRUE(PdfStreams(ReadWholeFile(QString::fromStdString(PdfPath()))) ==
              PdfStreams(ReadWholeFile(QString::fromStdString(pdf.OutputPlace()))));
}

// Where no printer can be reached the document is a PDF; where a printer or a server was set up,
// the notice says which could not be reached. A server without a default printer is no fault.
TEST_F(PrinterServerTest, WithoutAReachablePrinterTheDocumentIsAPdfWithTheReason) {
  const std::string missing = dir_.filePath("no-server/cups.sock").toStdString();
  struct Case {
    const char* what;
    bool server;
    const char* lpdest;
    std::string notice;  // "" for none; the server's socket stands for $S
  };
  const Case cases[] = {
      {"a printer named, no server", false, "Office",
       "The printer Office could not be reached: no print server is running at " + missing + "."},
      {"a server named, none there", false, nullptr,
       "The print server at " + missing + " could not be reached."},
      {"a printer the server lacks", true, "Office",
       "The printer Office could not be reached: the print server at $S has no printer of that "
       "name."},
      {"a server without a default printer", true, nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<PrintServer> server;
    std::optional<ScopedEnv> socket;
    if (c.server) {
      server.emplace();
      ASSERT_EQ(server->Problem(), "");
    } else {
      socket.emplace("CUPS_SERVER", missing.c_str());
    }
    ScopedEnv lpdest("LPDEST", c.lpdest);
    vb::Printer printer(Folder(), "report");
    EXPECT_TRUE(printer.PrintsToPdf());
    std::string notice = c.notice;
    if (const auto at = notice.find("$S"); at != std::string::npos)
      notice.replace(at, 2, server->Socket());
    EXPECT_EQ(printer.Notice(), notice);
    PrintTwoPages(printer);
    ASSERT_TRUE(printer.EndDoc());
    EXPECT_EQ(PdfPages(ReadWholeFile(QString::fromStdString(PdfPath()))), 2);
    QFile::remove(QString::fromStdString(PdfPath()));
  }
}

}  // namespace
