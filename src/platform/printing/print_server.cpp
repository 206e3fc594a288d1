#include "platform/printing/print_server.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include "platform/printing/print_answers.h"

namespace vb::print_server {

namespace {

using Clock = std::chrono::steady_clock;
// Whether a call may go on waiting on the server.
using Going = std::function<bool()>;

// Long enough for a busy server on the network, short enough that a silent one never holds the
// program long (a request waits once more for the server's go-ahead, up to a second).
constexpr std::chrono::milliseconds kPatience{3000};
std::atomic<long long> gPatienceMs{kPatience.count()};

// The server as a person would look it up: a socket's path, or host:port.
std::string ServerAddress() {
  const std::string server = cupsServer();
  return server.starts_with('/') ? server : server + ":" + std::to_string(ippPort());
}

// Without a socket of a local server and without a server named in the settings, the library
// falls back to "localhost": nothing is set up to print with.
bool ServerSetUp() {
  return std::getenv("CUPS_SERVER") != nullptr || std::strcmp(cupsServer(), "localhost") != 0;
}

std::string WithoutInstance(const std::string& name) { return name.substr(0, name.find('/')); }

// The "Default" line of an options file: the printer it names, or "".
std::string DefaultInOptionsFile(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::string found;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string keyword, name;
    if (words >> keyword >> name && strcasecmp(keyword.c_str(), "Default") == 0)
      found = WithoutInstance(name);
  }
  return found;
}

// The default printer named in the user's or the machine's settings, which the server is not
// asked for: "" when none is named there.
std::string NamedDefault() {
  const char* lpdest = std::getenv("LPDEST");
  if (lpdest && *lpdest) return WithoutInstance(lpdest);
  const char* printer = std::getenv("PRINTER");
  if (printer && *printer && std::strcmp(printer, "lp") != 0) return WithoutInstance(printer);
  if (const char* home = std::getenv("HOME")) {
    if (std::string name = DefaultInOptionsFile(std::string(home) + "/.cups/lpoptions"); !name.empty())
      return name;
  }
  const char* root = std::getenv("CUPS_SERVERROOT");
  return DefaultInOptionsFile(std::string(root ? root : "/etc/cups") + "/lpoptions");
}

// The calls under way that may still make or settle a job, and whether the program is ending.
// Never destroyed: a call left to finish on its own may outlive main().
struct Underway {
  std::mutex lock;
  std::condition_variable changed;
  int count = 0;
  bool ending = false;
  Clock::time_point endDeadline;
  // What was left unsettled when its window passed, tried again at the program's end.
  std::vector<std::function<void()>> left;
};
Underway& Submissions() {
  static auto* underway = new Underway;
  return *underway;
}

bool ProgramEnding() {
  Underway& underway = Submissions();
  const std::lock_guard<std::mutex> hold(underway.lock);
  return underway.ending;
}

bool BeforeTheEnd() {
  Underway& underway = Submissions();
  const std::lock_guard<std::mutex> hold(underway.lock);
  return Clock::now() < underway.endDeadline;
}

// A duplicate of a connection's socket, shut down by the watchdog once its wait has run out or its
// caller has stopped going: every call of the client library on the connection then returns at
// once, also one reading an answer that trickles in, which the library's own timeout, measured
// between bytes, never ends. The duplicate is the watch's own, so its number is never another
// file's while it is watched.
struct Watch {
  int fd = -1;
  Clock::time_point until;
  Going going;
  std::atomic<bool> cut{false};
};

class Watchdog {
 public:
  static Watchdog& Get() {
    static auto* dog = new Watchdog;  // never destroyed, as Underway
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
          ::shutdown(watch->fd, SHUT_RDWR);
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

// One connection to the server. Its caller's `going` ends every wait on it; a Bound ends one
// after the patience too.
class Connection {
 public:
  explicit Connection(Going going) : going_(std::move(going)) { Connect(); }
  ~Connection() {
    if (http_) httpClose(http_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  http_t* get() const { return http_; }
  // The server kept silent past the patience (the connection, or a wait for its answer), or the
  // connection was cut because the wait ran out or its caller stopped going.
  bool Silent() const {
    return silent_ || cut_ || (watch_ && watch_->cut) || (http_ && httpError(http_) == ETIMEDOUT);
  }
  // The client library connects again by itself for the request after an error or a refusal, and
  // waits for that without bounds of ours: the connection is made anew here instead, keeping
  // what the server was told of who is printing.
  bool Renew() {
    if (!http_ || Silent()) return false;
    const int status = httpGetStatus(http_);
    if (httpGetFd(http_) >= 0 && status != HTTP_STATUS_ERROR && status < HTTP_STATUS_BAD_REQUEST)
      return true;
    const char* auth = httpGetAuthString(http_);
    const std::string authorization = auth ? auth : "";
    httpClose(http_);
    http_ = nullptr;
    Connect();
    if (http_ && !authorization.empty()) httpSetAuthString(http_, authorization.c_str(), nullptr);
    return http_ != nullptr;
  }

 private:
  friend class Bound;

  void Connect() {
    cupsSetPasswordCB2(NoPassword, nullptr);  // for this thread
    if (!going_()) {
      silent_ = true;
      return;
    }
    const int patienceMs = static_cast<int>(Patience().count());
    const auto start = Clock::now();
    int cancel = 0;
    http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                         patienceMs, &cancel);
    if (http_) {
      httpSetTimeout(http_, patienceMs / 1000.0, &Connection::OnSilence, this);
    } else {
      silent_ = Clock::now() - start >= std::chrono::milliseconds(patienceMs);
    }
  }
  static int OnSilence(http_t*, void* self) {
    static_cast<Connection*>(self)->silent_ = true;
    return 0;  // give up the request
  }

  Going going_;
  http_t* http_ = nullptr;
  bool silent_ = false;
  bool cut_ = false;
  std::shared_ptr<Watch> watch_;
};

// While it lives, the connection is cut once `patience` has passed (without one, only once its
// caller stops going). Once cut, a connection stays silent.
class Bound {
 public:
  Bound(Connection& server, std::optional<std::chrono::milliseconds> patience)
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
  ~Bound() {
    const std::shared_ptr<Watch> watch = std::exchange(server_.watch_, previous_);
    if (!watch || watch == previous_) return;
    Watchdog::Get().Remove(watch);
    ::close(watch->fd);
    if (watch->cut) server_.cut_ = true;
  }
  Bound(const Bound&) = delete;
  Bound& operator=(const Bound&) = delete;

 private:
  Connection& server_;
  std::shared_ptr<Watch> previous_;
};

// The printer as the server we talk to names it.
std::string PrinterUri(const std::string& name) {
  const char* server = cupsServer();
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr,
                   server[0] == '/' ? "localhost" : server, ippPort(), "/printers/%s", name.c_str());
  return uri;
}

// How an exchange with the server ended.
enum class Ending { Answered, Silent, Closed, Unreadable };

// What came in place of an answer, as the user is told it; empty for silence.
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

// Why a request or its answer failed on `server`, going by what the client library saw.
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

struct Answer {
  Ending ending = Ending::Silent;
  // Answered: the HTTP status, as a number (a server may send any, not only those the library
  // names)
  int http = HTTP_STATUS_ERROR;
  Ipp ipp;  // Answered with HTTP OK: the server's IPP answer

  int Status() const { return ipp ? StatusOf(ipp.get()) : IPP_STATUS_ERROR_INTERNAL; }
  bool Took() const { return ending == Ending::Answered && ipp && Succeeded(Status()); }
  bool NotFound() const {
    return ending == Ending::Answered &&
           (ipp ? Status() == IPP_STATUS_ERROR_NOT_FOUND : http == HTTP_STATUS_NOT_FOUND);
  }
};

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

// What an answer that turned a request away says: its status message, else the name of its
// status, or the words of the HTTP status it came with.
std::string Words(const Answer& answer) {
  if (answer.ipp) return StatusWords(answer.ipp.get());
  return HttpWords(answer.http);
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
    answer.ending = Ending::Answered;
    return answer;
  }
  Ipp ipp = ReadMessage(ReadFromServer, http);
  if (!ipp) {
    answer.ending = FailureOf(server);
    return answer;
  }
  if (httpGetState(http) != HTTP_STATE_WAITING) httpFlush(http);  // what follows is no answer
  answer.ending = Ending::Answered;
  answer.ipp = std::move(ipp);
  return answer;
}

// The server's answer to the request it has been sent whole, waited for within the patience.
Answer ReadAnswer(Connection& server) {
  Answer answer;
  if (!server.get() || server.Silent()) return answer;
  http_t* http = server.get();
  const Bound bound(server, Patience());
  // On a connection with no request outstanding the library says "continue" for ever.
  if (httpGetState(http) == HTTP_STATE_WAITING) {
    answer.ending = Ending::Unreadable;
    return answer;
  }
  if (!httpWait(http, static_cast<int>(Patience().count()))) return answer;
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

// Writing to a server that has closed the connection must fail the write, not end the program.
class NoBrokenPipeSignal {
 public:
  NoBrokenPipeSignal() {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, &saved_);
  }
  ~NoBrokenPipeSignal() {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    const timespec now{};
    while (sigtimedwait(&pipe, nullptr, &now) > 0) {
    }
    pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
  }
  NoBrokenPipeSignal(const NoBrokenPipeSignal&) = delete;
  NoBrokenPipeSignal& operator=(const NoBrokenPipeSignal&) = delete;

 private:
  sigset_t saved_{};
};

std::mutex gStepHookLock;
std::function<void(Step)> gStepHook;

void RunStepHook(Step step) {
  std::function<void(Step)> hook;
  {
    const std::lock_guard<std::mutex> hold(gStepHookLock);
    hook = gStepHook;
  }
  if (hook) hook(step);
}

// Counts a thread that may still make or settle a job, for the program's end to wait on.
class Enrolment {
 public:
  Enrolment() {
    Underway& underway = Submissions();
    const std::lock_guard<std::mutex> hold(underway.lock);
    ++underway.count;
  }
  ~Enrolment() {
    Underway& underway = Submissions();
    const std::lock_guard<std::mutex> hold(underway.lock);
    --underway.count;
    underway.changed.notify_all();
  }
  Enrolment(const Enrolment&) = delete;
  Enrolment& operator=(const Enrolment&) = delete;
};

// Goes on with `task` on a thread of its own, which the program's end waits for.
void InBackground(std::function<void()> task) {
  auto enrolled = std::make_shared<Enrolment>();
  std::thread([task = std::move(task), enrolled] {
    NoBrokenPipeSignal noSignal;
    task();
  }).detach();
}

// A pause between tries at a server, cut short by the program's end; false once it is ending.
bool PauseBeforeTryingAgain() {
  constexpr std::chrono::milliseconds kPause{250};
  Underway& underway = Submissions();
  std::unique_lock<std::mutex> hold(underway.lock);
  return !underway.changed.wait_for(hold, kPause, [&] { return underway.ending; });
}

enum class GoAheadState { Given, Withheld, Refused };
struct GoAhead {
  GoAheadState state = GoAheadState::Refused;
  Answer answer;  // Refused: the server's answer, or what came in its place
};

// Sends the head of a request whose content is `request` and `extra` bytes more, and then the
// request, but only once the server has said to go ahead (HTTP's 100 Continue): a stopped server
// keeps what it was sent and acts on it when it runs again, long after the user was told it did
// not answer, and a head alone it cannot act on. Withheld: `mayGo` said no once the go-ahead came,
// and nothing followed the head. A server that asks who is printing, or for encryption, gets it,
// as the client library gives it, and is asked again; an answer in place of the go-ahead is read,
// for its words.
GoAhead SendOnGoAhead(Connection& server, ipp_t* request, const std::string& resource,
                      std::size_t extra, const std::function<bool()>& mayGo) {
  const int patienceMs = static_cast<int>(Patience().count());
  GoAhead result;
  bool encrypt = false;
  for (int attempt = 0;; ++attempt) {
    if (!server.Renew()) {
      result.answer.ending = FailureOf(server);
      return result;
    }
    const Bound bound(server, Patience());
    http_t* http = server.get();
    if (encrypt && httpEncryption(http, HTTP_ENCRYPTION_REQUIRED) != 0) {
      result.answer.ending = FailureOf(server);
      return result;
    }
    httpClearFields(http);
    httpSetExpect(http, HTTP_STATUS_CONTINUE);
    httpSetField(http, HTTP_FIELD_CONTENT_TYPE, "application/ipp");
    httpSetField(http, HTTP_FIELD_AUTHORIZATION, httpGetAuthString(http));
    httpSetLength(http, ippLength(request) + extra);
    if (httpPost(http, resource.c_str()) != 0) {
      result.answer.ending = FailureOf(server);
      return result;
    }
    if (!httpWait(http, patienceMs)) return result;  // silent
    const int status = httpUpdate(http);
    if (status == HTTP_STATUS_CONTINUE) {
      if (mayGo && !mayGo()) {
        result.state = GoAheadState::Withheld;
        return result;
      }
      ippSetState(request, IPP_STATE_IDLE);
      for (ipp_state_t state = IPP_STATE_IDLE; state != IPP_STATE_DATA;) {
        state = ippWrite(http, request);
        if (state == IPP_STATE_ERROR) {
          result.answer.ending = FailureOf(server);
          return result;
        }
      }
      if (extra == 0 && httpFlushWrite(http) < 0) {
        result.answer.ending = FailureOf(server);
        return result;
      }
      result.state = GoAheadState::Given;
      return result;
    }
    if (status == HTTP_STATUS_UPGRADE_REQUIRED && attempt == 0) {  // a server that wants TLS
      httpFlush(http);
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
    httpFlush(http);
    if (attempt > 0 || cupsDoAuthentication(http, "POST", resource.c_str()) != 0) {
      result.answer.ending = Ending::Answered;
      result.answer.http = status;
      return result;
    }
  }
}

// A request without a document, and its answer.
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

// One try at cancelling a job that is not to print, on a connection of its own: true once the
// server has said that it cancelled it, or that there is nothing left to cancel. The request is
// written whole without waiting for the server's go-ahead, so a server that has gone silent still
// acts on it when it runs again.
bool TryCancel(const std::string& printer, int job, const Going& going) {
  Connection server(going);
  if (!server.Renew()) return false;
  ipp_t* request = PrinterRequest(IPP_OP_CANCEL_JOB, printer);
  ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
  bool written = false;
  {
    const Bound bound(server, Patience());
    http_t* http = server.get();
    httpClearFields(http);
    httpSetField(http, HTTP_FIELD_CONTENT_TYPE, "application/ipp");
    httpSetLength(http, ippLength(request));
    written = httpPost(http, "/jobs/") == 0;
    for (ipp_state_t state = IPP_STATE_IDLE; written && state != IPP_STATE_DATA;) {
      state = ippWrite(http, request);
      written = state != IPP_STATE_ERROR;
    }
    written = written && httpFlushWrite(http) >= 0;
  }
  ippDelete(request);
  if (!written) return false;
  const Answer answer = ReadAnswer(server);
  if (answer.Took()) return true;
  return answer.ending == Ending::Answered && answer.ipp &&
         (answer.Status() == IPP_STATUS_ERROR_NOT_FOUND ||
          answer.Status() == IPP_STATUS_ERROR_NOT_POSSIBLE);
}

// The job of `uuid` among the printer's unfinished jobs of this user: its number, 0 when there is
// none; nullopt when the server gave no answer that says.
std::optional<int> JobOfUuid(const std::string& printer, const std::string& uuid,
                             const Going& going) {
  Connection server(going);
  if (!server.get()) return std::nullopt;
  ipp_t* request = PrinterRequest(IPP_OP_GET_JOBS, printer);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "not-completed");
  ippAddBoolean(request, IPP_TAG_OPERATION, "my-jobs", 1);
  static const char* const wanted[] = {"job-id", "job-uuid"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr,
                wanted);
  const Answer answer = Exchange(server, request, "/");
  if (!answer.Took()) return std::nullopt;
  return JobOfUuidIn(answer.ipp.get(), uuid);
}

// What the server says of the job's document, asked on a connection of its own.
JobState JobStateOf(const std::string& printer, int job, const Going& going) {
  Connection server(going);
  if (!server.get()) return JobState::Unknown;
  ipp_t* request = PrinterRequest(IPP_OP_GET_JOB_ATTRIBUTES, printer);
  ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
  static const char* const wanted[] = {"job-state", "job-state-reasons", "number-of-documents"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr,
                wanted);
  const Answer answer = Exchange(server, request, "/");
  // A job the server no longer knows cannot be cancelled, and may have been printed.
  if (answer.ending == Ending::Answered && answer.ipp &&
      answer.Status() == IPP_STATUS_ERROR_NOT_FOUND)
    return JobState::TheServers;
  if (!answer.Took()) return JobState::Unknown;
  return JobStateIn(answer.ipp.get());
}

// A step of settling a job with the server, tried until it says it is done (true). `going` bounds
// its waits; at the program's end it is the last chance.
using Try = std::function<bool(const Going& going, bool atTheEnd)>;

Try Cancel(const std::string& printer, int job) {
  return [printer, job](const Going& going, bool) { return TryCancel(printer, job, going); };
}

// After a cut the job may still be waiting for its document: cancelled once the server says so.
Try CancelIfWaiting(const std::string& printer, int job) {
  auto waits = std::make_shared<bool>(false);
  return [printer, job, waits](const Going& going, bool) {
    if (!*waits) {
      const JobState state = JobStateOf(printer, job, going);
      if (state == JobState::Unknown) return false;
      if (state != JobState::WaitsForDocument) return true;
      *waits = true;
    }
    return TryCancel(printer, job, going);
  };
}

// The server may have made the job without answering: it is looked for by its uuid and cancelled.
// While the server may still make it (it went silent with the whole request), a search that finds
// nothing settles nothing until the program's end.
Try FindAndCancel(const std::string& printer, const std::string& uuid, bool mayStillMake) {
  auto job = std::make_shared<int>(0);
  return [printer, uuid, mayStillMake, job](const Going& going, bool atTheEnd) {
    if (*job == 0) {
      const std::optional<int> found = JobOfUuid(printer, uuid, going);
      if (!found) return false;
      if (*found == 0) return !mayStillMake || atTheEnd;
      *job = *found;
    }
    return TryCancel(printer, *job, going);
  };
}

// The last tries, until the program's end has waited long enough.
void TryAtTheEnd(const Try& step) {
  const Going beforeTheEnd = BeforeTheEnd;
  while (beforeTheEnd()) {
    if (step(beforeTheEnd, true)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

void LeaveForTheEnd(const Try& step) {
  {
    Underway& underway = Submissions();
    const std::lock_guard<std::mutex> hold(underway.lock);
    if (!underway.ending) {
      underway.left.push_back([step] { TryAtTheEnd(step); });
      return;
    }
  }
  TryAtTheEnd(step);
}

// Settles a job on a thread of its own: tried at once, again after a pause while the window lasts,
// and what is still unsettled then once more at the program's end. Always with the server the job
// was made on, whatever the settings say by then (the client library reads them for each thread).
void KeepTrying(Try job, const std::shared_ptr<Handover>& handover) {
  Try step = [job = std::move(job), server = std::string(cupsServer()), port = ippPort()](
                 const Going& going, bool atTheEnd) {
    cupsSetServer(server.c_str());
    ippSetPort(port);
    return job(going, atTheEnd);
  };
  InBackground([step = std::move(step), handover] {
    if (!ProgramEnding()) {
      const Going notEnding = [] { return !ProgramEnding(); };
      do {
        if (step(notEnding, false)) return;
      } while (handover->Going() && PauseBeforeTryingAgain() && handover->Going());
    }
    LeaveForTheEnd(step);
  });
}

}  // namespace

std::chrono::milliseconds Patience() { return std::chrono::milliseconds(gPatienceMs.load()); }

void SetPatienceForTesting(std::optional<std::chrono::milliseconds> patience) {
  gPatienceMs = (patience ? *patience : kPatience).count();
}

// Each wait on the server ends after the patience (a request waits up to twice: for the go-ahead,
// then for the answer), and handing a document over waits up to six times (connecting, the job's
// go-ahead and answer, the document's go-ahead and answer, a cancellation's connection); this
// bounds what they cannot, such as a server name the network takes long to resolve.
std::chrono::milliseconds WaitWindow() { return 6 * Patience() + std::chrono::seconds(3); }

// Long enough for a job to be looked up and cancelled on a server that answers.
std::chrono::milliseconds EndWait() { return 2 * Patience() + std::chrono::seconds(1); }

DefaultPrinter FindDefaultPrinter(const std::shared_ptr<Handover>& handover) {
  NoBrokenPipeSignal noSignal;
  DefaultPrinter found;
  found.name = NamedDefault();
  if (found.name.empty() && !ServerSetUp()) return found;
  const auto fail = [&](Outcome outcome, const std::string& problem) {
    found.outcome = outcome;
    found.problem = problem;
    return found;
  };
  const auto who = [&] {
    return found.name.empty() ? "The print server at " + ServerAddress() : "The printer " + found.name;
  };
  handover->SetAsked(who());
  // An exchange that brought no answer, or one that turned the request away.
  const auto failed = [&](const Answer& answer) {
    if (answer.ending == Ending::Silent) return fail(Outcome::NoAnswer, who() + " did not answer.");
    if (answer.ending != Ending::Answered)
      return fail(Outcome::Unreachable,
                  who() + " could not be reached: " + InPlaceOfAnswer(answer.ending) + ".");
    if (answer.Took()) {
      return fail(Outcome::Unreachable,
                  who() + " could not be reached: " + InPlaceOfAnswer(Ending::Unreadable) + ".");
    }
    return fail(Outcome::Unreachable, who() + " could not be reached: " + Words(answer));
  };
  const std::string noSuchPrinter =
      "the print server at " + ServerAddress() + " has no printer of that name.";

  Connection server([handover] { return handover->Going(); });
  if (server.Silent()) return fail(Outcome::NoAnswer, who() + " did not answer.");
  if (!server.get()) {
    return fail(Outcome::Unreachable,
                found.name.empty() ? who() + " could not be reached."
                                   : who() + " could not be reached: no print server is running at " +
                                         ServerAddress() + ".");
  }
  if (found.name.empty()) {
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-name");
    const Answer answer = Exchange(server, request, "/");
    if (answer.ending == Ending::Answered && answer.ipp &&
        answer.Status() == IPP_STATUS_ERROR_NOT_FOUND)
      return found;  // no default printer
    const std::optional<std::string> name =
        answer.Took() ? PrinterNameIn(answer.ipp.get()) : std::nullopt;
    if (!name) return failed(answer);
    found.name = *name;
    handover->SetAsked(who());
  }

  ipp_t* request = PrinterRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, found.name);
  static const char* const wanted[] = {"printer-name", "printer-type", "member-names",
                                       "media-col-default"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 4, nullptr,
                wanted);
  const Answer answer = Exchange(server, request, "/");
  if (answer.NotFound())
    return fail(Outcome::Unreachable, who() + " could not be reached: " + noSuchPrinter);
  if (!answer.Took()) return failed(answer);
  const PrinterAnswer printer = PrinterIn(answer.ipp.get());
  if (printer.isClass) {
    // A class prints on whichever of its printers is free: the document is laid out for all.
    const std::string unknown =
        "The paper of the printers in the class " + found.name + " could not be read";
    std::vector<Paper> papers;
    for (const std::string& name : printer.members) {
      ipp_t* asked = PrinterRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, name);
      ippAddString(asked, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                   "media-col-default");
      const Answer member = Exchange(server, asked, "/");
      if (member.ending == Ending::Silent) return failed(member);
      if (!member.Took()) {
        // Why the member's paper is unknown: the server's words, or what came in their place.
        const std::string why = member.ending != Ending::Answered
                                    ? InPlaceOfAnswer(member.ending) + "."
                                : member.NotFound() ? noSuchPrinter
                                                    : Words(member);
        found.problem = "The paper of the printer " + name + " in the class " + found.name +
                        " could not be read: " + why;
        papers.clear();
        break;
      }
      const std::optional<Paper> paper = PrinterIn(member.ipp.get()).paper;
      if (!paper) {
        found.problem = unknown + ".";
        papers.clear();
        break;
      }
      papers.push_back(*paper);
    }
    if (papers.empty()) {
      found.paperUnknown = true;
      if (found.problem.empty()) found.problem = unknown + ".";
    } else {
      found.paper = Within(papers);
    }
  } else {
    found.paper = printer.paper;
  }
  found.outcome = Outcome::Ok;
  return found;
}

// A submission's own waits end this long before the window does, so that what it found out
// reaches the one waiting for it while the window lasts, also on a loaded machine.
constexpr std::chrono::milliseconds kWindingUp{2000};

Handover::Handover() : deadline_(Clock::now() + WaitWindow() - kWindingUp) {}

bool Handover::GoingLocked() const {
  return !givenUp_ && Clock::now() < deadline_ && !ProgramEnding();
}

bool Handover::GiveUp() {
  const std::lock_guard<std::mutex> hold(lock_);
  givenUp_ = true;
  return sending_;
}

bool Handover::Going() {
  const std::lock_guard<std::mutex> hold(lock_);
  return GoingLocked();
}

bool Handover::BeginJob() { return Going(); }

bool Handover::BeginSending() {
  const std::lock_guard<std::mutex> hold(lock_);
  sending_ = GoingLocked();
  return sending_;
}

std::string Handover::Asked() {
  const std::lock_guard<std::mutex> hold(lock_);
  return asked_;
}

void Handover::SetAsked(const std::string& asked) {
  const std::lock_guard<std::mutex> hold(lock_);
  asked_ = asked;
}

void SetStepHookForTesting(std::function<void(Step)> hook) {
  const std::lock_guard<std::mutex> hold(gStepHookLock);
  gStepHook = std::move(hook);
}

int SubmissionsUnderwayForTesting() {
  Underway& underway = Submissions();
  const std::lock_guard<std::mutex> hold(underway.lock);
  return underway.count;
}

bool EndSubmissions() {
  Underway& underway = Submissions();
  std::vector<std::function<void()>> left;
  Clock::time_point deadline;
  {
    const std::lock_guard<std::mutex> hold(underway.lock);
    if (!underway.ending) {
      underway.ending = true;
      underway.endDeadline = Clock::now() + EndWait();
    }
    deadline = underway.endDeadline;
    left.swap(underway.left);
    underway.changed.notify_all();
  }
  for (auto& task : left) InBackground(std::move(task));
  std::unique_lock<std::mutex> hold(underway.lock);
  return underway.changed.wait_until(hold, deadline, [&] { return underway.count == 0; });
}

Submission SubmitPdf(const std::string& printer, const std::string& title, const std::string& pdf,
                     const std::shared_ptr<Handover>& handover) {
  NoBrokenPipeSignal noSignal;
  const Enrolment enrolled;
  Submission sent;
  const auto fail = [&](Outcome outcome, const std::string& problem) {
    sent.outcome = outcome;
    sent.problem = problem;
    return sent;
  };
  const auto noAnswer = [&](Outcome outcome, Ending ending) {
    return fail(outcome, InPlaceOfAnswer(ending));
  };
  const std::string refusal = "The printer " + printer + " did not take the document: ";
  // A refusal in the server's words; where nothing of the job had reached it, also a connection
  // it closed or an answer that could not be read.
  const auto refused = [&](const Answer& answer) {
    if (answer.ending != Ending::Answered)
      return fail(Outcome::Refused, refusal + InPlaceOfAnswer(answer.ending) + ".");
    if (answer.NotFound()) {
      return fail(Outcome::Refused, refusal + "the print server at " + ServerAddress() +
                                        " has no printer of that name.");
    }
    return fail(Outcome::Refused, refusal + Words(answer));
  };
  const Going going = [handover] { return handover->Going(); };

  auto server = std::make_unique<Connection>(going);
  if (server->Silent() || !handover->Going()) return noAnswer(Outcome::NoAnswer, Ending::Silent);
  if (!server->get()) {
    return fail(Outcome::Unreachable, "The document could not be sent to the printer " + printer +
                                          ": no print server is running at " + ServerAddress() + ".");
  }
  const std::string resource = "/printers/" + printer;

  // The job first; the document only once the server has answered with it. The job carries a
  // uuid of its own, by which it can be found should the server make it without answering.
  char uuid[256];
  httpAssembleUUID(cupsServer(), ippPort(), printer.c_str(), 0, uuid, sizeof uuid);
  ipp_t* create = PrinterRequest(IPP_OP_CREATE_JOB, printer);
  ippAddString(create, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.c_str());
  ippAddString(create, IPP_TAG_JOB, IPP_TAG_URI, "job-uuid", nullptr, uuid);
  GoAhead creating =
      SendOnGoAhead(*server, create, resource, 0, [&] { return handover->BeginJob(); });
  ippDelete(create);
  if (creating.state == GoAheadState::Withheld ||
      (creating.state == GoAheadState::Refused && creating.answer.ending == Ending::Silent))
    return noAnswer(Outcome::NoAnswer, Ending::Silent);
  if (creating.state == GoAheadState::Refused) return refused(creating.answer);
  RunStepHook(Step::JobRequested);
  int job = 0;
  {
    const Answer created = ReadAnswer(*server);
    if (created.ending == Ending::Answered && !created.Took()) return refused(created);
    const std::optional<int> id = created.Took() ? JobIdIn(created.ipp.get()) : std::nullopt;
    if (!id) {
      // No answer to wait for on this connection any more: the job is looked for on others. A
      // server that fell silent may still make it once it reads the request.
      server.reset();
      KeepTrying(FindAndCancel(printer, uuid, created.ending == Ending::Silent), handover);
      return noAnswer(Outcome::NoAnswer, created.ending == Ending::Answered ? Ending::Unreadable
                                                                              : created.ending);
    }
    job = *id;
  }
  RunStepHook(Step::JobCreated);
  if (!handover->Going()) {  // given up meanwhile: the job is not to wait for a document
    KeepTrying(Cancel(printer, job), handover);
    return noAnswer(Outcome::NoAnswer, Ending::Silent);
  }
  // The exchange was cut once the job was made: whether the job has its document is for the
  // server to say, asked on a connection of its own. One still waiting for it is cancelled, and
  // the document may be sent again; one that has it is the server's.
  const auto afterCut = [&](Ending cut, bool mayBeWhole) {
    server.reset();
    // What the user is told hangs on the answer: a server that does not give one yet is asked
    // again while the window lasts, before anything is said.
    JobState state = JobStateOf(printer, job, going);
    while (state == JobState::Unknown && handover->Going() && PauseBeforeTryingAgain())
      state = JobStateOf(printer, job, going);
    switch (state) {
      case JobState::WaitsForDocument:
        KeepTrying(Cancel(printer, job), handover);
        return fail(Outcome::Refused, refusal + InPlaceOfAnswer(cut) + ".");
      case JobState::EndedWithoutDocument:
        return fail(Outcome::Refused, refusal + InPlaceOfAnswer(cut) + ".");
      case JobState::TheServers:
        return noAnswer(Outcome::NoAnswerWithDocument, cut);
      case JobState::Unknown:
        break;
    }
    if (!mayBeWhole) {
      KeepTrying(Cancel(printer, job), handover);
      return noAnswer(Outcome::NoAnswer, cut);
    }
    KeepTrying(CancelIfWaiting(printer, job), handover);
    return noAnswer(Outcome::NoAnswerWithDocument, cut);
  };

  ipp_t* request = PrinterRequest(IPP_OP_SEND_DOCUMENT, printer);
  ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr,
               CUPS_FORMAT_PDF);
  ippAddBoolean(request, IPP_TAG_OPERATION, "last-document", 1);
  GoAhead sending = SendOnGoAhead(*server, request, resource, pdf.size(),
                                  [&] { return handover->BeginSending(); });
  ippDelete(request);
  // A job that is not to get its document is cancelled, so no empty job waits in the queue; a
  // server that has gone silent acts on that when it runs again.
  if (sending.state != GoAheadState::Given) {
    const Ending ending = sending.answer.ending;
    if (ending == Ending::Closed || ending == Ending::Unreadable) return afterCut(ending, false);
    KeepTrying(Cancel(printer, job), handover);
    return ending == Ending::Answered ? refused(sending.answer)
                                      : noAnswer(Outcome::NoAnswer, ending);
  }
  RunStepHook(Step::SendingDocument);
  // Written as it is, without looking for an answer between the pieces: what the server says
  // is read once the document has gone, or once the server has stopped taking it.
  bool whole = true;
  {
    const Bound bound(*server, std::nullopt);
    constexpr std::size_t kPiece = 64 * 1024;
    for (std::size_t at = 0; whole && at < pdf.size(); at += kPiece) {
      const std::size_t piece = std::min(kPiece, pdf.size() - at);
      whole = httpWrite2(server->get(), pdf.data() + at, piece) == static_cast<ssize_t>(piece);
    }
    whole = whole && httpFlushWrite(server->get()) >= 0;
  }
  if (whole) {
    // From here the job may be the server's: only its own no, or its word that the job still
    // waits for the document, takes it back.
    const Answer answer = ReadAnswer(*server);
    if (answer.Took()) return sent;
    if (answer.ending == Ending::Answered) {
      KeepTrying(Cancel(printer, job), handover);
      return refused(answer);
    }
    if (answer.ending == Ending::Silent)
      return noAnswer(Outcome::NoAnswerWithDocument, Ending::Silent);
    return afterCut(answer.ending, true);
  }
  // Part of a document is no document to the server. A server that cut it short may have said why.
  const Ending cut = FailureOf(*server);
  if (cut == Ending::Silent) {
    KeepTrying(Cancel(printer, job), handover);
    return noAnswer(Outcome::NoAnswer, cut);
  }
  const Answer answer = ReadAnswer(*server);
  if (answer.ending == Ending::Answered && !answer.Took()) {
    KeepTrying(Cancel(printer, job), handover);
    return refused(answer);
  }
  return afterCut(cut, false);
}

}  // namespace vb::print_server
