#pragma once

// Settling a job with the print server: asking what became of it, cancelling it with the server's
// confirmation, looking for one made without an answer. A submission does this while its window
// lasts; what is not settled then goes on in the background for as long as the program runs (up
// to the time the server aborts a job without its document by itself), and the program's end
// waits a little for it. Used by print_server.cpp.

#include <chrono>
#include <functional>
#include <string>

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

// What the server says of the job, asked on connections of its own until it says, while `going`:
// each try waits longer for the answer than the one before, from the patience up, so that a busy
// server's slow answer is heard and a connection held back costs one try. A job the server says
// waits for its document is taken to wait only once the server has said so for `believeWaiting`
// in answer after answer: a server that is still reading the document from the program's
// connection says so until it has read it. Unknown once `going` says no more.
JobState AskUntilKnown(const std::string& printer, int job, const Going& going,
                       std::chrono::milliseconds believeWaiting);

// Cancelling a job that waits for its document, as the server confirms it.
enum class Cancelling {
  Cancelled,    // the server cancelled it, or says it ended without printing
  Printed,      // the server could not cancel it: it has printed it
  HasDocument,  // the server could not cancel it: it has its document and may print it
  Unconfirmed,  // the server did not confirm, while `going`
};
Cancelling CancelAndConfirm(const std::string& printer, int job, const Going& going);

// In the background, until settled: the job of `uuid`, which the server may have made without
// answering, is looked for and cancelled. While the server may still make it (it went silent with
// the whole request), a search that finds nothing settles nothing until the program's end.
void FindAndCancelInBackground(const std::string& printer, const std::string& uuid,
                               bool mayStillMake);
// The job is asked after until the server says what became of it (believing that it waits as
// AskUntilKnown does), and cancelled, with the server's confirmation, when it waits for its
// document; `cancelled` runs (on a background thread) once the job is known to be gone without
// printing.
void WatchInBackground(const std::string& printer, int job,
                       std::chrono::milliseconds believeWaiting, std::function<void()> cancelled);
// The job (one that is not to print) is cancelled until the server confirms it; `cancelled` as
// for WatchInBackground.
void ConfirmCancelInBackground(const std::string& printer, int job,
                               std::function<void()> cancelled);

}  // namespace vb::print_server
