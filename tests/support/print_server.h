#pragma once

// A print server of the test's own: the system's print scheduler (cupsd) run in the foreground
// with its configuration, spool, logs and socket in a temporary folder, never the machine's own
// print service. While it lives, CUPS_SERVER points at it and LPDEST names its default queue.
// Its queues write each job's document into a folder, where a test reads what was printed.

#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/printing/print_server.h"
#include "support/hang_guard.h"

namespace testing_support {

class PrintServer {
 public:
  // Whether the scheduler and its administration tools are installed.
  static bool Installed();

  // Where the program reaches the server: its socket, or a port of the loopback address, as a
  // server on the network is reached (the server then listens there too, for this test only).
  enum class Reach { Socket, Network };

  // Starts the server with one queue, `queue`, that takes jobs; LPDEST names it, and CUPS_SERVER
  // the socket or the network address.
  explicit PrintServer(const std::string& queue = "Lumareth_Test", Reach reach = Reach::Socket);
  ~PrintServer();  // ends the server and restores the environment
  PrintServer(const PrintServer&) = delete;
  PrintServer& operator=(const PrintServer&) = delete;

  // Empty when the server runs with its queue; otherwise what went wrong.
  const std::string& Problem() const { return problem_; }
  const std::string& Queue() const { return queue_; }
  std::string Socket() const;

  // Administration, as the tools do it; each returns false (with the tool's output in Problem()).
  // Adds the queue (again, after RemoveQueue); with the text of a printer description (PPD), the
  // queue's printer has its paper and margins.
  bool AddQueue(const QByteArray& description = {});
  bool RemoveQueue();
  // Puts the queue into the class `name` (made when there is none), which takes jobs.
  bool AddToClass(const std::string& name);
  bool RejectJobs();               // the queue stops accepting jobs
  bool AcceptJobs();
  bool StopPrinting();             // the queue keeps the jobs it takes, with their documents
  bool StartPrinting();
  // The server process: suspended (it keeps its socket but answers nothing), resumed, ended as a
  // service is stopped, and started again with what it had.
  void Suspend();
  void Resume();
  void Stop();
  bool Start();

  // The documents that arrived at the queue's printer, oldest first, after waiting for the server
  // to have passed on `count` of them (jobs are printed after the server has taken them).
  std::vector<QByteArray> Documents(std::size_t count = 0,
                                    std::chrono::milliseconds patience = kHangGuard);
  // How many jobs the server holds, waiting, printing or done.
  int JobCount();
  // How many of them are not done (neither printed, cancelled nor aborted).
  int JobsNotDone();
  // The name each job that arrived had in the queue.
  std::vector<std::string> JobNames() const;
  // The server's log, for failure messages.
  std::string Log() const;

 private:
  bool Admin(const std::string& tool, const QStringList& arguments);
  bool WaitUntilAnswering();

  QTemporaryDir dir_;
  QProcess server_;
  std::string queue_;
  std::string problem_;
  std::string savedServer_, savedDest_;
  bool hadServer_ = false, hadDest_ = false;
  int port_ = 0;          // Reach::Network: the loopback port the server listens on
  int portHolder_ = -1;   // the socket that keeps that port for the server while it lives
};

// While it lives, the program waits on its print server for `patience` once a submission has
// reached the step `from` (from now, without one), after `then` has run there (where a test stops
// its server): the waits before keep the program's own patience, which a loaded machine's slow
// answers need. Its end removes the step's hook and gives the program its own patience back.
class ShorterPatience {
 public:
  ShorterPatience(std::optional<vb::print_server::Step> from, std::chrono::milliseconds patience,
                  std::function<void()> then = {});
  ~ShorterPatience();
  ShorterPatience(const ShorterPatience&) = delete;
  ShorterPatience& operator=(const ShorterPatience&) = delete;
};

// A socket listening on a free port of the loopback address (made with `socketFlags` besides
// SOCK_STREAM | SOCK_CLOEXEC), and its address as "127.0.0.1:port" in `address`; -1 (errno says
// why) when there is none.
int ListenOnLoopback(std::string& address, int socketFlags = 0);

// A file's bytes; empty when it cannot be read.
QByteArray ReadWholeFile(const QString& path);
// The pages of a PDF: its page objects, not the page tree ("/Type /Pages").
int PdfPages(const QByteArray& pdf);

// The description (PPD) of a printer whose paper is named `name`, `width` x `length` points, with
// unprintable edges of `sides` points left and right and `topAndBottom` points above and below,
// that takes PDF documents as they are.
QByteArray PrinterDescription(const QByteArray& name, int width, int length, int sides,
                              int topAndBottom);

}  // namespace testing_support
