#include "support/print_relay.h"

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

#include "support/print_server.h"

namespace testing_support {

namespace {

// Loops because send may take only part of the data. MSG_NOSIGNAL makes a peer that has gone away
// fail the call instead of raising SIGPIPE in the test process. Returns false on an error or a
// send of zero bytes, with part of the data perhaps sent.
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
  // The address is zeroed first and at most sizeof sun_path - 1 bytes are copied, so the path
  // always ends with a zero byte; a longer path is cut short.
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The Content-Length of a request head; 0 without one.
std::size_t ContentLength(const std::string& head) {
  // Searches a lowered copy so any spelling of the header matches, then parses the original at the
  // same offset. The offset 17 is the length of the CRLF plus "content-length:". The leading CRLF
  // means a header on the request line itself is never found.
  std::string lower = head;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const auto at = lower.find("\r\ncontent-length:");
  return at == std::string::npos ? 0 : std::strtoul(head.c_str() + at + 17, nullptr, 10);
}

}  // namespace

using Clock = std::chrono::steady_clock;

// One connection of the program's and the relay's own to the server.
struct PrintRelay::Pair {
  // Each side is -1 once closed; Run erases the pair when both are.
  int program = -1, server = -1;
  std::string pending;        // what the program sent that has not been passed on yet
  std::size_t bodyLeft = 0;   // bytes of its body still to come
  std::size_t bodyLength = 0;
  std::optional<Fault> partWay;  // a fault once half the body has gone through
  bool inBody = false;
  // The request's number, counted from 1 across all connections, which faults name.
  int request = 0;
  bool headSeen = false;  // the request of the head in `pending` is counted, its fault looked up
  bool operationSeen = false;  // the request's operation is known, and whether it is held
  Clock::time_point resumeAt{};  // what is pending goes on no sooner
  std::string bodyStart;      // its first bytes, which name the operation
  bool stalled = false;       // nothing more passes, either way
  bool holding = false;       // the server's answers wait for Release, or for releaseAt
  std::optional<Clock::time_point> releaseAt;
  bool trickling = false;     // they go on a byte at a time
  Clock::time_point lastTrickle;
  std::string held;
  bool programGone = false;   // what the server says is dropped
  // HandOnLater: the rest of the request, for the server once the program's side is closed.
  std::optional<std::chrono::milliseconds> handOnAfter;
  std::string later;
  std::optional<Clock::time_point> laterAt;
  // LimitRate: the bytes the program may still send now (refilled at the rate, a piece at most).
  double allowance = 0;
  Clock::time_point refilled = Clock::now();
};

// The old CUPS_SERVER value is kept so the destructor can restore it. If listening or the wake
// pipe fails, problem_ is set and the variable and thread are left untouched.
PrintRelay::PrintRelay(const std::string& serverSocket) {
  const char* server = std::getenv("CUPS_SERVER");
  hadServer_ = server != nullptr;
  savedServer_ = server ? server : "";
  std::string address;
  listener_ = ListenOnLoopback(address);
  if (listener_ < 0 || ::pipe2(wake_, O_CLOEXEC) != 0) {
    problem_ = std::string("the relay cannot listen: ") + std::strerror(errno);
    return;
  }
  setenv("CUPS_SERVER", address.c_str(), 1);
  serverSocket_ = serverSocket;
  thread_ = std::thread([this] { Run(); });
}

// The zero byte makes Run break out of its loop. Joining before the descriptors are closed keeps
// the thread from polling a closed one.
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

// A fault may be struck before its request arrives; FaultAt removes it when it fires, so it acts
// once.
void PrintRelay::Strike(const Fault& fault) {
  const std::lock_guard<std::mutex> hold(lock_);
  faults_.push_back(fault);
}

// released_ is never cleared here, so every later wake, LimitRate's included, also lets held
// answers through.
void PrintRelay::Release() {
  {
    const std::lock_guard<std::mutex> hold(lock_);
    released_ = true;
  }
  Wake();
}

// Does not wake Run; only request heads that complete after this call are affected.
void PrintRelay::Outage(bool on) {
  const std::lock_guard<std::mutex> hold(lock_);
  outage_ = on;
}

// A rate of 0 lifts the limit. The wake makes Run rebuild its poll set with the new allowances.
void PrintRelay::LimitRate(std::size_t bytesPerSecond) {
  {
    const std::lock_guard<std::mutex> hold(lock_);
    rate_ = bytesPerSecond;
  }
  Wake();
}

// The operation is read from bytes 2 and 3 of the request body, and the delay runs from when those
// bytes arrive.
void PrintRelay::HoldOperation(int operation, std::chrono::milliseconds delay) {
  const std::lock_guard<std::mutex> hold(lock_);
  held_[operation] = delay;
}

void PrintRelay::Wake() {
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

// The caller holds lock_. When two struck faults match, the first one struck is taken.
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

// Data is appended to pending first, so calls with no data only push on what is already buffered.
// The loop goes on while whole requests remain, which lets requests sent back to back pass one
// after another.
void PrintRelay::FromProgram(Pair& pair, const char* data, std::size_t size) {
  if (size > 0) pair.pending.append(data, size);
  const Clock::time_point now = Clock::now();
  while (!pair.stalled && pair.program >= 0) {
    if (!pair.inBody) {
      const auto end = pair.pending.find("\r\n\r\n");
      if (end == std::string::npos) return;
      // headSeen keeps a head held by a delay from being counted and looked up again when Run
      // comes back for it.
      if (!pair.headSeen) {
        pair.headSeen = true;
        std::optional<Fault> fault;
        {
          const std::lock_guard<std::mutex> hold(lock_);
          pair.request = ++requests_;
          fault = FaultAt(pair.request, Moment::InsteadOfGoAhead);
          if (!fault && outage_)
            fault = Fault{pair.request, Moment::InsteadOfGoAhead, Act::Stall, {}, {}};
        }
        if (fault && fault->act == Act::Delay) {
          pair.resumeAt = now + fault->delay;
        } else if (fault) {  // the server never hears of the request
          if (fault->act == Act::Say) {
            SendAll(pair.program, fault->words.constData(),
                    static_cast<std::size_t>(fault->words.size()));
            ::shutdown(pair.program, SHUT_WR);
          }
          if (fault->act == Act::Close || fault->act == Act::Reset)
            Drop(pair, fault->act == Act::Reset);
          else
            pair.stalled = true;  // what the program sends from now on is dropped
          return;
        }
      }
      // Run polls again at resumeAt and calls back with no data.
      if (now < pair.resumeAt) return;  // the relay's loop comes back for it
      pair.headSeen = false;
      pair.operationSeen = false;
      const std::string head = pair.pending.substr(0, end + 4);
      pair.pending.erase(0, end + 4);
      SendAll(pair.server, head.data(), head.size());
      pair.bodyLeft = pair.bodyLength = ContentLength(head);
      pair.bodyStart.clear();
      pair.inBody = true;
      {
        const std::lock_guard<std::mutex> hold(lock_);
        pair.partWay = FaultAt(pair.request, Moment::PartWay);
      }
    }
    // A request of an operation held up waits, from the moment its operation shows.
    if (!pair.operationSeen) {
      // Waits for four body bytes, or for the whole body when it is shorter. A two-byte body, for
      // example, needs only two, and then no operation is looked up.
      if (pair.pending.size() < std::min<std::size_t>(4, pair.bodyLeft)) return;
      pair.operationSeen = true;
      if (pair.pending.size() >= 4) {
        const auto byte = [&](std::size_t i) {
          return static_cast<unsigned char>(pair.pending[i]);
        };
        const std::lock_guard<std::mutex> hold(lock_);
        const auto held = held_.find(byte(2) << 8 | byte(3));
        if (held != held_.end()) pair.resumeAt = now + held->second;
      }
    }
    if (now < pair.resumeAt) return;
    std::size_t n = std::min(pair.pending.size(), pair.bodyLeft);
    const std::size_t half = pair.bodyLength / 2;
    const std::size_t passed = pair.bodyLength - pair.bodyLeft;
    // Cuts the body at half its length. With 1000 bytes, 300 already passed and 400 pending, 700
    // reaches 500, so only 200 go on.
    const bool cutHere = pair.partWay && passed + n >= half;
    if (cutHere) n = half - passed;
    if (pair.handOnAfter)
      pair.later.append(pair.pending, 0, n);
    else
      SendAll(pair.server, pair.pending.data(), n);
    if (pair.bodyStart.size() < 4)
      pair.bodyStart.append(pair.pending, 0, std::min<std::size_t>(n, 4 - pair.bodyStart.size()));
    pair.pending.erase(0, n);
    pair.bodyLeft -= n;
    if (cutHere) {  // the server has half the request, and never gets the rest
      const Fault fault = *pair.partWay;
      pair.partWay.reset();
      // From here the rest of the body is kept in later instead of sent, and the loop carries on
      // to take it all.
      if (fault.act == Act::HandOnLater) {  // ... but later, from the relay alone
        pair.handOnAfter = fault.delay;
        continue;
      }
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
      // 0 stands for a body too short to name its operation.
      operations_.push_back(pair.bodyStart.size() >= 4 ? byte(2) << 8 | byte(3) : 0);
      fault = FaultAt(pair.request, Moment::AfterRequest);
    }
    if (pair.handOnAfter) {  // the program has sent it all: its side goes, the rest follows later
      Drop(pair, false);
      pair.laterAt = now + *pair.handOnAfter;
      return;
    }
    if (!fault) continue;
    // These acts leave the connection open and hold back the server's answers in Run instead of
    // closing anything.
    if (fault->act == Act::Stall || fault->act == Act::Trickle || fault->act == Act::Delay) {
      pair.holding = true;
      pair.trickling = fault->act == Act::Trickle;
      if (fault->act == Act::Delay) pair.releaseAt = now + fault->delay;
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
  // kTrickle paces held answers to one byte per interval; kRateTurn is how soon a rate-limited
  // connection is looked at again.
  constexpr std::chrono::milliseconds kTrickle{250};
  constexpr std::chrono::milliseconds kRateTurn{10};
  for (;;) {
    std::size_t rate = 0;
    {
      const std::lock_guard<std::mutex> hold(lock_);
      rate = rate_;
    }
    Clock::time_point now = Clock::now();
    // Refills each connection's allowance; one that has none is not read until it has.
    for (auto& pair : pairs) {
      if (rate == 0) continue;
      const double seconds = std::chrono::duration<double>(now - pair->refilled).count();
      // Capped at the buffer size. At 100 bytes a second, a quarter second adds 25 bytes.
      pair->allowance = std::min<double>(sizeof buffer, pair->allowance + seconds * rate);
      pair->refilled = now;
    }
    // The layout is fixed: the listener, the wake pipe, then each pair's program and server at 2 +
    // 2i and 3 + 2i. Pairs are therefore erased and added only after the loop that reads revents.
    // Closed sides stay in the set as -1, which poll ignores.
    std::vector<pollfd> fds{{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    std::optional<Clock::time_point> next;
    const auto wakeAt = [&next](Clock::time_point at) { next = next ? std::min(*next, at) : at; };
    for (const auto& pair : pairs) {
      const bool mayRead = pair->program >= 0 && (rate == 0 || pair->allowance >= 1);
      if (pair->program >= 0 && !mayRead) wakeAt(now + kRateTurn);
      fds.push_back({pair->program, static_cast<short>(mayRead ? POLLIN : 0), 0});
      fds.push_back({pair->server, static_cast<short>(pair->server >= 0 ? POLLIN : 0), 0});
      if (pair->program >= 0 && pair->resumeAt > now && !pair->pending.empty())
        wakeAt(pair->resumeAt);
      if (pair->holding && pair->releaseAt) wakeAt(*pair->releaseAt);
      if (pair->laterAt && !pair->later.empty()) wakeAt(*pair->laterAt);
      if (pair->trickling && pair->program >= 0 && !pair->held.empty())
        wakeAt(pair->lastTrickle + kTrickle);
    }
    int timeout = -1;
    if (next) {
      // Rounds up so poll does not return just before a deadline and spin.
      timeout = static_cast<int>(std::max<long long>(
          0, std::chrono::ceil<std::chrono::milliseconds>(*next - now).count()));
    }
    if (::poll(fds.data(), fds.size(), timeout) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents) {
      char wake = 0;
      // Only one wake byte is read per turn; any left over make the next poll return at once.
      if (::read(wake_[0], &wake, 1) == 1 && wake == 0) break;
      const std::lock_guard<std::mutex> hold(lock_);
      if (released_) {
        for (auto& pair : pairs) {
          pair->holding = pair->trickling = false;
          pair->releaseAt.reset();
          if (pair->program >= 0 && !pair->held.empty())
            SendAll(pair->program, pair->held.data(), pair->held.size());
          pair->held.clear();
        }
      }
    }
    now = Clock::now();
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      Pair& pair = *pairs[i];
      const pollfd& program = fds[2 + 2 * i];
      const pollfd& server = fds[3 + 2 * i];
      if (pair.program >= 0 && program.revents) {
        std::size_t most = sizeof buffer;
        // The allowance is floored, with at least one byte read so a wakened connection can go on.
        if (rate != 0) most = std::max<std::size_t>(1, static_cast<std::size_t>(pair.allowance));
        const ssize_t n = ::recv(pair.program, buffer, most, 0);
        if (n <= 0) {
          Drop(pair, false);
        } else {
          if (rate != 0) pair.allowance -= static_cast<double>(n);
          // A stalled pair still has its bytes read, but they are thrown away.
          if (!pair.stalled) FromProgram(pair, buffer, static_cast<std::size_t>(n));
        }
      } else if (pair.program >= 0 && !pair.pending.empty() && now >= pair.resumeAt &&
                 !pair.stalled) {
        FromProgram(pair, nullptr, 0);  // a request held back goes on
      }
      if (pair.server >= 0 && server.revents) {
        const ssize_t n = ::recv(pair.server, buffer, sizeof buffer, 0);
        if (n <= 0) {
          ::close(pair.server);
          pair.server = -1;
          // A holding pair keeps the program's side open until its held answers are sent.
          if (!pair.holding && !pair.stalled) Drop(pair, false);
        } else if (pair.holding) {
          pair.held.append(buffer, static_cast<std::size_t>(n));
        } else if (!pair.stalled && pair.program >= 0) {
          SendAll(pair.program, buffer, static_cast<std::size_t>(n));
        }
      }
      if (pair.holding && pair.releaseAt && now >= *pair.releaseAt) {  // a delayed answer goes on
        pair.holding = false;
        pair.releaseAt.reset();
        if (pair.program >= 0 && !pair.held.empty())
          SendAll(pair.program, pair.held.data(), pair.held.size());
        pair.held.clear();
        // The server closed while its answer was held, so the program's side closes now that the
        // answer is out.
        if (pair.server < 0) Drop(pair, false);
      }
      // A later part is dropped unsent if the server has already closed.
      if (pair.laterAt && now >= *pair.laterAt && pair.server >= 0 && !pair.later.empty()) {
        SendAll(pair.server, pair.later.data(), pair.later.size());
        pair.later.clear();
      }
    }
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
      // If the server cannot be reached, the program's connection is closed at once.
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

// Starts with the delimiter tag. Each attribute is its value tag, then the name and the value,
// each with a two-byte big-endian length in front.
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

// IPP version 2.0, the status as two big-endian bytes, and request id 1 whatever the request's
// was. The operation-attributes group comes first, then the given groups, then the end tag 0x03,
// all wrapped in an HTTP 200 with its Content-Length.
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

QByteArray JobAnswer(std::optional<int> id, std::optional<int> state,
                     std::optional<int> documents) {
  // Big-endian: 5 becomes 00 00 00 05.
  const auto number = [](int value) {
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>(value >> (24 - 8 * i));
    return bytes;
  };
  std::vector<IppValue> values;
  if (id) values.push_back({0x21, "job-id", number(*id)});
  if (state) values.push_back({0x23, "job-state", number(*state)});
  if (documents) values.push_back({0x21, "number-of-documents", number(*documents)});
  // Status 0 with only the values given; with none given, the job group is its tag alone.
  return IppAnswer(0, "", IppGroup(0x02, values));
}

}  // namespace testing_support
