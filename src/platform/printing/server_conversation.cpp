#include "platform/printing/server_conversation.h"

#include <fcntl.h>
#include <linux/sockios.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace vb::print_server {

namespace {

// Long enough for a busy server on the network, short enough that a silent one never holds the
// program long (a request waits once more for the server's go-ahead, up to a second).
constexpr std::chrono::milliseconds kPatience{3000};
std::atomic<long long> gPatienceMs{kPatience.count()};

std::mutex gStepHookLock;
std::function<void(Step)> gStepHook;

}  // namespace

// A duplicate of a connection's socket, shut down by the watchdog once its wait has run out or its
// caller has stopped going: every call of the client library on the connection then returns at
// once, also one reading an answer that trickles in, which the library's own timeout, measured
// between bytes, never ends. The duplicate is the watch's own, so its number is never another
// file's while it is watched. While a connection is being made there is no socket yet: the
// watchdog raises `cancel` instead, which the client library looks at as it waits.
struct Watch {
  int fd = -1;
  int cancel = 0;
  Clock::time_point until;
  Going going;
  std::atomic<bool> cut{false};
};

namespace {

class Watchdog {
 public:
  static Watchdog& Get() {
    static auto* dog = new Watchdog;  // never destroyed: a call left to finish may outlive main()
    return *dog;
  }
  void Add(const std::shared_ptr<Watch>& watch) {
    const std::lock_guard<std::mutex> hold(lock_);
    watches_.push_back(watch);
    if (!running_) {
      running_ = true;
      std::thread([this] { Run(); }).detach();
    }
    changed_.notify_one();
  }
  void Remove(const std::shared_ptr<Watch>& watch) {
    const std::lock_guard<std::mutex> hold(lock_);
    std::erase(watches_, watch);
  }

 private:
  void Run() {
    // Often enough that a user who gives up, or a program that ends, does not wait on the server.
    constexpr std::chrono::milliseconds kTurn{20};
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
      if (watches_.empty()) {
        changed_.wait(hold);
        continue;
      }
      const Clock::time_point now = Clock::now();
      for (const auto& watch : watches_) {
        if (!watch->cut && (now >= watch->until || !watch->going())) {
          // Marked before it is shut: a reader that finds the socket shut then always knows the
          // wait ran out, and never takes it for a server that closed the connection.
          watch->cut = true;
          if (watch->fd >= 0) ::shutdown(watch->fd, SHUT_RDWR);
          std::atomic_ref<int>(watch->cancel).store(1);
        }
      }
      changed_.wait_for(hold, kTurn);
    }
  }

  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<std::shared_ptr<Watch>> watches_;
  bool running_ = false;
};

// The program asks no one for a password: a server that wants one for printing is refused it,
// never left waiting for an answer from a terminal nobody looks at.
const char* NoPassword(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

}  // namespace

Connection::Connection(Going going, std::optional<std::chrono::milliseconds> patience)
    : going_(std::move(going)), patience_(patience) {
  Connect();
}

Connection::~Connection() {
  if (http_) httpClose(http_);
}

void Connection::SetPatience(std::chrono::milliseconds patience) {
  patience_ = patience;
  if (http_) httpSetTimeout(http_, patience.count() / 1000.0, &Connection::OnSilence, this);
}

bool Connection::Silent() const {
  return silent_ || cut_ || (watch_ && watch_->cut) || (http_ && httpError(http_) == ETIMEDOUT);
}

namespace {

// Whether the server has let the connection go: closed it, reset it, or sent what no request
// asked for (which no request may follow either). A connection that shows nothing is taken as
// open; one the server closes a moment later is met by the request's wait for its go-ahead.
bool LetGo(http_t* http) {
  const int fd = httpGetFd(http);
  if (fd < 0) return true;
  pollfd look{fd, POLLIN | POLLRDHUP, 0};
  return httpGetReady(http) || ::poll(&look, 1, 0) != 0;
}

// What a connect that failed at once met, tried again here (the client library keeps no reason):
// a socket of a local server says why at once; a server on the network that refused it has
// nothing listening.
int WhyConnectFailed() {
  const std::string server = cupsServer();
  if (!server.starts_with('/')) return ECONNREFUSED;
  sockaddr_un address{};
  if (server.size() >= sizeof address.sun_path) return ENAMETOOLONG;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, server.c_str(), server.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return errno;
  const int failed = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0;
  const int why = failed ? errno : 0;
  ::close(fd);
  return why;
}

}  // namespace

