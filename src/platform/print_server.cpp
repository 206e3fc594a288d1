#include "platform/print_server.h"

#include <cups/cups.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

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

Submission SubmitPdf(const std::string& printer, const std::string& title, const std::string& pdf) {
  NoBrokenPipeSignal noSignal;
  Submission sent;
  const auto fail = [&](Outcome outcome, const std::string& problem) {
    sent.outcome = outcome;
    sent.problem = problem;
    return sent;
  };
  const std::string silence = "The printer " + printer + " did not answer.";

  Connection server;
  if (server.Silent()) return fail(Outcome::NoAnswer, silence);
  if (!server.get()) {
    return fail(Outcome::Unreachable, "The document could not be sent to the printer " + printer +
                                          ": no print server is running at " + ServerAddress() + ".");
  }
  // One request with the whole document: the server makes a job of it only once it has it all.
  ipp_t* request = ippNewRequest(IPP_OP_PRINT_JOB);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
               PrinterUri(printer).c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr,
               CUPS_FORMAT_PDF);
  const std::string resource = "/printers/" + printer;
  http_status_t status = cupsSendRequest(server.get(), request, resource.c_str(),
                                         ippLength(request) + pdf.size());
  bool written = status == HTTP_STATUS_CONTINUE;
  constexpr std::size_t kPiece = 64 * 1024;
  for (std::size_t at = 0; written && at < pdf.size(); at += kPiece) {
    status = cupsWriteRequestData(server.get(), pdf.data() + at, std::min(kPiece, pdf.size() - at));
    written = status == HTTP_STATUS_CONTINUE;
  }
  // The answer, also the one that explains a write the server cut short; a request the server
  // turned away at once has left its reason already.
  const Response answer(status <= HTTP_STATUS_CONTINUE || status == HTTP_STATUS_OK
                            ? cupsGetResponse(server.get(), resource.c_str())
                            : nullptr);
  ippDelete(request);
  if (server.Silent()) return fail(Outcome::NoAnswer, silence);
  ipp_attribute_t* job = answer.ipp ? ippFindAttribute(answer.ipp, "job-id", IPP_TAG_INTEGER) : nullptr;
  if (!written || !answer.ipp || !Succeeded(cupsLastError()) || !job) {
    const std::string refusal = "The printer " + printer + " did not take the document: ";
    if (cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND) {
      return fail(Outcome::Refused,
                  refusal + "the print server at " + ServerAddress() + " has no printer of that name.");
    }
    return fail(Outcome::Refused, refusal + ServerWords());
  }
  return sent;
}

}  // namespace vb::print_server
