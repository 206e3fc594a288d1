// The printer against print servers with habits of their own (odd_server.h), in front of a real
// print server of the test's own: one that closes each connection after its answer, one whose
// answers say nothing of the job asked about, one that takes no cancellation, one that reads the
// document slowly. Every job the program makes ends printed, cancelled as the server confirmed, or
// named to the user as left in the queue.
#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "odd_server.h"
#include "platform/printing/print_messages.h"
#include "platform/printing/print_server.h"
#include "platform/printing/printer.h"
#include "support/print_relay.h"
#include "support/print_server.h"
#include "support/scripted_user.h"

using testing_support::IppAnswer;
using testing_support::JobAnswer;
using testing_support::OddServer;
using testing_support::PrintServer;
using testing_support::ShorterPatience;

namespace {

constexpr int kSendDocument = 0x0006;
constexpr int kCancelJob = 0x0008;
constexpr int kGetJobAttributes = 0x0009;

// The text of the message box in front, line breaks as "\n"; empty without one.
QString ShownText() {
  auto* box = qobject_cast<QMessageBox*>(testing_support::ActiveModal());
  return box && box->isVisible() ? box->text() : QString();
}

// Whether the message box in front draws `path` whole on one of its lines.
bool ShowsWhole(const std::string& path) {
  auto* box = qobject_cast<QMessageBox*>(testing_support::ActiveModal());
  auto* label = box ? box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")) : nullptr;
  if (!label) return false;
  label->grab();  // laid out at the width it has on the screen
  const auto* document = label->findChild<QTextDocument*>();
  for (QTextBlock block = document ? document->begin() : QTextBlock(); block.isValid();
       block = block.next()) {
    for (int i = 0; i < block.layout()->lineCount(); ++i) {
      const QTextLine line = block.layout()->lineAt(i);
      if (block.text()
              .mid(line.textStart(), line.textLength())
              .contains(QString::fromStdString(path)))
        return true;
    }
  }
  return false;
}

// Waits until `done` holds, for as long as a loaded machine may take; false when it never did.
bool Sooner(const std::function<bool()>& done) {
  const QDeadlineTimer deadline(testing_support::kHangGuard.count());
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QThread::msleep(20);
  }
  return true;
}

class OddServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PrintServer::Installed())
      GTEST_SKIP() << "no print server installed (cups-daemon, cups-client; scripts/install-deps)";
    ASSERT_TRUE(dir_.isValid());
    ASSERT_EQ(server_.Problem(), "");
  }
  void TearDown() override {
    vb::print_server::SetPatienceForTesting(std::nullopt);
    vb::print_server::SetStepHookForTesting({});
  }
  // A two-page document for the default printer, as the program makes one; its PDF, where it is
  // saved, goes into `folder` of the test's own.
  std::unique_ptr<vb::Printer> Document(const QString& folder = {}) {
    const QString path = dir_.filePath(folder);
    EXPECT_TRUE(QDir().mkpath(path));
    auto printer = std::make_unique<vb::Printer>(path.toStdString() + "/", "report");
    EXPECT_FALSE(printer->PrintsToPdf()) << printer->Notice();
    printer->SetFont("Courier New", 12);
    EXPECT_TRUE(printer->Print("STUDENT RECORDS: All Students"));
    EXPECT_TRUE(printer->Print("\f"));
    EXPECT_TRUE(printer->Print("Page 2"));
    return printer;
  }

  QTemporaryDir dir_;
  PrintServer server_;
};

// HTTP/1.1 lets a server close a connection after any answer, saying so or not: each request goes
// on a connection the server has not closed, and the report prints once.
TEST_F(OddServerTest, AServerThatClosesAfterEachAnswerPrintsOnce) {
  for (const bool sayClose : {false, true}) {
    SCOPED_TRACE(sayClose ? "saying so" : "without a word");
    OddServer odd(server_.Socket());
    ASSERT_EQ(odd.Problem(), "");
    odd.CloseAfterEachAnswer(sayClose);
    const auto printer = Document();
    ASSERT_TRUE(printer->EndDoc()) << printer->ErrorMessage() << "\n" << server_.Log();
    EXPECT_EQ(printer->Fate().kind, vb::PrintFate::Kind::Printed);
    EXPECT_EQ(odd.Count(kSendDocument), 1);
    EXPECT_TRUE(QDir(dir_.path()).isEmpty()) << "no PDF beside the printout";
  }
  EXPECT_EQ(server_.Documents(2).size(), 2u) << server_.Log();
  EXPECT_EQ(server_.JobCount(), 2);
}

// The document goes whole but never reaches the server (the network loses it and closes the
// connection), and every answer to the question what became of the job says nothing of it. By the
// time the window leaves only enough for it, the job is cancelled, the server confirms it, and the
// user is told so with the prompt to send the report again: sent again, it prints once. No job is
// left in the queue.
struct NothingSaid {
  const char* what;
  QByteArray answer;
};
void PrintTo(const NothingSaid& said, std::ostream* out) { *out << said.what; }

