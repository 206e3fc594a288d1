#include "platform/printing/print_server.h"

#include <cups/cups.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

namespace vb::print_server {

namespace {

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

// One connection to the server, every wait on it bounded by the patience.
class Connection {
 public:
  Connection() : patienceMs_(static_cast<int>(Patience().count())) {
    const auto start = std::chrono::steady_clock::now();
    int cancel = 0;
    http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                         patienceMs_, &cancel);
    if (http_) {
      httpSetTimeout(http_, patienceMs_ / 1000.0, &Connection::OnSilence, this);
    } else {
      silent_ = std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(patienceMs_);
    }
  }
  ~Connection() {
    if (http_) httpClose(http_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  http_t* get() const { return http_; }
  // The server kept silent past the patience (the connection, or a wait for its answer).
  bool Silent() const { return silent_ || (http_ && httpError(http_) == ETIMEDOUT); }

 private:
  static int OnSilence(http_t*, void* self) {
    static_cast<Connection*>(self)->silent_ = true;
    return 0;  // give up the request
  }

  int patienceMs_;
  http_t* http_ = nullptr;
  bool silent_ = false;
};

bool Succeeded(ipp_status_t status) {
  return status >= IPP_STATUS_OK && status < IPP_STATUS_REDIRECTION_OTHER_SITE;
}

// The printer as the server we talk to names it.
std::string PrinterUri(const std::string& name) {
  const char* server = cupsServer();
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr,
                   server[0] == '/' ? "localhost" : server, ippPort(), "/printers/%s", name.c_str());
  return uri;
}

int IntegerIn(ipp_t* collection, const char* name) {
  ipp_attribute_t* attr = ippFindAttribute(collection, name, IPP_TAG_INTEGER);
  return attr ? ippGetInteger(attr, 0) : 0;
}

struct IppDeleter {
  void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using Ipp = std::unique_ptr<ipp_t, IppDeleter>;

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
  http_status_t http = HTTP_STATUS_ERROR;  // Answered: the HTTP status
  Ipp ipp;                                 // Answered with HTTP OK: the server's IPP answer

