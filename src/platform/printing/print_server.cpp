#include "platform/printing/print_server.h"

#include <cups/cups.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <utility>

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

// What the server said about the last request, as a sentence.
std::string ServerWords() {
  const char* said = cupsLastErrorString();
  std::string words = said && *said ? said : ippErrorString(cupsLastError());
  if (!words.empty() && words.back() != '.') words += '.';
  return words;
}

// The printer as the server we talk to names it.
std::string PrinterUri(const std::string& name) {
  const char* server = cupsServer();
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr,
                   server[0] == '/' ? "localhost" : server, ippPort(), "/printers/%s", name.c_str());
  return uri;
}

struct Response {
  explicit Response(ipp_t* ipp) : ipp(ipp) {}
  ~Response() { ippDelete(ipp); }
  Response(const Response&) = delete;
  Response& operator=(const Response&) = delete;
  ipp_t* ipp;
};

int IntegerIn(ipp_t* collection, const char* name) {
  ipp_attribute_t* attr = ippFindAttribute(collection, name, IPP_TAG_INTEGER);
  return attr ? ippGetInteger(attr, 0) : 0;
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

// The words of an HTTP status the server answered with, or of the connection's failure.
std::string HttpWords(const Connection& server, http_status_t status) {
  std::string words =
      status == HTTP_STATUS_ERROR ? std::strerror(httpError(server.get())) : httpStatus(status);
  if (!words.empty() && words.back() != '.') words += '.';
  return words;
}

enum class GoAhead { Given, Silent, Refused };

// Sends the head of a request whose content is `request` and `extra` bytes more, and then the
// request, but only once the server has said to go ahead (HTTP's 100 Continue): a stopped server
// keeps what it was sent and acts on it when it runs again, long after the user was told it did
// not answer, and a head alone it cannot act on. With Given the `extra` bytes are to follow; with
// Refused, `status` is the server's answer. A server that asks who is printing is told, as the
// client library tells it, and asked again.
GoAhead SendOnGoAhead(Connection& server, ipp_t* request, const std::string& resource,
                      std::size_t extra, http_status_t& status) {
  http_t* http = server.get();
  const int patienceMs = static_cast<int>(Patience().count());
  for (int attempt = 0;; ++attempt) {
    httpClearFields(http);
    httpSetExpect(http, HTTP_STATUS_CONTINUE);
    httpSetField(http, HTTP_FIELD_CONTENT_TYPE, "application/ipp");
    httpSetField(http, HTTP_FIELD_AUTHORIZATION, httpGetAuthString(http));
    httpSetLength(http, ippLength(request) + extra);
    if (httpPost(http, resource.c_str()) != 0) {
      status = HTTP_STATUS_ERROR;
      return server.Silent() ? GoAhead::Silent : GoAhead::Refused;
    }
    if (!httpWait(http, patienceMs)) return GoAhead::Silent;
    status = httpUpdate(http);
    if (server.Silent()) return GoAhead::Silent;
    if (status == HTTP_STATUS_CONTINUE) break;
    httpFlush(http);
    if (status != HTTP_STATUS_UNAUTHORIZED || attempt > 0 ||
        cupsDoAuthentication(http, "POST", resource.c_str()) != 0 ||
        httpReconnect2(http, patienceMs, nullptr) != 0)
      return server.Silent() ? GoAhead::Silent : GoAhead::Refused;
  }
  ippSetState(request, IPP_STATE_IDLE);
  for (ipp_state_t state = IPP_STATE_IDLE; state != IPP_STATE_DATA;) {
    state = ippWrite(http, request);
    if (state == IPP_STATE_ERROR) {
      status = HTTP_STATUS_ERROR;
      return server.Silent() ? GoAhead::Silent : GoAhead::Refused;
    }
  }
  return GoAhead::Given;
}

// Cancels a job that is not to print, on a connection of its own. The request is written whole
// without waiting for the server's go-ahead, so a server that has gone silent still acts on it
// when it reads again; its answer is awaited only from a server that has been answering.
void CancelJob(const std::string& printer, int job, bool awaitAnswer) {
  Connection server;
  if (!server.get()) return;
  ipp_t* request = ippNewRequest(IPP_OP_CANCEL_JOB);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
               PrinterUri(printer).c_str());
  ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  const std::string resource = "/jobs/";
  httpClearFields(server.get());
  httpSetField(server.get(), HTTP_FIELD_CONTENT_TYPE, "application/ipp");
  httpSetLength(server.get(), ippLength(request));
  bool written = httpPost(server.get(), resource.c_str()) == 0;
  for (ipp_state_t state = IPP_STATE_IDLE; written && state != IPP_STATE_DATA;) {
    state = ippWrite(server.get(), request);
    written = state != IPP_STATE_ERROR;
  }
  written = written && httpFlushWrite(server.get()) >= 0;
  if (written && awaitAnswer) {
    const Response answer(cupsGetResponse(server.get(), resource.c_str()));
  }
  ippDelete(request);
}

}  // namespace

