#include "support/print_relay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace testing_support {

namespace {

bool SendAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

int ConnectTo(const std::string& socketPath) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The Content-Length of a request head; 0 without one.
std::size_t ContentLength(const std::string& head) {
  std::string lower = head;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const auto at = lower.find("\r\ncontent-length:");
  return at == std::string::npos ? 0 : std::strtoul(head.c_str() + at + 17, nullptr, 10);
}

}  // namespace

// One connection of the program's and the relay's own to the server.
struct PrintRelay::Pair {
  int program = -1, server = -1;
  std::string pending;        // what the program sent that has not been passed on yet
  std::size_t bodyLeft = 0;   // bytes of its body still to come
  std::size_t bodyLength = 0;
  std::optional<Fault> partWay;  // a fault once half the body has gone through
  bool inBody = false;
  int request = 0;
  std::string bodyStart;      // its first bytes, which name the operation
  bool stalled = false;       // nothing more passes, either way
  bool holding = false;       // the server's answers wait for Release
  bool trickling = false;     // they go on a byte at a time
  std::chrono::steady_clock::time_point lastTrickle;
  std::string held;
  bool programGone = false;   // what the server says is dropped
};

PrintRelay::PrintRelay(const std::string& serverSocket) {
  const char* server = std::getenv("CUPS_SERVER");
  hadServer_ = server != nullptr;
  savedServer_ = server ? server : "";
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 16) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      ::pipe2(wake_, O_CLOEXEC) != 0) {
    problem_ = std::string("the relay cannot listen: ") + std::strerror(errno);
    return;
  }
  setenv("CUPS_SERVER", ("127.0.0.1:" + std::to_string(ntohs(address.sin_port))).c_str(), 1);
  serverSocket_ = serverSocket;
  thread_ = std::thread([this] { Run(); });
}

PrintRelay::~PrintRelay() {
  if (thread_.joinable()) {
    const char stop = 0;
    (void)!::write(wake_[1], &stop, 1);
    thread_.join();
  }
  for (int fd : {listener_, wake_[0], wake_[1]})
    if (fd >= 0) ::close(fd);
  if (hadServer_)
    setenv("CUPS_SERVER", savedServer_.c_str(), 1);
  else
    unsetenv("CUPS_SERVER");
}

void PrintRelay::Strike(const Fault& fault) {
  const std::lock_guard<std::mutex> hold(lock_);
  faults_.push_back(fault);
}

void PrintRelay::Release() {
  {
    const std::lock_guard<std::mutex> hold(lock_);
    released_ = true;
  }
  const char wake = 1;
  (void)!::write(wake_[1], &wake, 1);
}

std::vector<int> PrintRelay::Operations() const {
  const std::lock_guard<std::mutex> hold(lock_);
  return operations_;
}

int PrintRelay::Requests() const {
  const std::lock_guard<std::mutex> hold(lock_);
  return requests_;
}

// Closes the program's side of the pair (with a reset, or as usual); the server's side stays
// until the server is done with it, what it says dropped.
void PrintRelay::Drop(Pair& pair, bool reset) {
  if (pair.program < 0) return;
  if (reset) {
    const linger abrupt{1, 0};
    ::setsockopt(pair.program, SOL_SOCKET, SO_LINGER, &abrupt, sizeof abrupt);
  }
  ::close(pair.program);
  pair.program = -1;
  pair.programGone = true;
}

std::optional<PrintRelay::Fault> PrintRelay::FaultAt(int request, Moment moment) {
  for (auto it = faults_.begin(); it != faults_.end(); ++it) {
    if (it->request == request && it->moment == moment) {
      const Fault fault = *it;
      faults_.erase(it);
      return fault;
    }
  }
  return std::nullopt;
}