  ipp_status_t Status() const {
    return ipp ? ippGetStatusCode(ipp.get()) : IPP_STATUS_ERROR_INTERNAL;
  }
  bool Took() const { return ending == Ending::Answered && ipp && Succeeded(Status()); }
  bool NotFound() const {
    return ending == Ending::Answered &&
           (ipp ? Status() == IPP_STATUS_ERROR_NOT_FOUND : http == HTTP_STATUS_NOT_FOUND);
  }
};

// What an answer that turned a request away says: its status message, else the name of its
// status, or the words of the HTTP status it came with.
std::string Words(const Answer& answer) {
  std::string words;
  if (answer.ipp) {
    ipp_attribute_t* message = ippFindAttribute(answer.ipp.get(), "status-message", IPP_TAG_ZERO);
    const char* text = message ? ippGetString(message, 0, nullptr) : nullptr;
    words = text && *text ? text : ippErrorString(answer.Status());
  } else {
    words = httpStatus(answer.http);
  }
  if (!words.empty() && words.back() != '.') words += '.';
  return words;
}

// The rest of an answer whose HTTP status has been read.
Answer ReadBody(Connection& server, http_status_t status) {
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
  Ipp ipp(ippNew());
  for (ipp_state_t state = IPP_STATE_IDLE; state != IPP_STATE_DATA;) {
    state = ippRead(http, ipp.get());
    if (state == IPP_STATE_ERROR) {
      answer.ending = FailureOf(server);
      return answer;
    }
  }
  answer.ending = Ending::Answered;
  answer.ipp = std::move(ipp);
  return answer;
}

// The server's answer to the request it has been sent whole, waited for within the patience.
Answer ReadAnswer(Connection& server) {
  if (!httpWait(server.get(), static_cast<int>(Patience().count()))) return {};
  http_status_t status = HTTP_STATUS_CONTINUE;
  do {
    status = httpUpdate(server.get());
  } while (status == HTTP_STATUS_CONTINUE);
  return ReadBody(server, status);
}

// The paper a printer prints on unless told otherwise, as its media-col-default says.
std::optional<Paper> DefaultPaper(ipp_t* printer) {
  ipp_attribute_t* media = ippFindAttribute(printer, "media-col-default", IPP_TAG_BEGIN_COLLECTION);
  ipp_t* col = media ? ippGetCollection(media, 0) : nullptr;
  ipp_attribute_t* sizeAttr = col ? ippFindAttribute(col, "media-size", IPP_TAG_BEGIN_COLLECTION) : nullptr;
  ipp_t* size = sizeAttr ? ippGetCollection(sizeAttr, 0) : nullptr;
  if (!size) return std::nullopt;
  Paper paper{IntegerIn(size, "x-dimension"),       IntegerIn(size, "y-dimension"),
              IntegerIn(col, "media-left-margin"),  IntegerIn(col, "media-right-margin"),
              IntegerIn(col, "media-top-margin"),   IntegerIn(col, "media-bottom-margin")};
  if (paper.width <= 0 || paper.length <= 0) return std::nullopt;
  return paper;
}

// A sheet whose printable area fits within that of each of the papers: the narrowest width and
// shortest length, with the widest margin of each side.
Paper Within(const std::vector<Paper>& papers) {
  Paper within = papers.front();
  for (const Paper& paper : papers) {
    within.width = std::min(within.width, paper.width);
    within.length = std::min(within.length, paper.length);
    within.left = std::max(within.left, paper.left);
    within.right = std::max(within.right, paper.right);
    within.top = std::max(within.top, paper.top);
    within.bottom = std::max(within.bottom, paper.bottom);
  }
  return within;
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

// The submissions under way, and whether the program is ending. Never destroyed: a submission
// left to finish on its own may outlive main().
struct Underway {
  std::mutex lock;
  std::condition_variable changed;
  int count = 0;
  bool ending = false;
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

// Counts a thread that may still make or cancel a job, for the program's end to wait on.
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

// A pause between tries at a server that refused the connection (one starting again).
void PauseBeforeTryingAgain() { std::this_thread::sleep_for(std::chrono::milliseconds(200)); }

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
  http_t* http = server.get();
  const int patienceMs = static_cast<int>(Patience().count());
  GoAhead result;
  for (int attempt = 0;; ++attempt) {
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
    const http_status_t status = httpUpdate(http);
    if (status == HTTP_STATUS_CONTINUE) break;
    if (status == HTTP_STATUS_UPGRADE_REQUIRED && attempt == 0) {  // a server that wants TLS
      httpFlush(http);
      if (httpEncryption(http, HTTP_ENCRYPTION_REQUIRED) == 0) continue;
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
    if (attempt > 0 || cupsDoAuthentication(http, "POST", resource.c_str()) != 0 ||
        httpReconnect2(http, patienceMs, nullptr) != 0) {
      result.answer.ending = Ending::Answered;
      result.answer.http = status;
      return result;
    }
  }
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

// Cancels a job that is not to print, on a connection of its own. The request is written whole
// without waiting for the server's go-ahead, so a server that has gone silent still acts on it
// when it reads again; while the submission goes on, its answer is awaited, and a server that
// refuses the connection (one starting again) is tried again in the background.
void CancelJob(const std::string& printer, int job, const std::shared_ptr<Handover>& handover,
               bool firstTry = true) {
  for (;;) {
    {
      Connection server;
      if (server.get()) {
        ipp_t* request = PrinterRequest(IPP_OP_CANCEL_JOB, printer);
        ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
        const std::string resource = "/jobs/";
        httpClearFields(server.get());
        httpSetField(server.get(), HTTP_FIELD_CONTENT_TYPE, "application/ipp");
        httpSetLength(server.get(), ippLength(request));
        bool written = httpPost(server.get(), resource.c_str()) == 0;
        for (ipp_state_t state = IPP_STATE_IDLE; written && state != IPP_STATE_DATA;) {
          state = ippWrite(server.get(), request);
          written = state != IPP_STATE_ERROR;
        }
        ippDelete(request);
        written = written && httpFlushWrite(server.get()) >= 0;
        if (written) {
          if (handover->Going()) ReadAnswer(server);
          return;
        }
      }
    }
    if (!handover->Going()) return;
    if (firstTry) {
      InBackground([printer, job, handover] { CancelJob(printer, job, handover, false); });
      return;
    }
    PauseBeforeTryingAgain();
  }
}

// The job of `uuid` among the printer's unfinished jobs of this user: its number, 0 when there is
// none; nullopt when the server did not answer.
std::optional<int> JobOfUuid(const std::string& printer, const std::string& uuid) {
  Connection server;
  if (!server.get()) return std::nullopt;
  ipp_t* request = PrinterRequest(IPP_OP_GET_JOBS, printer);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "not-completed");
  ippAddBoolean(request, IPP_TAG_OPERATION, "my-jobs", 1);
  static const char* const wanted[] = {"job-id", "job-uuid"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr,
                wanted);
  const Answer answer = Exchange(server, request, "/");
  if (answer.ending != Ending::Answered) return std::nullopt;
  if (!answer.Took()) return 0;
  int id = 0;
  bool match = false;
  ipp_t* jobs = answer.ipp.get();
  for (ipp_attribute_t* attr = ippFirstAttribute(jobs);; attr = ippNextAttribute(jobs)) {
    const char* name = attr ? ippGetName(attr) : nullptr;
    if (!attr || !name) {  // the end of a job's attributes
      if (match && id > 0) return id;
      id = 0;
      match = false;
      if (!attr) return 0;
      continue;
    }
    if (std::strcmp(name, "job-id") == 0) id = ippGetInteger(attr, 0);
    if (std::strcmp(name, "job-uuid") == 0) match = uuid == ippGetString(attr, 0, nullptr);
  }
}

// The server was sent the request that makes a job and did not answer it: it may have made the
// job, which gets no document. While the submission may go on, the answer is awaited on its
// connection, and once that has gone the job is looked for by its uuid; one found is cancelled.
// The program's end stops the wait, not the search: the job is looked for once more, so that a
// server still answering other requests keeps no job of a program that has gone.
void CancelUnansweredJob(std::shared_ptr<Connection> first, const std::string& printer,
                         const std::string& uuid, const std::shared_ptr<Handover>& handover) {
  // The late answer is awaited in short turns, so the program's end is noticed soon.
  const int turnMs = static_cast<int>(std::min(Patience(), std::chrono::milliseconds(250)).count());
  while (handover->Going()) {
    if (first) {
      if (!httpWait(first->get(), turnMs)) {
        if (httpError(first->get()) != 0) first.reset();
        continue;
      }
      const Answer late = ReadAnswer(*first);
      if (late.ending == Ending::Answered) {
        ipp_attribute_t* id =
            late.Took() ? ippFindAttribute(late.ipp.get(), "job-id", IPP_TAG_INTEGER) : nullptr;
        if (id) CancelJob(printer, ippGetInteger(id, 0), handover);
        if (id || !late.Took()) return;
      }
      first.reset();
      continue;
    }
    const std::optional<int> job = JobOfUuid(printer, uuid);
    if (job) {
      if (*job > 0) CancelJob(printer, *job, handover);
      return;
    }
    PauseBeforeTryingAgain();
  }
  if (!ProgramEnding()) return;  // the window has passed: the server keeps what it made
  first.reset();
  const std::optional<int> job = JobOfUuid(printer, uuid);
  if (job && *job > 0) CancelJob(printer, *job, handover);
}

}  // namespace

std::chrono::milliseconds Patience() { return std::chrono::milliseconds(gPatienceMs.load()); }

void SetPatienceForTesting(std::optional<std::chrono::milliseconds> patience) {
  gPatienceMs = (patience ? *patience : kPatience).count();
}

// Each wait on the server ends after the patience (a request waits up to twice: for the go-ahead,
// then for the answer), and handing a document over waits up to six times (connecting, the job's
// go-ahead and answer, the document's go-ahead and answer, a cancellation's connection); this
// bounds what they cannot, such as a server name the network takes long to resolve or a server
// that trickles its answer.
std::chrono::milliseconds WaitWindow() { return 6 * Patience() + std::chrono::seconds(3); }

// Long enough for a job made to be cancelled (a connection and the request written), and for a
// job made without an answer to be looked for and cancelled on a server that answers.
std::chrono::milliseconds EndWait() { return 2 * Patience() + std::chrono::seconds(1); }

DefaultPrinter FindDefaultPrinter() {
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

  Connection server;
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
    if (answer.ending == Ending::Answered && answer.Status() == IPP_STATUS_ERROR_NOT_FOUND)
      return found;  // no default printer
    ipp_attribute_t* name =
        answer.Took() ? ippFindAttribute(answer.ipp.get(), "printer-name", IPP_TAG_NAME) : nullptr;
    if (!name) return failed(answer);
    found.name = ippGetString(name, 0, nullptr);
  }

  ipp_t* request = PrinterRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, found.name);
  static const char* const wanted[] = {"printer-name", "printer-type", "member-names",
                                       "media-col-default"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 4, nullptr,
                wanted);
  const Answer answer = Exchange(server, request, "/");
  if (answer.NotFound()) {
    return fail(Outcome::Unreachable, who() + " could not be reached: the print server at " +
                                          ServerAddress() + " has no printer of that name.");
  }
  if (!answer.Took()) return failed(answer);
  ipp_attribute_t* type = ippFindAttribute(answer.ipp.get(), "printer-type", IPP_TAG_ENUM);
  if (type && (ippGetInteger(type, 0) & CUPS_PRINTER_CLASS)) {
    // A class prints on whichever of its printers is free: the document is laid out for all.
    ipp_attribute_t* members = ippFindAttribute(answer.ipp.get(), "member-names", IPP_TAG_NAME);
    std::vector<Paper> papers;
    for (int i = 0; members && i < ippGetCount(members); ++i) {
      ipp_t* asked = PrinterRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, ippGetString(members, i, nullptr));
      ippAddString(asked, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                   "media-col-default");
      const Answer member = Exchange(server, asked, "/");
      if (member.ending == Ending::Silent) return failed(member);
      const std::optional<Paper> paper = member.Took() ? DefaultPaper(member.ipp.get()) : std::nullopt;
      if (!paper) {
        papers.clear();
        break;
      }
      papers.push_back(*paper);
    }
    if (papers.empty())
      found.paperUnknown = true;
    else
      found.paper = Within(papers);
  } else {
    found.paper = DefaultPaper(answer.ipp.get());
  }
  found.outcome = Outcome::Ok;
  return found;
}

