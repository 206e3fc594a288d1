#pragma once

// The conversation with the print server, request by request: a connection whose every wait is
// bounded, a request sent only on the server's go-ahead, and the server's answer read whole or
// told as what came in its place. Used by print_server.cpp, job_cleanup.cpp and
// default_printer.cpp; nothing here decides what becomes of a job.

#include <cups/cups.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/printing/print_answers.h"
#include "platform/printing/print_server.h"

namespace vb::print_server {

using Clock = std::chrono::steady_clock;
// Whether a call may go on waiting on the server.
using Going = std::function<bool()>;

struct Watch;

// One connection to the server. Its caller's `going` ends every wait on it; a Bound ends one
// after the connection's patience too: the one it is given, else the program's patience as it is
// when the wait begins.
class Connection {
 public:
  explicit Connection(Going going,
                      std::optional<std::chrono::milliseconds> patience = std::nullopt);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  http_t* get() const { return http_; }
  std::chrono::milliseconds patience() const { return patience_ ? *patience_ : Patience(); }
  // For the waits from now on.
  void SetPatience(std::chrono::milliseconds patience);
  // The server kept silent past the patience (the connection, or a wait for its answer), or the
  // connection was cut because the wait ran out or its caller stopped going.
  bool Silent() const;
  // Before a request: the connection is made anew where the last one cannot carry it (an error
  // or a refusal, after which the client library would connect again by itself, without bounds of
  // ours), or where the server has closed it or said it would (HTTP/1.1 lets a server close a
  // connection after any answer): a closed connection is never written to. `anew` makes it anew
  // in any case. What the server was told of who is printing is kept.
  bool Renew(bool anew = false);
  // Whether the connection has carried an answer before: a request on it may meet a connection
  // the server closed at that very moment.
  bool Reused() const { return answers_ > 0; }
  // An answer has come (`whole`: read to its end): the connection carries another request only
  // where the server keeps it open after it.
  void Answered(bool whole);
  // Why no connection could be made (a connection refused or not taken), as a sentence goes on:
  // "no print server is running at /run/cups/cups.sock".
  std::string WhyNotConnected() const;
  // For a connection handed on to the background: whose going ends its waits from now on.
  void SetGoing(Going going);

 private:
  friend class Bound;

  void Connect();
  static int OnSilence(http_t*, void* self);

  Going going_;
  std::optional<std::chrono::milliseconds> patience_;
  http_t* http_ = nullptr;
  bool silent_ = false;
  bool cut_ = false;
  int answers_ = 0;          // answers read on this connection
  bool closing_ = false;     // the server said it closes it after the last answer
  int notConnected_ = 0;     // why the last connection could not be made (an errno)
  std::shared_ptr<Watch> watch_;
};

// While it lives, the connection is cut once `patience` has passed (without one, only once its
// caller stops going). Once cut, a connection stays silent.
class Bound {
 public:
  Bound(Connection& server, std::optional<std::chrono::milliseconds> patience);
  ~Bound();
  Bound(const Bound&) = delete;
  Bound& operator=(const Bound&) = delete;

 private:
  Connection& server_;
  std::shared_ptr<Watch> previous_;
};

// How an exchange with the server ended.
enum class Ending { Answered, Silent, Closed, Unreadable };

// What came in place of an answer, as the user is told it; empty for silence.
std::string InPlaceOfAnswer(Ending ending);
// Why a request or its answer failed on `server`, going by what the client library saw.
Ending FailureOf(const Connection& server);

struct Answer {
  Ending ending = Ending::Silent;
  // Answered: the HTTP status, as a number (a server may send any, not only those the library
  // names)
  int http = HTTP_STATUS_ERROR;
  Ipp ipp;  // Answered with HTTP OK: the server's IPP answer

  int Status() const;
  bool Took() const;
  bool NotFound() const;
};

// What an answer that turned a request away says: its status message, else the name of its
// status, or the words of the HTTP status it came with.
std::string Words(const Answer& answer);
// Why a request about a printer was turned away, as a sentence's end: what came in place of an
// answer, that the server has no printer of that name, or the answer's words.
std::string WhyTurnedAway(const Answer& answer);

// The server's answer to the request it has been sent whole, waited for within the connection's
// patience.
Answer ReadAnswer(Connection& server);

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
                      std::size_t extra, const std::function<bool()>& mayGo);

// A request without a document, and its answer. Takes `request`.
Answer Exchange(Connection& server, ipp_t* request, const std::string& resource);

// Writes the document after a request whose go-ahead was given, as it is, without looking for an
// answer between the pieces; `took` runs after each piece the connection took. True when the
// connection took it whole.
bool WriteDocument(Connection& server, const std::string& document,
                   const std::function<void()>& took);

// Waits, while `going`, for the answer to the request the server is taking, after it was sent
// whole: `took` runs whenever the server has taken more of what the connection still held for it.
// False when no answer began to come.
bool AwaitAnswer(Connection& server, const Going& going, const std::function<void()>& took);

// A request about `printer` from this user.
ipp_t* PrinterRequest(ipp_op_t operation, const std::string& printer);

// The server as a person would look it up: a socket's path, or host:port.
std::string ServerAddress();

// Writing to a server that has closed the connection must fail the write, not end the program.
class NoBrokenPipeSignal {
 public:
  NoBrokenPipeSignal();
  ~NoBrokenPipeSignal();
  NoBrokenPipeSignal(const NoBrokenPipeSignal&) = delete;
  NoBrokenPipeSignal& operator=(const NoBrokenPipeSignal&) = delete;

 private:
  sigset_t saved_{};
};

void RunStepHook(Step step);

}  // namespace vb::print_server