std::chrono::milliseconds Patience() { return std::chrono::milliseconds(gPatienceMs.load()); }

void SetPatienceForTesting(std::optional<std::chrono::milliseconds> patience) {
  gPatienceMs = (patience ? *patience : kPatience).count();
}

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
    const Response answer(cupsDoRequest(server.get(), request, "/"));
    if (server.Silent()) return fail(Outcome::NoAnswer, who() + " did not answer.");
    if (cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND) return found;  // no default printer
    ipp_attribute_t* name = ippFindAttribute(answer.ipp, "printer-name", IPP_TAG_NAME);
    if (!Succeeded(cupsLastError()) || !name)
      return fail(Outcome::Unreachable, who() + " could not be reached: " + ServerWords());
    found.name = ippGetString(name, 0, nullptr);
  }

  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
               PrinterUri(found.name).c_str());
  static const char* const wanted[] = {"printer-name", "media-col-default"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, wanted);
  const Response answer(cupsDoRequest(server.get(), request, "/"));
  if (server.Silent()) return fail(Outcome::NoAnswer, who() + " did not answer.");
  if (cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND) {
    return fail(Outcome::Unreachable, who() + " could not be reached: the print server at " +
                                          ServerAddress() + " has no printer of that name.");
  }
  if (!answer.ipp || !Succeeded(cupsLastError()))
    return fail(Outcome::Unreachable, who() + " could not be reached: " + ServerWords());
  found.paper = DefaultPaper(answer.ipp);
  found.outcome = Outcome::Ok;
  return found;
}

bool Handover::GiveUp() {
  const std::lock_guard<std::mutex> hold(lock_);
  givenUp_ = true;
  return sending_;
}

bool Handover::Going() {
  const std::lock_guard<std::mutex> hold(lock_);
  return !givenUp_;
}

bool Handover::BeginSending() {
  const std::lock_guard<std::mutex> hold(lock_);
  sending_ = !givenUp_;
  return sending_;
}

void SetStepHookForTesting(std::function<void(Step)> hook) {
  const std::lock_guard<std::mutex> hold(gStepHookLock);
  gStepHook = std::move(hook);
}