class AnAnswerThatSaysNothing : public OddServerTest,
                                public ::testing::WithParamInterface<NothingSaid> {};

TEST_P(AnAnswerThatSaysNothing, EndsWithTheJobCancelledConfirmedAndTold) {
  OddServer odd(server_.Socket());
  ASSERT_EQ(odd.Problem(), "");
  odd.LoseNext(kSendDocument);
  odd.Answer(kGetJobAttributes, GetParam().answer);
  const auto printer = Document();
  {
    // The window is shortened once the document goes: the waits before keep the program's own
    // patience, which a loaded machine's answers need.
    const ShorterPatience shorter(vb::print_server::Step::SendingDocument,
                                  std::chrono::milliseconds(500));
    EXPECT_FALSE(printer->EndDoc());
  }
  EXPECT_EQ(printer->Fate().kind, vb::PrintFate::Kind::Refused);
  EXPECT_EQ(printer->ErrorMessage(), "The printer " + server_.Queue() +
                                         " did not say whether it has the document (the print "
                                         "server closed the connection), so the program "
                                         "cancelled the job.");
  EXPECT_GE(odd.Count(kGetJobAttributes), 2);
  EXPECT_EQ(server_.JobsNotDone(), 0) << server_.Log();
  ASSERT_TRUE(printer->EndDoc()) << printer->ErrorMessage();
  EXPECT_EQ(server_.Documents(1).size(), 1u) << server_.Log();
  EXPECT_EQ(server_.Documents(2, std::chrono::seconds(1)).size(), 1u) << "printed once";
  EXPECT_EQ(server_.JobCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Printing, AnAnswerThatSaysNothing,
    ::testing::Values(NothingSaid{"AnotherJob", JobAnswer(77, 3, 0)},
                      NothingSaid{"NotFound", IppAnswer(0x0406, "Job #1 does not exist.")},
                      NothingSaid{"NoCountOfDocuments", JobAnswer(1, 3, std::nullopt)},
                      NothingSaid{"NoState", JobAnswer(1, std::nullopt, 0)},
                      NothingSaid{"NotHttp", "NOT HTTP AT ALL\r\n\r\n"},
                      NothingSaid{"BadGateway",
                                  "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n"},
                      NothingSaid{"Unavailable",
                                  "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n\r\n"}),
    [](const ::testing::TestParamInfo<NothingSaid>& info) { return info.param.what; });

// A slow server: every answer about the job comes twice the patience late, so the first question
// is given up before its answer comes and each later one waits long enough. The job, which never
// gets its document, is not left waiting in the queue: by the window's end it is cancelled as the
// server confirms, and the report may be sent again, which prints once.
TEST_F(OddServerTest, ASlowServerDoesNotLeaveTheJobWaiting) {
  OddServer odd(server_.Socket());
  ASSERT_EQ(odd.Problem(), "");
  odd.LoseNext(kSendDocument);
  constexpr std::chrono::milliseconds kPatience{300};
  odd.Delay(kGetJobAttributes, 2 * kPatience);
  const auto printer = Document();
  {
    const ShorterPatience shorter(vb::print_server::Step::SendingDocument, kPatience);
    EXPECT_FALSE(printer->EndDoc());
  }
  EXPECT_EQ(printer->Fate().kind, vb::PrintFate::Kind::Refused) << printer->Notice();
  EXPECT_EQ(server_.JobsNotDone(), 0) << server_.Log();
  ASSERT_TRUE(printer->EndDoc()) << printer->ErrorMessage();
  EXPECT_EQ(server_.Documents(1).size(), 1u) << server_.Log();
  EXPECT_EQ(server_.JobCount(), 2);
}

// A server that takes no cancellation: the job it says nothing of is named to the user, with the
// printer and its number in the queue, and the server's words; the report is saved, and it is not
// sent again.
TEST_F(OddServerTest, AJobTheServerKeepsAgainstTheCancelIsNamed) {
  OddServer odd(server_.Socket());
  ASSERT_EQ(odd.Problem(), "");
  odd.LoseNext(kSendDocument);
  odd.Answer(kGetJobAttributes, JobAnswer(77, 3, 0));
  odd.Answer(kCancelJob, IppAnswer(0x0401, "Cancelling is not allowed"));
  const auto printer = Document();
  {
    const ShorterPatience shorter(vb::print_server::Step::SendingDocument,
                                  std::chrono::milliseconds(500));
    EXPECT_TRUE(printer->EndDoc()) << printer->ErrorMessage();
  }
  const std::string queue = server_.Queue();
  EXPECT_EQ(printer->Fate().kind, vb::PrintFate::Kind::LeftInQueue);
  EXPECT_EQ(printer->Notice(), "The printer " + queue +
                                   " did not answer (the print server closed the connection). The "
                                   "printer " +
                                   queue +
                                   " did not take the program's cancellation "
                                   "of its job 1, which is left in its queue. The print server "
                                   "said: Cancelling is not allowed.");
  EXPECT_EQ(odd.Count(kCancelJob), 1) << "a refusal is not asked again";
  EXPECT_FALSE(printer->Fate().file.empty());
  EXPECT_EQ(server_.JobCount(), 1);
}

// A server that reads the whole document slowly (its link passes a few dozen bytes a second) has
// not answered by the window's end, and is not taken for one that will not: the user is told it
// has not answered yet, the job is never cancelled while the document's connection is open, and
// once the server has read it, it prints, and the program hears so.
TEST_F(OddServerTest, ADocumentReadSlowlyIsNotGivenUpAndPrints) {
  OddServer odd(server_.Socket());
  ASSERT_EQ(odd.Problem(), "");
  // The request and the document, some 300 bytes, take about three seconds; the window, shortened
  // once the document goes, about two.
  odd.ReadSlowly(kSendDocument, 100);
  const ShorterPatience shorter(vb::print_server::Step::SendingDocument,
                                std::chrono::milliseconds(150));
  const std::string document = "%PDF-1.4\n" + std::string(60, ' ') + "\n%%EOF\n";
  auto handover = std::make_shared<vb::print_server::Handover>(document.size());
  std::mutex lock;
  std::vector<vb::print_server::Learnt::Kind> learnt;
  vb::print_server::Submission sent;
  std::thread([&] {
    sent = vb::print_server::SubmitPdf(server_.Queue(), "Student records", document, handover,
                                       [&](const vb::print_server::Learnt& news) {
                                         const std::lock_guard<std::mutex> hold(lock);
                                         learnt.push_back(news.kind);
                                       });
  }).join();
  EXPECT_EQ(sent.outcome, vb::print_server::Outcome::NotKnown);
  EXPECT_EQ(server_.Documents(1).size(), 1u) << server_.Log();
  EXPECT_TRUE(Sooner([&] {
    const std::lock_guard<std::mutex> hold(lock);
    return !learnt.empty();
  }));
  const std::lock_guard<std::mutex> hold(lock);
  EXPECT_EQ(learnt, std::vector{vb::print_server::Learnt::Kind::HasDocument});
  EXPECT_EQ(server_.JobCount(), 1);
}

// The document never reaches the server whole, and while the window lasts the server answers no
// question about the job; every cancel the program sends reaches it, but no answer to one comes
// back. The user is told the cancel is not confirmed yet. Once the server answers again, the
// program, asking about the job after a cancel that got no answer, learns that it is gone: the
// prompt to send the report again takes the first message's place, with the PDF's path whole on a
// line of its own, and OK sends the report, which prints once.
TEST_F(OddServerTest, ACancelLeftUnansweredEndsWithThePromptOnceTheJobIsKnownGone) {
  OddServer odd(server_.Socket());
  ASSERT_EQ(odd.Problem(), "");
  odd.LoseNext(kSendDocument);
  odd.LoseAnswers(kCancelJob);
  odd.Hold(kGetJobAttributes, true);
  // A path long enough that a message box would break it.
  const auto printer =
      Document("the school's shared folder for the records of every class/printed");
  const ShorterPatience shorter(vb::print_server::Step::SendingDocument,
                                std::chrono::milliseconds(300));
  ASSERT_TRUE(printer->EndDoc()) << printer->ErrorMessage();
  ASSERT_EQ(printer->Fate().kind, vb::PrintFate::Kind::CancelUnconfirmed) << printer->Notice();
  const std::string queue = server_.Queue();
  const std::string file = printer->Fate().file;
  const QString first = QString::fromStdString(
      "The printer " + queue +
      " did not answer (the print server closed the connection). It did "
      "not say whether it has all of the report, and has not yet confirmed that it cancelled the "
      "job, so whether it will print it is not known yet: the program keeps asking it to cancel "
      "the job, and tells you what becomes of it. The report was saved in the file " +
      file + ".");
  const QString prompt = "Turn printer on, then click OK continue.";
  const QString cancelled =
      QString::fromStdString(
          "The printer " + queue +
          " did not say whether it has all of the report, so the program "
          "cancelled the job: it will not print it. The report was saved in the file " +
          file + ".\n") +
      prompt;
  testing_support::ScriptedUser user;
  user.Then("the first message, and the server answering again", [&] {
    if (ShownText() != first) return false;
    odd.Hold(kGetJobAttributes, false);
    return true;
  });
  user.Then("the prompt in its place", [&] {
    if (ShownText() != cancelled) return false;
    EXPECT_TRUE(ShowsWhole(file));
    return true;
  });
  user.ClickInModal("OK");
  user.Start();
  vb::TellPrintFate(printer->Fate(), {"the report", "The report was", "it", prompt.toStdString(),
                                      "Printing Student Records", std::nullopt});
  EXPECT_TRUE(user.Finished()) << user.Remaining() << " steps left";
  EXPECT_EQ(server_.Documents(1).size(), 1u) << server_.Log();
  EXPECT_EQ(server_.JobCount(), 2) << "the first job cancelled, the report sent once more";
  EXPECT_EQ(server_.JobsNotDone(), 0) << server_.Log();
}

}  // namespace
