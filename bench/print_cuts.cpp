// What the program says, and what the print server does, when the conversation is cut or held at
// a given byte: a relay between the program and a print server of its own passes the first N
// bytes of one direction (the program's requests, or the server's answers) and then closes the
// connection, or holds it for a while and lets it go on. For each cut the submission's fate and
// what the program learns later are set against what the server printed and what it keeps:
// never two printouts, "may still print" only for a job that prints, nothing told printed that
// is not, no job left waiting that the user was not told of.
//
//   bench_print_cuts [--every N] [--from N] [--to N] [--hold MS] [--answers]
//
// --every: every Nth byte (1: every byte; the default samples every 97th); --hold: hold the
// connection that long at the byte instead of closing it; --answers: cut the server's answers
// instead of the program's requests. One line a cut, then the sums. Runs a print server of its
// own (cupsd), as the printing tests do.
#include <QApplication>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/printing/print_server.h"
#include "support/print_server.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Passes the program's connections on to the server's socket, and cuts one direction of the whole
// conversation (over all its connections) once it has passed `at` bytes.
class CuttingRelay {
 public:
  CuttingRelay(std::string socket, bool answers, std::size_t at, milliseconds hold)
      : socket_(std::move(socket)), answers_(answers), at_(at), hold_(hold) {
    std::string address;
    listener_ = testing_support::ListenOnLoopback(address);
    if (const char* before = std::getenv("CUPS_SERVER")) before_ = before;
    setenv("CUPS_SERVER", address.c_str(), 1);
    acceptor_ = std::thread([this] { Accept(); });
  }
  ~CuttingRelay() {
    stop_ = true;
    acceptor_.join();
    for (std::thread& pump : pumps_) pump.join();
    ::close(listener_);
    setenv("CUPS_SERVER", before_.c_str(), 1);
  }
  bool Cut() const { return cut_; }

 private:
  void Accept() {
    while (!stop_) {
      pollfd ready{listener_, POLLIN, 0};
      if (::poll(&ready, 1, 20) <= 0) continue;
      const int program = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::strncpy(address.sun_path, socket_.c_str(), sizeof address.sun_path - 1);
      if (program < 0 ||
          ::connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(program);
        ::close(server);
        continue;
      }
      auto ends = std::make_shared<std::atomic<int>>(2);
      pumps_.emplace_back([=, this] { Pump(program, server, !answers_, ends); });
      pumps_.emplace_back([=, this] { Pump(server, program, answers_, ends); });
    }
  }
  // One direction of one connection; the last of its two pumps closes both ends.
  void Pump(int from, int to, bool counted, std::shared_ptr<std::atomic<int>> ends) {
    char buffer[4096];
    while (!stop_) {
      pollfd ready{from, POLLIN, 0};
      if (::poll(&ready, 1, 20) <= 0) continue;
      const ssize_t got = ::recv(from, buffer, sizeof buffer, 0);
      if (got <= 0) break;
      ssize_t n = got;
      bool cutHere = false;
      if (counted && !cut_) {
        const std::lock_guard<std::mutex> hold(lock_);
        if (!cut_ && passed_ + static_cast<std::size_t>(n) > at_) {
          n = static_cast<ssize_t>(at_ - passed_);
          cut_ = cutHere = true;
        }
        passed_ += static_cast<std::size_t>(n);
      }
      if (n > 0 && ::send(to, buffer, static_cast<std::size_t>(n), MSG_NOSIGNAL) != n) break;
      if (!cutHere) continue;
      if (hold_.count() == 0) {  // the connection goes, both ways
        ::shutdown(from, SHUT_RDWR);
        ::shutdown(to, SHUT_RDWR);
        break;
      }
      // Held, then what was held goes on: the rest of what was read with the byte as well, as a
      // network that holds a connection up loses nothing of it.
      std::this_thread::sleep_for(hold_);
      const ssize_t rest = got - n;
      if (::send(to, buffer + n, static_cast<std::size_t>(rest), MSG_NOSIGNAL) != rest) break;
    }
    ::shutdown(to, SHUT_WR);
    if (--*ends == 0) {
      ::close(from);
      ::close(to);
    }
  }