bool Connection::Renew(bool anew) {
  if (!http_ || Silent()) return false;
  const int status = httpGetStatus(http_);
  if (!anew && !closing_ && httpGetFd(http_) >= 0 && status != HTTP_STATUS_ERROR &&
      status < HTTP_STATUS_BAD_REQUEST && !LetGo(http_))
    return true;
  const char* auth = httpGetAuthString(http_);
  const std::string authorization = auth ? auth : "";
  httpClose(http_);
  http_ = nullptr;
  Connect();
  if (http_ && !authorization.empty()) httpSetAuthString(http_, authorization.c_str(), nullptr);
  return http_ != nullptr;
}

void Connection::Answered(bool whole) {
  ++answers_;
  const char* said = http_ ? httpGetField(http_, HTTP_FIELD_CONNECTION) : nullptr;
  const std::string connection = said ? said : "";
  const auto says = [&connection](const char* word) {
    return strcasestr(connection.c_str(), word) != nullptr;
  };
  // An HTTP/1.0 server keeps a connection open only where it says so.
  const bool older = http_ && httpGetVersion(http_) < HTTP_VERSION_1_1;
  closing_ = !whole || says("close") || (older && !says("keep-alive"));
}

std::string Connection::WhyNotConnected() const {
  const std::string at = ServerAddress();
  switch (notConnected_) {
    case EAGAIN:
      return "the print server at " + at +
             " takes no more connections (its queue of connections is full)";
    case ENOENT:
    case ECONNREFUSED:
      return "no print server is running at " + at;
    case 0:  // it took the connection tried again: it could not take the one before
      return "the print server at " + at + " did not take the connection";
    default:
      return "the print server at " + at + " could not be reached (" +
             std::strerror(notConnected_) + ")";
  }
}

void Connection::SetGoing(Going going) { going_ = std::move(going); }

void Connection::Connect() {
  cupsSetPasswordCB2(NoPassword, nullptr);  // for this thread
  if (!going_()) {
    silent_ = true;
    return;
  }
  // A server that does not take the connection within the patience is silent, however long a
  // question on it may wait for its answer, and one its caller stops waiting for is given up.
  const std::chrono::milliseconds connecting = Patience();
  const auto start = Clock::now();
  auto watch = std::make_shared<Watch>();
  watch->until = Clock::time_point::max();
  watch->going = going_;
  Watchdog::Get().Add(watch);
  http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                       static_cast<int>(connecting.count()), &watch->cancel);
  Watchdog::Get().Remove(watch);
  answers_ = 0;
  closing_ = false;
  if (http_) {
    httpSetTimeout(http_, patience().count() / 1000.0, &Connection::OnSilence, this);
  } else {
    silent_ = watch->cut || Clock::now() - start >= connecting;
    if (!silent_) notConnected_ = WhyConnectFailed();
  }
}

int Connection::OnSilence(http_t*, void* self) {
  static_cast<Connection*>(self)->silent_ = true;
  return 0;  // give up the request
}

Bound::Bound(Connection& server, std::optional<std::chrono::milliseconds> patience)
    : server_(server), previous_(server.watch_) {
  const int fd = server.http_ ? httpGetFd(server.http_) : -1;
  if (fd < 0) return;
  auto watch = std::make_shared<Watch>();
  watch->fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (watch->fd < 0) return;
  watch->until = patience ? Clock::now() + *patience : Clock::time_point::max();
  watch->going = server.going_;
  server.watch_ = watch;
  Watchdog::Get().Add(watch);
}