Handover::Handover() : deadline_(std::chrono::steady_clock::now() + WaitWindow()) {}

bool Handover::GoingLocked() const {
  return !givenUp_ && std::chrono::steady_clock::now() < deadline_ && !ProgramEnding();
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
  std::unique_lock<std::mutex> hold(underway.lock);
  underway.ending = true;
  return underway.changed.wait_for(hold, EndWait(), [&] { return underway.count == 0; });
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
  // A refusal in the server's words; where nothing of the job had reached it, also a connection
  // it closed or an answer that could not be read.
  const auto refused = [&](const Answer& answer) {
    const std::string refusal = "The printer " + printer + " did not take the document: ";
    if (answer.ending != Ending::Answered)
      return fail(Outcome::Refused, refusal + InPlaceOfAnswer(answer.ending) + ".");
    if (answer.NotFound()) {
      return fail(Outcome::Refused, refusal + "the print server at " + ServerAddress() +
                                        " has no printer of that name.");
    }
    return fail(Outcome::Refused, refusal + Words(answer));
  };

  auto server = std::make_unique<Connection>();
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
  int job = 0;
  {
    const Answer created = ReadAnswer(*server);
    if (created.ending == Ending::Answered && !created.Took()) return refused(created);
    ipp_attribute_t* id =
        created.Took() ? ippFindAttribute(created.ipp.get(), "job-id", IPP_TAG_INTEGER) : nullptr;
    if (!id) {
      InBackground([first = std::shared_ptr<Connection>(std::move(server)), printer,
                    uuid = std::string(uuid), handover] {
        CancelUnansweredJob(first, printer, uuid, handover);
      });
      return noAnswer(Outcome::NoAnswer, created.ending == Ending::Answered ? Ending::Unreadable
                                                                              : created.ending);
    }
    job = ippGetInteger(id, 0);
  }
  RunStepHook(Step::JobCreated);
  if (!handover->Going()) {  // given up meanwhile: the job is not to wait for a document
    CancelJob(printer, job, handover);
    return noAnswer(Outcome::NoAnswer, Ending::Silent);
  }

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
    if (sending.answer.ending == Ending::Answered) {
      const Submission refusal = refused(sending.answer);
      CancelJob(printer, job, handover);
      return refusal;
    }
    CancelJob(printer, job, handover);
    return noAnswer(Outcome::NoAnswer, sending.answer.ending);
  }
  // Written as it is, without looking for an answer between the pieces: what the server says
  // is read once the document has gone, or once the server has stopped taking it.
  bool whole = true;
  constexpr std::size_t kPiece = 64 * 1024;
  for (std::size_t at = 0; whole && at < pdf.size(); at += kPiece) {
    const std::size_t piece = std::min(kPiece, pdf.size() - at);
    whole = httpWrite2(server->get(), pdf.data() + at, piece) == static_cast<ssize_t>(piece);
  }
  whole = whole && httpFlushWrite(server->get()) >= 0;
  if (whole) {
    RunStepHook(Step::DocumentSent);
    // From here the job is the server's: only its own no takes it back.
    const Answer answer = ReadAnswer(*server);
    if (answer.Took()) return sent;
    if (answer.ending == Ending::Answered) {
      const Submission refusal = refused(answer);
      CancelJob(printer, job, handover);
      return refusal;
    }
    return noAnswer(Outcome::NoAnswerWithDocument, answer.ending);
  }
  // Part of a document is no document to the server: the job is cancelled. A server that cut the
  // document short may have said why.
  const Ending cut = FailureOf(*server);
  const Answer answer = cut == Ending::Silent ? Answer{} : ReadAnswer(*server);
  CancelJob(printer, job, handover);
  if (answer.ending == Ending::Answered && !answer.Took()) return refused(answer);
  return noAnswer(Outcome::NoAnswer, cut);
}

}  // namespace vb::print_server