  std::string socket_, before_;
  bool answers_;
  std::size_t at_;
  milliseconds hold_;
  int listener_ = -1;
  std::atomic<bool> stop_{false};
  std::thread acceptor_;
  std::vector<std::thread> pumps_;
  std::mutex lock_;
  std::size_t passed_ = 0;
  std::atomic<bool> cut_{false};
};

struct Run {
  vb::print_server::Outcome outcome = vb::print_server::Outcome::Ok;
  std::vector<vb::print_server::Learnt::Kind> later;
  int printouts = 0;  // documents the server printed in this run (the send again's too)
  bool sentAgain = false;
  int left = 0;  // jobs not done once all is settled
  bool cut = false;
};

const char* Named(vb::print_server::Outcome outcome) {
  static const char* const names[] = {"Ok",       "NoPrinter",         "Unreachable",
                                      "NoAnswer", "Refused",           "HasDocument",
                                      "NotKnown", "CancelUnconfirmed", "LeftInQueue"};
  return names[static_cast<int>(outcome)];
}

vb::print_server::Submission Submit(const std::string& queue, const std::string& document,
                                    vb::print_server::Later later) {
  auto handover = std::make_shared<vb::print_server::Handover>(document.size());
  vb::print_server::Submission sent;
  std::thread([&] {
    sent = vb::print_server::SubmitPdf(queue, "Student records", document, handover, later);
  }).join();
  return sent;
}

// Until the work left in the background is done, for at most `most`.
void Settle(milliseconds most) {
  const Clock::time_point until = Clock::now() + most;
  while (vb::print_server::SubmissionsUnderwayForTesting() > 0 && Clock::now() < until)
    std::this_thread::sleep_for(milliseconds(50));
}

Run CutAt(testing_support::PrintServer& server, bool answers, std::size_t at, milliseconds hold) {
  const std::string document = "%PDF-1.4\n" + std::string(200, '%') + "\n%%EOF\n";
  const std::size_t before = server.Documents().size();
  const int leftBefore = server.JobsNotDone();
  Run run;
  // What the program learns later may come while background work is given up.
  struct Heard {
    std::mutex lock;
    std::vector<vb::print_server::Learnt::Kind> kinds;
  };
  auto heard = std::make_shared<Heard>();
  {
    CuttingRelay relay(server.Socket(), answers, at, hold);
    const vb::print_server::Submission sent =
        Submit(server.Queue(), document, [heard](const vb::print_server::Learnt& learnt) {
          const std::lock_guard<std::mutex> held(heard->lock);
          heard->kinds.push_back(learnt.kind);
        });
    run.outcome = sent.outcome;
    run.cut = relay.Cut();
    // The program's own bounds once the hold is over: a job is asked after for a window, then
    // cancelled, which the program's end allows for on a server that answers. (A connection the
    // server keeps open without an answer is awaited longer, up to 15 minutes: only a hold that
    // loses nothing of the conversation ends within this.)
    Settle(vb::print_server::WaitWindow() + vb::print_server::EndWait() + hold);
  }
  vb::print_server::AbandonForTesting(std::chrono::seconds(2));
  {
    const std::lock_guard<std::mutex> held(heard->lock);
    run.later = heard->kinds;
  }
  // The user sends the document again wherever the program offers it.
  const bool cancelledLater =
      std::find(run.later.begin(), run.later.end(), vb::print_server::Learnt::Kind::Cancelled) !=
      run.later.end();
  if (run.outcome == vb::print_server::Outcome::Refused || cancelledLater) {
    run.sentAgain = true;
    Submit(server.Queue(), document, {});
  }
  // The server prints what it took as soon as it can: once its jobs are done (or the time a loaded
  // machine may take has passed), every printout of this cut is there.
  const Clock::time_point until = Clock::now() + std::chrono::seconds(15);
  while (server.JobsNotDone() > leftBefore && Clock::now() < until)
    std::this_thread::sleep_for(milliseconds(100));
  run.printouts = static_cast<int>(server.Documents().size() - before);
  run.left = server.JobsNotDone() - leftBefore;
  return run;
}

