// Waits on a print server that answers slower than the program waits: the wait is cut off, and
// what the user is told is that the server did not answer, never that it closed the connection
// (the cut is the program's own), however the threads that cut and that read take their turns.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QTemporaryDir>

#include <fcntl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/printing/print_server.h"
#include "support/print_server.h"

namespace {

// A server on a loopback port that gives every request its go-ahead and then passes its answer on
// a byte at a time, a few milliseconds apart: it never stays silent long enough for the client
// library's own timeout, which is measured between bytes, so only the program's cut ends the wait.
class TricklingServer {
 public:
  TricklingServer() {
    listener_ = testing_support::ListenOnLoopback(address_, SOCK_NONBLOCK);
    if (listener_ < 0) return;
    thread_ = std::thread([this] { Run(); });
  }
  ~TricklingServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) ::close(listener_);
  }
  TricklingServer(const TricklingServer&) = delete;
  TricklingServer& operator=(const TricklingServer&) = delete;

  // Empty when it could not listen.
  const std::string& Address() const { return address_; }

 private:
  struct Client {
    int fd;
    std::string head;   // what came of the request's head
    bool going = false;  // the go-ahead has been given
    std::size_t sent = 0;
  };

  void Run() {
    static const std::string answer =
        "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: 200\r\n\r\n";
    std::vector<Client> clients;
    while (!stop_) {
      constexpr int kFlags = SOCK_CLOEXEC | SOCK_NONBLOCK;
      for (int fd; (fd = ::accept4(listener_, nullptr, nullptr, kFlags)) >= 0;)
        clients.push_back(Client{fd, {}, false, 0});
      for (Client& client : clients) {
        char buffer[4096];
        for (ssize_t n; (n = ::recv(client.fd, buffer, sizeof buffer, 0)) != 0;) {
          if (n < 0) break;
          if (!client.going) client.head.append(buffer, static_cast<std::size_t>(n));
        }
        if (!client.going && client.head.find("\r\n\r\n") != std::string::npos) {
          static const std::string goAhead = "HTTP/1.1 100 Continue\r\n\r\n";
          client.going = ::send(client.fd, goAhead.data(), goAhead.size(), MSG_NOSIGNAL) > 0;
        } else if (client.going && client.sent < answer.size()) {
          if (::send(client.fd, answer.data() + client.sent, 1, MSG_NOSIGNAL) == 1) ++client.sent;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    for (const Client& client : clients) ::close(client.fd);
  }

  int listener_ = -1;
  std::string address_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
};

// A loopback port whose queue of connections waiting to be taken is full: an attempt to connect
// there gets no answer at all, as with a server the network has lost.
class UnansweredPort {
 public:
  UnansweredPort() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    address_.sin_family = AF_INET;
    address_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address_;
    if (listener_ < 0 ||
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address_), sizeof address_) != 0 ||
        ::listen(listener_, 0) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address_), &length) != 0)
      return;
    // Connections nobody takes, until one gets no answer: the queue is full.
    for (int i = 0; i < 8; ++i) {
      const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
      if (fd < 0) return;
      fillers_.push_back(fd);
      ::connect(fd, reinterpret_cast<sockaddr*>(&address_), sizeof address_);
      pollfd connected{fd, POLLOUT, 0};
      if (::poll(&connected, 1, 200) == 0) {
        text_ = "127.0.0.1:" + std::to_string(ntohs(address_.sin_port));
        return;
      }
    }
  }
  ~UnansweredPort() {
    for (const int fd : fillers_) ::close(fd);
    if (listener_ >= 0) ::close(listener_);
  }
  UnansweredPort(const UnansweredPort&) = delete;
  UnansweredPort& operator=(const UnansweredPort&) = delete;

  // Empty when no such port could be made.
  const std::string& Address() const { return text_; }

 private:
  int listener_ = -1;
  sockaddr_in address_{};
  std::vector<int> fillers_;
  std::string text_;
};

// A local server's socket whose queue of connections waiting to be taken is full: it is there, and
// refuses each further connection at once.
class FullQueueSocket {
 public:
  FullQueueSocket() {
    if (!folder_.isValid()) return;
    const std::string path = folder_.filePath("cups.sock").toStdString();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0 ||
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 0) != 0)
      return;
    for (int i = 0; i < 8; ++i) {
      const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
      if (fd < 0) return;
      fillers_.push_back(fd);
      if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 &&
          errno == EAGAIN) {
        path_ = path;
        return;
      }
    }
  }
  ~FullQueueSocket() {
    for (const int fd : fillers_) ::close(fd);
    if (listener_ >= 0) ::close(listener_);
  }
  FullQueueSocket(const FullQueueSocket&) = delete;
  FullQueueSocket& operator=(const FullQueueSocket&) = delete;

  // Empty when no such socket could be made.
  const std::string& Path() const { return path_; }

 private:
  QTemporaryDir folder_;
  int listener_ = -1;
  std::vector<int> fillers_;
  std::string path_;
};