Bound::~Bound() {
  const std::shared_ptr<Watch> watch = std::exchange(server_.watch_, previous_);
  if (!watch || watch == previous_) return;
  Watchdog::Get().Remove(watch);
  ::close(watch->fd);
  if (watch->cut) server_.cut_ = true;
}

namespace {

// The printer as the server we talk to names it.
std::string PrinterUri(const std::string& name) {
  const char* server = cupsServer();
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr,
                   server[0] == '/' ? "localhost" : server, ippPort(), "/printers/%s",
                   name.c_str());
  return uri;
}

}  // namespace

std::string InPlaceOfAnswer(Ending ending) {
  switch (ending) {
    case Ending::Closed:
      return "the print server closed the connection";
    case Ending::Unreadable:
      return "the print server's answer could not be read";
    default:
      return "";
  }
}

Ending FailureOf(const Connection& server) {
  if (server.Silent()) return Ending::Silent;
  if (!server.get()) return Ending::Closed;
  switch (httpError(server.get())) {
    case EPIPE:
    case ECONNRESET:
    case ECONNABORTED:
    case ENOTCONN:
    case ESHUTDOWN:
      return Ending::Closed;
    default:
      return Ending::Unreadable;
  }
}

int Answer::Status() const { return ipp ? StatusOf(ipp.get()) : IPP_STATUS_ERROR_INTERNAL; }

bool Answer::Took() const { return ending == Ending::Answered && ipp && Succeeded(Status()); }

bool Answer::NotFound() const {
  return ending == Ending::Answered &&
         (ipp ? Status() == IPP_STATUS_ERROR_NOT_FOUND : http == HTTP_STATUS_NOT_FOUND);
}

// The words of an HTTP status that turned a request away: the client library's name for it, or,
// for one it has no name for, its number. A redirect (which the library does not follow, and
// names, where it does, as if it were an answer: "Found") is said in plain words.
std::string HttpWords(int status) {
  const std::string number = "HTTP status " + std::to_string(status);
  if (status >= 300 && status < 400)
    return "the print server redirected the request (" + number + ").";
  constexpr int kNamed = 0x7ff;
  constexpr int kNoName = 299;  // a status no server sends: the library's word for one it lacks
  std::string words = number;
  if (status >= 100 && status <= kNamed) {
    const std::string name = httpStatus(static_cast<http_status_t>(status));
    if (!name.empty() && name != httpStatus(static_cast<http_status_t>(kNoName))) words = name;
  }
  if (words.back() != '.') words += '.';
  return words;
}

std::string Words(const Answer& answer) {
  if (answer.ipp) return StatusWords(answer.ipp.get());
  return HttpWords(answer.http);
}

std::string WhyTurnedAway(const Answer& answer) {
  if (answer.ending != Ending::Answered) return InPlaceOfAnswer(answer.ending) + ".";
  if (answer.NotFound())
    return "the print server at " + ServerAddress() + " has no printer of that name.";
  return Words(answer);
}

