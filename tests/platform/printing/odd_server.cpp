/*
 * A relay that listens where ListenOnLoopback says, points CUPS_SERVER there, and passes each HTTP
 * request from the program on to a real print server's Unix socket, bending what happens per IPP
 * operation. The acceptor thread starts one Serve thread per connection. Serve splits the stream
 * into head and body, gives the 100 Continue itself, reads the body through ReadBody, then lets
 * Relay lose, answer, delay, hold or forward it. The per-operation settings sit in maps under
 * lock_ and are read afresh for each request. stop_ ends every loop, and the destructor joins the
 * threads and restores CUPS_SERVER.
 */
#include "odd_server.h"

#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "support/print_server.h"

namespace testing_support {

// Named, as the test files of a folder share a unit.
namespace odd_wire {

// The "not found, or not there yet" marker shared by find and AnswerEnd.
constexpr std::size_t kNone = std::string::npos;

// Reads from `fd` onto `into` until `done`, at most `most` bytes at a time; false when the other
// side has closed, or `stop`.
bool ReadUntil(int fd, std::string& into, const std::function<bool()>& done,
               const std::atomic<bool>& stop, std::size_t most = 16 * 1024) {
  // A smaller `most` makes each recv take fewer bytes, which is how ReadBody throttles; `done` is
  // checked first, so data already present needs no read.
  char buffer[16 * 1024];
  while (!done()) {
    pollfd ready{fd, POLLIN, 0};
    // A 50 ms timeout lets `stop` end the wait even when nothing arrives.
    const int n = ::poll(&ready, 1, 50);
    if (stop) return false;
    if (n <= 0) continue;
    const ssize_t got = ::recv(fd, buffer, std::min(most, sizeof buffer), 0);
    // Zero means the peer closed and negative an error; both end the connection.
    if (got <= 0) return false;
    into.append(buffer, static_cast<std::size_t>(got));
  }
  return true;
}

bool SendWhole(int fd, const std::string& data) {
  for (std::size_t at = 0; at < data.size();) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE; short sends
    // continue from `at`.
    const ssize_t n = ::send(fd, data.data() + at, data.size() - at, MSG_NOSIGNAL);
    if (n <= 0) return false;
    at += static_cast<std::size_t>(n);
  }
  return true;
}

// The value of a header field, "" without it.
std::string Field(const std::string& head, const char* name) {
  const std::string wanted = std::string("\r\n") + name + ":";
  // The search starts at the first CRLF, so the request or status line is never read as a field,
  // and the leading CRLF keeps "X-Content-Length:" from matching "Content-Length:". With "POST /
  // HTTP/1.1\r\nContent-Length: 12\r\n\r\n" the result is "12".
  for (std::size_t at = head.find("\r\n"); at != kNone; at = head.find("\r\n", at + 2)) {
    if (strncasecmp(head.c_str() + at, wanted.c_str(), wanted.size()) != 0) continue;
    const std::size_t from = head.find_first_not_of(' ', at + wanted.size());
    return head.substr(from, head.find("\r\n", from) - from);
  }
  return "";
}

// The head without the field `name`.
std::string Without(std::string head, const char* name) {
  const std::string unwanted = std::string("\r\n") + name + ":";
  // After an erase `at` stays where it is, because the next field now starts there; every repeat
  // of the field is removed and the CRLF after it is kept.
  for (std::size_t at = head.find("\r\n"); at != kNone;) {
    if (strncasecmp(head.c_str() + at, unwanted.c_str(), unwanted.size()) == 0)
      head.erase(at, head.find("\r\n", at + 2) - at);
    else
      at = head.find("\r\n", at + 2);
  }
  return head;
}

// Where the answer whose head ends at `body` ends in `bytes`, kNone until it is all there.
std::size_t AnswerEnd(const std::string& bytes, std::size_t body) {
  const std::string head = bytes.substr(0, body);
  if (strcasecmp(Field(head, "Transfer-Encoding").c_str(), "chunked") != 0) {
    // A missing Content-Length reads as 0. With the head ending at 40 and length 10, 45 bytes give
    // kNone and 50 give 50.
    const std::size_t length = std::strtoul(Field(head, "Content-Length").c_str(), nullptr, 10);
    return body + length <= bytes.size() ? body + length : kNone;
  }
  // Chunks are a hex size line, the data and a CRLF; "0\r\n\r\n" ends the answer at line + 4.
  for (std::size_t at = body;;) {
    const std::size_t line = bytes.find("\r\n", at);
    if (line == kNone) return kNone;
    const std::size_t size = std::strtoul(bytes.c_str() + at, nullptr, 16);
    if (size == 0) return bytes.size() >= line + 4 ? line + 4 : kNone;
    at = line + 2 + size + 2;
    if (at > bytes.size()) return kNone;
  }
}

int ToSocket(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path is cut to leave sun_path zero-terminated; -1 is returned if socket or connect fails.
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace odd_wire

// program is the accepted connection; server is the real server's connection, opened on first use;
// fromServer keeps bytes read past one answer for the next.
struct OddServer::Link {
  int program = -1;
  int server = -1;
  std::string fromServer;
};

OddServer::OddServer(const std::string& serverSocket) : serverSocket_(serverSocket) {
  // Whether the variable was set is saved, so the destructor can tell an unset variable from an
  // empty one.
  const char* server = std::getenv("CUPS_SERVER");
  hadServer_ = server != nullptr;
  savedServer_ = server ? server : "";
  std::string address;
  listener_ = ListenOnLoopback(address);
  // On failure only Problem() tells, and no thread is started.
  if (listener_ < 0) {
    problem_ = std::string("the odd server cannot listen: ") + std::strerror(errno);
    return;
  }
  setenv("CUPS_SERVER", address.c_str(), 1);
  acceptor_ = std::thread([this] { Accept(); });
}

OddServer::~OddServer() {
  stop_ = true;
  if (acceptor_.joinable()) acceptor_.join();
  // The acceptor is joined first, because it is the only thread that grows served_.
  for (std::thread& served : served_) served.join();
  if (listener_ >= 0) ::close(listener_);
  if (hadServer_)
    setenv("CUPS_SERVER", savedServer_.c_str(), 1);
  else
    unsetenv("CUPS_SERVER");
}

void OddServer::CloseAfterEachAnswer(bool sayClose) {
  const std::lock_guard<std::mutex> hold(lock_);
  // Nothing turns this off again for the server's life.
  closeAfterAnswer_ = true;
  sayClose_ = sayClose;
}

void OddServer::Answer(int operation, const QByteArray& answer) {
  const std::lock_guard<std::mutex> hold(lock_);
  answers_[operation] = answer;
}

void OddServer::LoseNext(int operation) {
  const std::lock_guard<std::mutex> hold(lock_);
  // A count, so two calls lose the next two requests of the operation.
  ++losses_[operation];
}

void OddServer::LoseAnswers(int operation) {
  const std::lock_guard<std::mutex> hold(lock_);
  lostAnswers_[operation] = true;
}

void OddServer::Hold(int operation, bool on) {
  const std::lock_guard<std::mutex> hold(lock_);
  held_[operation] = on;
}

void OddServer::Delay(int operation, std::chrono::milliseconds delay) {
  const std::lock_guard<std::mutex> hold(lock_);
  delays_[operation] = delay;
}

void OddServer::ReadSlowly(int operation, std::size_t bytesPerSecond) {
  const std::lock_guard<std::mutex> hold(lock_);
  rates_[operation] = bytesPerSecond;
}

int OddServer::Count(int operation) const {
  const std::lock_guard<std::mutex> hold(lock_);
  const auto found = counts_.find(operation);
  return found == counts_.end() ? 0 : found->second;
}

void OddServer::Accept() {
  while (!stop_) {
    pollfd ready{listener_, POLLIN, 0};
    if (::poll(&ready, 1, 50) <= 0) continue;
    const int program = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (program >= 0) served_.emplace_back([this, program] { Serve(program); });
  }
}

// Request after request on one connection of the program's, each passed on whole.
void OddServer::Serve(int program) {
  // pending keeps bytes read past the current request for the next one on this connection.
  Link link;
  link.program = program;
  std::string pending;
  for (;;) {
    std::size_t end = odd_wire::kNone;
    if (!odd_wire::ReadUntil(
            program, pending, [&] { return (end = pending.find("\r\n\r\n")) != odd_wire::kNone; },
            stop_))
      break;
    std::string head = pending.substr(0, end + 4);
    pending.erase(0, end + 4);
    // The field is removed so the real server sends no second 100, and the program gets its
    // go-ahead before its body is read.
    if (strcasecmp(odd_wire::Field(head, "Expect").c_str(), "100-continue") == 0) {
      head = odd_wire::Without(head, "Expect");
      if (!odd_wire::SendWhole(program, "HTTP/1.1 100 Continue\r\n\r\n")) break;
    }
    const std::size_t length =
        std::strtoul(odd_wire::Field(head, "Content-Length").c_str(), nullptr, 10);
    if (!ReadBody(program, pending, length)) break;
    const std::string body = pending.substr(0, length);
    pending.erase(0, length);
    if (!Relay(link, head, body)) break;
  }
  if (link.program >= 0) ::close(link.program);
  if (link.server >= 0) ::close(link.server);
}

// A request's body onto `pending`, at the pace of its operation.
bool OddServer::ReadBody(int program, std::string& pending, std::size_t length) {
  // has(n) makes a predicate for ReadUntil: pending holds at least n bytes.
  const auto has = [&pending](std::size_t bytes) {
    return [&pending, bytes] { return pending.size() >= bytes; };
  };
  // The operation first, and nothing more of a request to be read slowly.
  const std::size_t head = std::min<std::size_t>(4, length);
  // Only up to the four bytes of IPP version and operation are read, with `most` as the bytes
  // still missing, so nothing more is taken before the rate is known.
  if (!odd_wire::ReadUntil(program, pending, has(head), stop_,
                           head - std::min(head, pending.size())))
    return false;
  std::size_t rate = 0;
  if (pending.size() >= 4) {
    const std::lock_guard<std::mutex> hold(lock_);
    // Bytes 2 and 3, big-endian: 0x00 0x06 gives 6.
    const auto found = rates_.find(static_cast<unsigned char>(pending[2]) << 8 |
                                   static_cast<unsigned char>(pending[3]));
    if (found != rates_.end()) rate = found->second;
  }
  if (rate == 0) return odd_wire::ReadUntil(program, pending, has(length), stop_);
  // A tenth of a second's worth at a time.
  const std::size_t piece = std::max<std::size_t>(1, rate / 10);
  while (pending.size() < length) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::size_t most = std::min(piece, length - pending.size());
    if (!odd_wire::ReadUntil(program, pending, has(pending.size() + 1), stop_, most)) return false;
  }
  return true;
}

// One request and its answer; false when the connection is to close.
bool OddServer::Relay(Link& link, const std::string& head, const std::string& body) {
  // A body shorter than four bytes counts as operation 0.
  const int operation = body.size() >= 4 ? static_cast<unsigned char>(body[2]) << 8 |
                                               static_cast<unsigned char>(body[3])
                                         : 0;
  QByteArray own;
  bool lose = false, loseAnswer = false, close = false, sayClose = false;
  std::chrono::milliseconds delay{0};
  {
    const std::lock_guard<std::mutex> hold(lock_);
    if (const auto found = delays_.find(operation); found != delays_.end()) delay = found->second;
    // Counted before losing or answering, so Count includes lost requests.
    ++counts_[operation];
    if (const auto found = answers_.find(operation); found != answers_.end()) own = found->second;
    if (losses_[operation] > 0) {
      --losses_[operation];
      lose = true;
    }
    loseAnswer = lostAnswers_[operation];
    close = closeAfterAnswer_;
    sayClose = sayClose_;
  }
  // False makes Serve close the program's connection without an answer.
  if (lose) return false;
  // The stored answer goes out verbatim and the server is never contacted; CloseAfterEachAnswer
  // still closes after it.
  if (!own.isEmpty()) return odd_wire::SendWhole(link.program, own.toStdString()) && !close;
  // The delay applies only to requests that are passed on, before any hold.
  std::this_thread::sleep_for(delay);
  for (;;) {  // held back, also after the program has given up on it
    {
      const std::lock_guard<std::mutex> hold(lock_);
      if (!held_[operation]) break;
    }
    if (stop_) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Opened on the first request passed on and reused for the later ones on this connection.
  if (link.server < 0 && (link.server = odd_wire::ToSocket(serverSocket_)) < 0) return false;
  if (!odd_wire::SendWhole(link.server, head + body)) return false;
  if (loseAnswer) {  // the program's side goes at once; the server's once it has answered
    ::close(link.program);
    link.program = -1;
  }
  // The server's answer, past any interim one.
  std::string& answer = link.fromServer;
  for (;;) {
    std::size_t headEnd = odd_wire::kNone, end = odd_wire::kNone;
    // The head is read first, to learn where the body starts, then reading goes on until AnswerEnd
    // finds the whole answer.
    if (!odd_wire::ReadUntil(
            link.server, answer,
            [&] { return (headEnd = answer.find("\r\n\r\n")) != odd_wire::kNone; }, stop_) ||
        !odd_wire::ReadUntil(
            link.server, answer,
            [&] { return (end = odd_wire::AnswerEnd(answer, headEnd + 4)) != odd_wire::kNone; },
            stop_))
      return false;
    std::string whole = answer.substr(0, end);
    answer.erase(0, end);
    // "HTTP/1.1 " is nine characters, so offset 9 is the status's first digit; interim answers are
    // dropped because the relay already gave its own go-ahead.
    if (whole.compare(9, 1, "1") == 0) continue;  // "HTTP/1.1 1xx"
    // The answer was read whole first, so the server has finished; returning false closes its
    // side.
    if (loseAnswer) return false;
    if (sayClose) {
      const std::size_t at = headEnd + 2;  // the end of the head's last field
      // Any Connection field is removed, and "Connection: close" goes before the blank line.
      whole = odd_wire::Without(whole.substr(0, at), "Connection") + "Connection: close\r\n" +
              whole.substr(at);
    }
    // `close` makes Serve close both connections once the answer has gone.
    return odd_wire::SendWhole(link.program, whole) && !close;
  }
}

}  // namespace testing_support
