// A program that gave up on a print job and then ends at once leaves no job in the queue: the job
// the server made, though it never answered with its number, is cancelled before the program is
// gone. The program is one of its own (lumareth-print-and-end), started afresh, never a fork of
// this threaded test program.
#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/hang_guard.h"
#include "support/print_relay.h"
#include "support/print_server.h"

using testing_support::kHangGuard;
using testing_support::kHangGuardMs;
using testing_support::PrintRelay;
using testing_support::PrintServer;

namespace {

// Waits, up to the hang guard, for the server to hold no unfinished job.
bool NoJobLeftWaiting(PrintServer& server) {
  const QDeadlineTimer deadline(kHangGuard.count());
  while (server.JobsNotDone() != 0) {
    if (deadline.hasExpired()) return false;
    QThread::msleep(100);
  }
  return true;
}

// The request for the job reaches the server, which makes the job; its answer never reaches the
// program (held back, or the connection closed). The window says the printer did not answer, and
// the program ends at once: the background search for the job is under way at that moment.
TEST(PrintAtProgramEnd, AJobMadeWithoutAnAnswerIsCancelledBeforeTheProgramEnds) {
  if (!PrintServer::Installed())
    GTEST_SKIP() << "no print server installed (cups-daemon, cups-client; scripts/install-deps)";
  using Act = PrintRelay::Act;
  constexpr int kCreateJob = 0x0005;
  // The requests: 1 looks the printer up, 2 makes the job.
  const struct {
    const char* what;
    Act act;
    std::string notice;
  } cases[] = {
      {"the job's answer held back", Act::Stall, "did not answer."},
      {"closed once the job was asked for", Act::Close,
       "did not answer (the print server closed the connection)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    PrintServer server;
    ASSERT_EQ(server.Problem(), "");
    PrintRelay relay(server.Socket());
    ASSERT_EQ(relay.Problem(), "");
    relay.Strike({2, PrintRelay::Moment::AfterRequest, c.act, {}});

    QProcess program;  // with CUPS_SERVER at the relay and LPDEST at the queue, as set now
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(LUMARETH_PRINT_AND_END), {folder.path()});
    ASSERT_TRUE(program.waitForFinished(kHangGuardMs)) << "the program did not end";
    const std::string said = program.readAllStandardOutput().trimmed().toStdString();
    ASSERT_EQ(program.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    EXPECT_EQ(said, "The printer " + server.Queue() + " " + c.notice);

    // The server made the job, once; gone with the program, it is no longer waiting.
    const std::vector<int> operations = relay.Operations();
    EXPECT_EQ(std::count(operations.begin(), operations.end(), kCreateJob), 1);
    EXPECT_EQ(server.JobCount(), 1) << server.Log();
    EXPECT_TRUE(NoJobLeftWaiting(server)) << server.Log();
    EXPECT_TRUE(server.Documents().empty());
  }
}

}  // namespace