// The body of an answer, read whole or not at all.
ssize_t ReadFromServer(void* http, ipp_uchar_t* buffer, size_t bytes) {
  size_t done = 0;
  while (done < bytes) {
    const ssize_t n =
        httpRead2(static_cast<http_t*>(http), reinterpret_cast<char*>(buffer) + done, bytes - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

// The rest of an answer whose HTTP status has been read.
Answer ReadBody(Connection& server, int status) {
  Answer answer;
  http_t* http = server.get();
  if (status == HTTP_STATUS_ERROR) {
    answer.ending = FailureOf(server);
    return answer;
  }
  answer.http = status;
  if (status != HTTP_STATUS_OK) {
    httpFlush(http);
    server.Answered(true);
    answer.ending = Ending::Answered;
    return answer;
  }
  Ipp ipp = ReadMessage(ReadFromServer, http);
  if (!ipp) {
    server.Answered(false);
    answer.ending = FailureOf(server);
    return answer;
  }
  // What follows the answer is no answer, and no request follows it on this connection.
  const bool whole = httpGetState(http) == HTTP_STATE_WAITING;
  if (!whole) httpFlush(http);
  server.Answered(whole);
  answer.ending = Ending::Answered;
  answer.ipp = std::move(ipp);
  return answer;
}

Answer ReadAnswer(Connection& server) {
  Answer answer;
  if (!server.get() || server.Silent()) return answer;
  http_t* http = server.get();
  const Bound bound(server, server.patience());
  // On a connection with no request outstanding the library says "continue" for ever.
  if (httpGetState(http) == HTTP_STATE_WAITING) {
    answer.ending = Ending::Unreadable;
    return answer;
  }
  if (!httpWait(http, static_cast<int>(server.patience().count()))) return answer;
  int status = HTTP_STATUS_CONTINUE;
  while (status == HTTP_STATUS_CONTINUE) {
    status = httpUpdate(http);
    // An interim answer is followed by the answer, unless the connection has come to rest.
    if (status == HTTP_STATUS_CONTINUE &&
        (httpGetState(http) == HTTP_STATE_WAITING || server.Silent()))
      status = HTTP_STATUS_ERROR;
  }
  return ReadBody(server, status);
}

NoBrokenPipeSignal::NoBrokenPipeSignal() {
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, &saved_);
}

NoBrokenPipeSignal::~NoBrokenPipeSignal() {
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  const timespec now{};
  while (sigtimedwait(&pipe, nullptr, &now) > 0) {
  }
  pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
}

void RunStepHook(Step step) {
  std::function<void(Step)> hook;
  {
    const std::lock_guard<std::mutex> hold(gStepHookLock);
    hook = gStepHook;
  }
  if (hook) hook(step);
}

namespace {

// Sends the head of a request of `length` bytes and waits for the server's first word on it: its
// go-ahead, an answer in its place, or, as HTTP_STATUS_ERROR, what came instead (`ending`).
int AskToGoAhead(Connection& server, const std::string& resource, std::size_t length,
                 bool encrypt, Ending* ending) {
  http_t* http = server.get();
  *ending = Ending::Silent;
  if (encrypt && httpEncryption(http, HTTP_ENCRYPTION_REQUIRED) != 0) {
    *ending = FailureOf(server);
    return HTTP_STATUS_ERROR;
  }
  httpClearFields(http);
  httpSetExpect(http, HTTP_STATUS_CONTINUE);
  httpSetField(http, HTTP_FIELD_CONTENT_TYPE, "application/ipp");
  httpSetField(http, HTTP_FIELD_AUTHORIZATION, httpGetAuthString(http));
  httpSetLength(http, length);
  if (httpPost(http, resource.c_str()) != 0) {
    *ending = FailureOf(server);
    return HTTP_STATUS_ERROR;
  }
  if (!httpWait(http, static_cast<int>(server.patience().count()))) return HTTP_STATUS_ERROR;
  const int status = httpUpdate(http);
  if (status == HTTP_STATUS_ERROR) *ending = FailureOf(server);
  return status;
}

// The request itself, once the server has said to go ahead; flushed where nothing follows it.
Ending WriteRequest(Connection& server, ipp_t* request, bool flush) {
  http_t* http = server.get();
  ippSetState(request, IPP_STATE_IDLE);
  for (ipp_state_t state = IPP_STATE_IDLE; state != IPP_STATE_DATA;) {
    state = ippWrite(http, request);
    if (state == IPP_STATE_ERROR) return FailureOf(server);
  }
  if (flush && httpFlushWrite(http) < 0) return FailureOf(server);
  return Ending::Answered;
}

}  // namespace

GoAhead SendOnGoAhead(Connection& server, ipp_t* request, const std::string& resource,
                      std::size_t extra, const std::function<bool()>& mayGo) {
  GoAhead result;
  bool encrypt = false, anew = false, again = false, authenticated = false;
  for (;;) {
    if (!server.Renew(anew)) {
      result.answer.ending = FailureOf(server);
      return result;
    }
    const bool reused = server.Reused();
    const Bound bound(server, server.patience());
    Ending ending = Ending::Silent;
    const int status = AskToGoAhead(server, resource, ippLength(request) + extra, encrypt, &ending);
    if (status == HTTP_STATUS_ERROR) {
      // A server may close a connection that carried an answer at the very moment a request goes
      // on it: nothing of the request has reached it before its go-ahead, and the request goes
      // once more, on a new connection.
      if (ending == Ending::Closed && reused && !again) {
        again = anew = true;
        continue;
      }
      result.answer.ending = ending;
      return result;
    }
    if (status == HTTP_STATUS_CONTINUE) {
      if (mayGo && !mayGo()) {
        result.state = GoAheadState::Withheld;
        return result;
      }
      result.answer.ending = WriteRequest(server, request, extra == 0);
      if (result.answer.ending == Ending::Answered) result.state = GoAheadState::Given;
      return result;
    }
    if (status == HTTP_STATUS_UPGRADE_REQUIRED && !encrypt) {  // a server that wants TLS
      httpFlush(server.get());
      encrypt = true;
      continue;
    }
    if (status != HTTP_STATUS_UNAUTHORIZED) {
      result.answer = ReadBody(server, status);
      // A server that says yes before it has the request has not read it.
      if (result.answer.Took()) {
        result.answer.ipp.reset();
        result.answer.ending = Ending::Unreadable;
      }
      return result;
    }
    httpFlush(server.get());
    if (authenticated || cupsDoAuthentication(server.get(), "POST", resource.c_str()) != 0) {
      result.answer.ending = Ending::Answered;
      result.answer.http = status;
      return result;
    }
    authenticated = true;
  }
}

Answer Exchange(Connection& server, ipp_t* request, const std::string& resource) {
  GoAhead sent = SendOnGoAhead(server, request, resource, 0, nullptr);
  ippDelete(request);
  if (sent.state != GoAheadState::Given) return std::move(sent.answer);
  return ReadAnswer(server);
}

ipp_t* PrinterRequest(ipp_op_t operation, const std::string& printer) {
  ipp_t* request = ippNewRequest(operation);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
               PrinterUri(printer).c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  return request;
}

bool WriteDocument(Connection& server, const std::string& document,
                   const std::function<void()>& took) {
  const Bound bound(server, std::nullopt);
  // Pieces small enough that the server taking each one shows it is still reading.
  constexpr std::size_t kPiece = 64 * 1024;
  for (std::size_t at = 0; at < document.size(); at += kPiece) {
    const std::size_t piece = std::min(kPiece, document.size() - at);
    if (httpWrite2(server.get(), document.data() + at, piece) != static_cast<ssize_t>(piece))
      return false;
    if (took) took();
  }
  return httpFlushWrite(server.get()) >= 0;
}

namespace {

// What the connection holds for the server that it has not taken yet; -1 when it cannot be said.
long long NotYetTaken(int fd) {
  int queued = 0;
  return fd >= 0 && ::ioctl(fd, SIOCOUTQ, &queued) == 0 ? queued : -1;
}

}  // namespace

bool AwaitAnswer(Connection& server, const Going& going, const std::function<void()>& took) {
  // Looked at this often: what the server takes shows within it.
  constexpr int kLookMs = 100;
  if (!server.get()) return false;
  long long queued = NotYetTaken(httpGetFd(server.get()));
  while (going()) {
    if (httpWait(server.get(), kLookMs)) return true;
    const long long now = NotYetTaken(httpGetFd(server.get()));
    if (now >= 0 && now < queued && took) took();
    queued = now;
  }
  return false;
}

std::string ServerAddress() {
  const std::string server = cupsServer();
  return server.starts_with('/') ? server : server + ":" + std::to_string(ippPort());
}

std::chrono::milliseconds Patience() { return std::chrono::milliseconds(gPatienceMs.load()); }

void SetPatienceForTesting(std::optional<std::chrono::milliseconds> patience) {
  gPatienceMs = (patience ? *patience : kPatience).count();
}

void SetStepHookForTesting(std::function<void(Step)> hook) {
  const std::lock_guard<std::mutex> hold(gStepHookLock);
  gStepHook = std::move(hook);
}

}  // namespace vb::print_server