void PrintRelay::FromProgram(Pair& pair, const char* data, std::size_t size) {
  pair.pending.append(data, size);
  while (!pair.stalled && pair.program >= 0) {
    if (!pair.inBody) {
      const auto end = pair.pending.find("\r\n\r\n");
      if (end == std::string::npos) return;
      const std::string head = pair.pending.substr(0, end + 4);
      pair.pending.erase(0, end + 4);
      std::optional<Fault> fault;
      {
        const std::lock_guard<std::mutex> hold(lock_);
        pair.request = ++requests_;
        fault = FaultAt(pair.request, Moment::InsteadOfGoAhead);
      }
      if (fault) {  // the server never hears of the request
        if (fault->act == Act::Say) {
          SendAll(pair.program, fault->words.constData(), static_cast<std::size_t>(fault->words.size()));
          ::shutdown(pair.program, SHUT_WR);
        }
        if (fault->act == Act::Close || fault->act == Act::Reset)
          Drop(pair, fault->act == Act::Reset);
        else
          pair.stalled = true;  // what the program sends from now on is dropped
        return;
      }
      SendAll(pair.server, head.data(), head.size());
      pair.bodyLeft = pair.bodyLength = ContentLength(head);
      pair.bodyStart.clear();
      pair.inBody = true;
      {
        const std::lock_guard<std::mutex> hold(lock_);
        pair.partWay = FaultAt(pair.request, Moment::PartWay);
      }
    }
    std::size_t n = std::min(pair.pending.size(), pair.bodyLeft);
    const std::size_t half = pair.bodyLength / 2;
    const std::size_t passed = pair.bodyLength - pair.bodyLeft;
    const bool cutHere = pair.partWay && passed + n >= half;
    if (cutHere) n = half - passed;
    SendAll(pair.server, pair.pending.data(), n);
    if (pair.bodyStart.size() < 4)
      pair.bodyStart.append(pair.pending, 0, std::min<std::size_t>(n, 4 - pair.bodyStart.size()));
    pair.pending.erase(0, n);
    pair.bodyLeft -= n;
    if (cutHere) {  // the server has half the request, and never gets the rest
      const Fault fault = *pair.partWay;
      pair.partWay.reset();
      if (fault.act == Act::Say) {
        SendAll(pair.program, fault.words.constData(),
                static_cast<std::size_t>(fault.words.size()));
      }
      if (fault.act == Act::Stall)
        pair.stalled = true;
      else
        Drop(pair, fault.act == Act::Reset);
      return;
    }
    if (pair.bodyLeft > 0) return;
    pair.inBody = false;
    std::optional<Fault> fault;
    {
      const std::lock_guard<std::mutex> hold(lock_);
      const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(pair.bodyStart[i]); };
      operations_.push_back(pair.bodyStart.size() >= 4 ? byte(2) << 8 | byte(3) : 0);
      fault = FaultAt(pair.request, Moment::AfterRequest);
    }
    if (!fault) continue;
    if (fault->act == Act::Stall || fault->act == Act::Trickle) {
      pair.holding = true;
      pair.trickling = fault->act == Act::Trickle;
    } else {
      if (fault->act == Act::Say)
        SendAll(pair.program, fault->words.constData(), static_cast<std::size_t>(fault->words.size()));
      Drop(pair, fault->act == Act::Reset);
    }
  }
}