Submission SubmitPdf(const std::string& printer, const std::string& title, const std::string& pdf,
                     Handover& handover) {
  NoBrokenPipeSignal noSignal;
  Submission sent;
  const auto fail = [&](Outcome outcome, const std::string& problem) {
    sent.outcome = outcome;
    sent.problem = problem;
    return sent;
  };
  const std::string silence = "The printer " + printer + " did not answer.";

  Connection server;
  if (server.Silent() || !handover.Going()) return fail(Outcome::NoAnswer, silence);
  if (!server.get()) {
    return fail(Outcome::Unreachable, "The document could not be sent to the printer " + printer +
                                          ": no print server is running at " + ServerAddress() + ".");
  }
  // A refusal in the server's words: those of its answer (`status` OK), or of the HTTP status it
  // turned the request away with.
  const auto refused = [&](http_status_t status) {
    const bool answered = status == HTTP_STATUS_OK;
    const std::string refusal = "The printer " + printer + " did not take the document: ";
    const bool notFound = answered ? cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND
                                   : status == HTTP_STATUS_NOT_FOUND;
    if (notFound) {
      return fail(Outcome::Refused, refusal + "the print server at " + ServerAddress() +
                                        " has no printer of that name.");
    }
    return fail(Outcome::Refused, refusal + (answered ? ServerWords() : HttpWords(server, status)));
  };
  const std::string uri = PrinterUri(printer);
  const std::string resource = "/printers/" + printer;

  // The job first; the document only once the server has answered with it.
  ipp_t* create = ippNewRequest(IPP_OP_CREATE_JOB);
  ippAddString(create, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
  ippAddString(create, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  ippAddString(create, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.c_str());
  http_status_t status = HTTP_STATUS_CONTINUE;
  const GoAhead creating = SendOnGoAhead(server, create, resource, 0, status);
  int job = 0;
  {
    const Response created(
        creating == GoAhead::Given ? cupsGetResponse(server.get(), resource.c_str()) : nullptr);
    ippDelete(create);
    if (creating == GoAhead::Silent || server.Silent()) return fail(Outcome::NoAnswer, silence);
    if (creating == GoAhead::Refused) return refused(status);
    ipp_attribute_t* id =
        created.ipp ? ippFindAttribute(created.ipp, "job-id", IPP_TAG_INTEGER) : nullptr;
    if (!created.ipp || !Succeeded(cupsLastError()) || !id) return refused(HTTP_STATUS_OK);
    job = ippGetInteger(id, 0);
  }
  RunStepHook(Step::JobCreated);

  ipp_t* request = ippNewRequest(IPP_OP_SEND_DOCUMENT);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
  ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr,
               CUPS_FORMAT_PDF);
  ippAddBoolean(request, IPP_TAG_OPERATION, "last-document", 1);
  const GoAhead sending = SendOnGoAhead(server, request, resource, pdf.size(), status);
  ippDelete(request);
  // A job that is not to get its document is cancelled, so no empty job waits in the queue; a
  // server that has gone silent acts on that when it runs again.
  if (sending == GoAhead::Silent || (sending == GoAhead::Given && !handover.BeginSending())) {
    CancelJob(printer, job, false);
    return fail(Outcome::NoAnswer, silence);
  }
  if (sending == GoAhead::Refused) {
    const Submission refusal = refused(status);
    CancelJob(printer, job, true);
    return refusal;
  }
  bool written = true;
  constexpr std::size_t kPiece = 64 * 1024;
  for (std::size_t at = 0; written && at < pdf.size(); at += kPiece) {
    status = cupsWriteRequestData(server.get(), pdf.data() + at, std::min(kPiece, pdf.size() - at));
    written = status == HTTP_STATUS_CONTINUE;
  }
  if (written) RunStepHook(Step::DocumentSent);
  // The answer, also the one that explains a write the server cut short; a request the server
  // turned away at once has left its reason already.
  const Response answer(status <= HTTP_STATUS_CONTINUE || status == HTTP_STATUS_OK
                            ? cupsGetResponse(server.get(), resource.c_str())
                            : nullptr);
  if (server.Silent()) {
    if (written) return fail(Outcome::NoAnswerWithDocument, silence);
    // Part of a document is no document to the server: the job is cancelled.
    CancelJob(printer, job, false);
    return fail(Outcome::NoAnswer, silence);
  }
  if (!written || !answer.ipp || !Succeeded(cupsLastError())) {
    const Submission refusal = refused(written || answer.ipp ? HTTP_STATUS_OK : status);
    CancelJob(printer, job, true);
    return refusal;
  }
  return sent;
}

}  // namespace vb::print_server
