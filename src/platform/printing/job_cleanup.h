#pragma once

// Settling a job with the print server: asking what became of it, cancelling it with the server's
// confirmation, looking for one made without an answer, awaiting the answer to its document. A
// submission does this while its window lasts; what is not settled then goes on in the background
// for as long as the program runs (up to the time the server aborts a job without its document by
// itself), and the program's end waits a little for it. Used by print_server.cpp.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/printing/print_answers.h"
#include "platform/printing/server_conversation.h"

namespace vb::print_server {

// Counts a thread that may still make or settle a job, for the program's end to wait on.
class Enrolment {
 public:
  Enrolment();
  ~Enrolment();
  Enrolment(const Enrolment&) = delete;
  Enrolment& operator=(const Enrolment&) = delete;
};

bool ProgramEnding();

// A pause between tries at a server while `going`, cut short by the program's end; false once
// `going` says no more.
bool PauseBeforeTryingAgain(std::chrono::milliseconds pause, const Going& going);

// How long the questions about a job wait for their answers, and how far apart they come: each
// one left unanswered waits twice as long as the one before, from the patience up, so that a busy
// server's slow answer is heard and a connection held back costs one try. What a slow server has
// taught is kept for the next question, also one asked in the background.
class Pace {
 public:
  Pace();
  std::chrono::milliseconds patience() const;
  std::chrono::milliseconds pause() const;
  void Unanswered();
  void Answered();

 private:
  int times_ = 1;   // the patience, so many times over
  int pauses_ = 1;  // the first pause, so many times over
};

// What the server says of the job, asked on connections of its own until it says, while `going`.
// A job the server says waits for its document is taken to wait only once the server has said so
// for `believeWaiting` in answer after answer (a question left unanswered in between takes back
// nothing it said): a server that is still reading the document from the program's connection
// says so until it has read it. Unknown once `going` says no more.
JobState AskUntilKnown(const std::string& printer, int job, const Going& going,
                       std::chrono::milliseconds believeWaiting, Pace& pace);

// What became of a job the program cancelled, or whose fate it settled, as the server said it.
struct JobEnd {
  enum class Kind {
    Printed,      // it has printed it
    HasDocument,  // it has its document and may print it
    Cancelled,    // the server cancelled it, or says it ended without printing
    Unconfirmed,  // the server did not confirm the cancel while `going`
    LeftInQueue,  // the server took no cancellation of it (`refusal`, in its words)
  };
  JobEnd(Kind kind = Kind::Unconfirmed, std::string refusal = {})
      : kind(kind), refusal(std::move(refusal)) {}

  Kind kind;
  std::string refusal;
  // Cancelled, Unconfirmed, LeftInQueue: the job was to be cancelled because the server said
  // nothing true of it, rather than that it waits for its document.
  bool unsaid = false;
};

// A sentence naming the job the server keeps in its queue against the program's cancel, with the
// server's words (`refusal`).
std::string LeftInQueueWords(const std::string& printer, int job, const std::string& refusal);

// Cancels a job that is not to print, until the server confirms it: a cancel left unanswered is
// followed by a question about the job, since the cancel may have done its work, or come too late.
JobEnd CancelAndConfirm(const std::string& printer, int job, const Going& going, Pace& pace);

// After the exchange with the server was cut once the job was made: what became of the job is
// for the server to say, asked while `asking`; a job that still waits for its document, or of
// which the server said nothing true, is cancelled with its confirmation while `going`. `whole`:
// all of the document was written, so the server may still be reading it (see AskUntilKnown).
JobEnd SettleAfterCut(const std::string& printer, int job, bool whole, const Going& asking,
                      const Going& going, Pace& pace);

// In the background, until settled: the job of `uuid`, which the server may have made without
// answering, is looked for and cancelled. While the server may still make it (it went silent with
// the whole request), a search that finds nothing settles nothing until the program's end.
void FindAndCancelInBackground(const std::string& printer, const std::string& uuid,
                               bool mayStillMake, Later later);
// The job is settled as SettleAfterCut settles it, asked after for as long as a submission's
// window lasts; `later` hears what became of it.
void WatchInBackground(const std::string& printer, int job, bool whole, Pace pace, Later later);
// The job (one that is not to print) is cancelled until the server confirms it; `later` hears what
// became of it. `unsaid`: it is cancelled because the server said nothing true of it.
void ConfirmCancelInBackground(const std::string& printer, int job, bool unsaid, Pace pace,
                               Later later);
// The whole document went on `server`, which holds the connection open without an answer: it may
// still be reading it. The answer is awaited for as long as the program runs, and the job settled
// by what comes (no job is cancelled while its document's connection is still open); `later`
// hears what became of it.
void AwaitInBackground(std::unique_ptr<Connection> server, const std::string& printer, int job,
                       Pace pace, Later later);

}  // namespace vb::print_server