void PrintRelay::Run() {
  std::vector<std::unique_ptr<Pair>> pairs;
  char buffer[64 * 1024];
  for (;;) {
    std::vector<pollfd> fds{{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    for (const auto& pair : pairs) {
      fds.push_back({pair->program, static_cast<short>(pair->program >= 0 ? POLLIN : 0), 0});
      fds.push_back({pair->server, static_cast<short>(pair->server >= 0 ? POLLIN : 0), 0});
    }
    constexpr std::chrono::milliseconds kTrickle{250};
    const bool trickling = std::any_of(pairs.begin(), pairs.end(), [](const auto& pair) {
      return pair->trickling && pair->program >= 0 && !pair->held.empty();
    });
    if (::poll(fds.data(), fds.size(), trickling ? static_cast<int>(kTrickle.count()) : -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents) {
      char wake = 0;
      if (::read(wake_[0], &wake, 1) == 1 && wake == 0) break;
      const std::lock_guard<std::mutex> hold(lock_);
      if (released_) {
        for (auto& pair : pairs) {
          pair->holding = pair->trickling = false;
          if (pair->program >= 0 && !pair->held.empty())
            SendAll(pair->program, pair->held.data(), pair->held.size());
          pair->held.clear();
        }
      }
    }
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      Pair& pair = *pairs[i];
      const pollfd& program = fds[2 + 2 * i];
      const pollfd& server = fds[3 + 2 * i];
      if (pair.program >= 0 && program.revents) {
        const ssize_t n = ::recv(pair.program, buffer, sizeof buffer, 0);
        if (n <= 0) {
          Drop(pair, false);
        } else if (!pair.stalled) {
          FromProgram(pair, buffer, static_cast<std::size_t>(n));
        }
      }
      if (pair.server >= 0 && server.revents) {
        const ssize_t n = ::recv(pair.server, buffer, sizeof buffer, 0);
        if (n <= 0) {
          ::close(pair.server);
          pair.server = -1;
          if (!pair.holding && !pair.stalled) Drop(pair, false);
        } else if (pair.holding) {
          pair.held.append(buffer, static_cast<std::size_t>(n));
        } else if (!pair.stalled && pair.program >= 0) {
          SendAll(pair.program, buffer, static_cast<std::size_t>(n));
        }
      }
    }
    const auto now = std::chrono::steady_clock::now();
    for (auto& pair : pairs) {
      if (!pair->trickling || pair->program < 0 || pair->held.empty() ||
          now - pair->lastTrickle < kTrickle)
        continue;
      SendAll(pair->program, pair->held.data(), 1);
      pair->held.erase(0, 1);
      pair->lastTrickle = now;
    }
    std::erase_if(pairs, [](const auto& pair) { return pair->program < 0 && pair->server < 0; });
    if (fds[0].revents) {
      const int program = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (program >= 0) {
        auto pair = std::make_unique<Pair>();
        pair->program = program;
        pair->server = ConnectTo(serverSocket_);
        if (pair->server < 0) {
          ::close(program);
        } else {
          pairs.push_back(std::move(pair));
        }
      }
    }
  }
  for (auto& pair : pairs) {
    if (pair->program >= 0) ::close(pair->program);
    if (pair->server >= 0) ::close(pair->server);
  }
}

QByteArray IppGroup(int tag, const std::vector<IppValue>& attributes) {
  QByteArray group(1, static_cast<char>(tag));
  const auto length = [&group](std::size_t n) {
    group.append(static_cast<char>(n >> 8)).append(static_cast<char>(n & 0xff));
  };
  for (const IppValue& attribute : attributes) {
    group.append(static_cast<char>(attribute.tag));
    length(attribute.name.size());
    group.append(attribute.name.data(), static_cast<qsizetype>(attribute.name.size()));
    length(static_cast<std::size_t>(attribute.value.size()));
    group.append(attribute.value);
  }
  return group;
}

QByteArray IppAnswer(int status, const std::string& message, const QByteArray& groups) {
  QByteArray ipp;
  ipp.append('\x02').append('\x00');
  ipp.append(static_cast<char>(status >> 8)).append(static_cast<char>(status & 0xff));
  ipp.append(QByteArray("\x00\x00\x00\x01", 4));  // the request's number
  ipp.append(IppGroup(0x01, {{0x47, "attributes-charset", "utf-8"},
                             {0x48, "attributes-natural-language", "en"},
                             {0x41, "status-message", QByteArray::fromStdString(message)}}));
  ipp.append(groups);
  ipp.append('\x03');
  return "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: " +
         QByteArray::number(ipp.size()) + "\r\n\r\n" + ipp;
}

}  // namespace testing_support