// What the program said, set against what the server did: empty when it was true.
std::string Fault(const Run& run) {
  using Outcome = vb::print_server::Outcome;
  using Kind = vb::print_server::Learnt::Kind;
  const auto learnt = [&run](Kind kind) {
    return std::find(run.later.begin(), run.later.end(), kind) != run.later.end();
  };
  if (run.printouts > 1) return "two printouts";
  if (run.left > 0 && run.outcome != Outcome::LeftInQueue && !learnt(Kind::LeftInQueue))
    return "a job left in the queue untold";
  switch (run.outcome) {
    case Outcome::Ok:
      return run.printouts == 1 ? "" : "told printed, not printed";
    case Outcome::NoAnswer:
      return run.printouts == 0 || learnt(Kind::Printed) || learnt(Kind::HasDocument)
                 ? ""
                 : "told nothing prints, printed";
    case Outcome::HasDocument:
      return run.printouts == 1 ? "" : "told it may still print, never printed";
    case Outcome::Refused:
      return run.printouts == 1 ? "" : "sent again, not printed";
    default:
      return "";
  }
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::size_t every = 97, from = 0, to = 4000;
  milliseconds hold{0};
  bool answers = false;
  for (int i = 1; i + 1 < argc || (i < argc && std::strcmp(argv[i], "--answers") == 0); ++i) {
    const std::string flag = argv[i];
    if (flag == "--answers") {
      answers = true;
      continue;
    }
    const std::size_t value = std::strtoul(argv[++i], nullptr, 10);
    if (flag == "--every") every = std::max<std::size_t>(1, value);
    if (flag == "--from") from = value;
    if (flag == "--to") to = value;
    if (flag == "--hold") hold = milliseconds(value);
  }
  if (!testing_support::PrintServer::Installed()) {
    std::fprintf(stderr, "no print server installed (scripts/install-deps)\n");
    return 0;
  }
  // A fresh server every hundred cuts: one that keeps thousands of jobs slows down.
  std::optional<testing_support::PrintServer> server;
  int served = 0;
  // The waits, shortened as the tests shorten them, but long enough for a loaded machine's print
  // server to give its go-ahead.
  vb::print_server::SetPatienceForTesting(milliseconds(1000));
  int runs = 0, faults = 0, twice = 0, leftUntold = 0, sentAgain = 0, uncut = 0;
  for (std::size_t at = from; at <= to; at += every) {
    if (!server || ++served % 100 == 0) {
      server.reset();
      server.emplace();
      if (!server->Problem().empty()) {
        std::fprintf(stderr, "%s\n", server->Problem().c_str());
        return 1;
      }
    }
    const Run run = CutAt(*server, answers, at, hold);
    // Past the end of the conversation (a conversation cut short by a silence of the server's own
    // is shorter: the next byte may be reached again).
    if (!run.cut) {
      std::printf("%zu %s (the conversation ended before this byte)\n", at, Named(run.outcome));
      if (++uncut == 20) break;
      continue;
    }
    uncut = 0;
    const std::string fault = Fault(run);
    ++runs;
    faults += !fault.empty();
    twice += run.printouts > 1;
    leftUntold += fault == "a job left in the queue untold";
    sentAgain += run.sentAgain;
    std::string later;
    for (const auto kind : run.later) later += " " + std::to_string(static_cast<int>(kind));
    std::printf("%zu %s later[%s ] printouts %d left %d%s%s\n", at, Named(run.outcome),
                later.c_str(), run.printouts, run.left,
                fault.empty() ? "" : " FAULT: ", fault.c_str());
    std::fflush(stdout);
  }
  std::printf("cuts %d, faults %d, two printouts %d, jobs left untold %d, sent again %d\n", runs,
              faults, twice, leftUntold, sentAgain);
  return faults == 0 ? 0 : 1;
}