class EnvironmentFor {
 public:
  EnvironmentFor(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = std::make_unique<std::string>(old);
    setenv(name, value.c_str(), 1);
  }
  ~EnvironmentFor() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::unique_ptr<std::string> old_;
};

// As the program calls the server: on a thread of its own, which reads the server's address anew.
template <typename Call>
auto OnAThreadOfItsOwn(Call call) {
  decltype(call()) result;
  std::thread([&] { result = call(); }).join();
  return result;
}

// Run many times, so that a machine whose threads take their turns late (a loaded one) shows a
// fault that depends on them: looking the printer up, and asking for the job.
TEST(PrintServerWait, AnAnswerCutOffForTakingTooLongIsSilenceNeverAClosedConnection) {
  TricklingServer server;
  ASSERT_NE(server.Address(), "");
  const EnvironmentFor address("CUPS_SERVER", server.Address());
  const EnvironmentFor printer("LPDEST", "Office");
  vb::print_server::SetPatienceForTesting(std::chrono::milliseconds(40));
  constexpr int kRounds = 12;
  for (int round = 1; round <= kRounds; ++round) {
    SCOPED_TRACE(round);
    const vb::print_server::DefaultPrinter found = OnAThreadOfItsOwn([] {
      return vb::print_server::FindDefaultPrinter(std::make_shared<vb::print_server::Handover>());
    });
    EXPECT_EQ(found.outcome, vb::print_server::Outcome::NoAnswer);
    EXPECT_EQ(found.problem, "The printer Office did not answer.");

    auto handover = std::make_shared<vb::print_server::Handover>();
    const vb::print_server::Submission sent = OnAThreadOfItsOwn([&handover] {
      return vb::print_server::SubmitPdf("Office", "Student records", "%PDF-1.4\n", handover);
    });
    handover->GiveUp();  // the job it may still make is looked for no longer than this round
    EXPECT_EQ(sent.outcome, vb::print_server::Outcome::NoAnswer);
    EXPECT_EQ(sent.problem, "") << "silence, not what came in place of an answer";
  }
  // The jobs the server may still make are looked for while the program runs; given up, the
  // searches end at once, before the server does.
  EXPECT_TRUE(vb::print_server::AbandonForTesting(std::chrono::seconds(5)));
  EXPECT_EQ(vb::print_server::SubmissionsUnderwayForTesting(), 0);
  vb::print_server::SetPatienceForTesting(std::nullopt);
}

// A server the network has lost takes no connection: connecting ends once the one waiting gives
// up, not after the patience.
TEST(PrintServerWait, ConnectingEndsOnceTheWaiterGivesUp) {
  const UnansweredPort port;
  ASSERT_NE(port.Address(), "");
  const EnvironmentFor address("CUPS_SERVER", port.Address());
  auto handover = std::make_shared<vb::print_server::Handover>();
  std::thread waiter([handover] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    handover->GiveUp();
  });
  const auto start = std::chrono::steady_clock::now();
  const vb::print_server::Submission sent = OnAThreadOfItsOwn([&handover] {
    return vb::print_server::SubmitPdf("Office", "Student records", "%PDF-1.4\n", handover);
  });
  const auto took = std::chrono::steady_clock::now() - start;
  waiter.join();
  EXPECT_EQ(sent.outcome, vb::print_server::Outcome::NoAnswer);
  EXPECT_LT(took, vb::print_server::Patience() / 2);
}

// A server whose queue of connections is full is there and busy, not missing: the look-up and the
// document say so, and the document may be sent again.
TEST(PrintServerWait, AServerThatTakesNoMoreConnectionsIsNotSaidToBeMissing) {
  const FullQueueSocket socket;
  ASSERT_NE(socket.Path(), "");
  const EnvironmentFor address("CUPS_SERVER", socket.Path());
  const EnvironmentFor printer("LPDEST", "Office");
  const std::string busy = "the print server at " + socket.Path() +
                           " takes no more connections (its queue of connections is full).";
  const vb::print_server::DefaultPrinter found = OnAThreadOfItsOwn([] {
    return vb::print_server::FindDefaultPrinter(std::make_shared<vb::print_server::Handover>());
  });
  EXPECT_EQ(found.outcome, vb::print_server::Outcome::Unreachable);
  EXPECT_EQ(found.problem, "The printer Office could not be reached: " + busy);
  auto handover = std::make_shared<vb::print_server::Handover>();
  const vb::print_server::Submission sent = OnAThreadOfItsOwn([&handover] {
    return vb::print_server::SubmitPdf("Office", "Student records", "%PDF-1.4\n", handover);
  });
  EXPECT_EQ(sent.outcome, vb::print_server::Outcome::Unreachable);
  EXPECT_EQ(sent.problem, "The document could not be sent to the printer Office: " + busy);
}

}  // namespace
