#pragma once

// The system's print server, through its own client library: which printer is the default, and
// handing a document to it with the server's answer checked. Every wait on the server is bounded
// by Patience(); a server that stays silent longer counts as not answering. The calls block the
// calling thread (Printer makes them off the main thread) and touch no state of the program.

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace vb::print_server {

enum class Outcome {
  Ok,
  NoPrinter,    // no default printer, and no print server set up to ask
  Unreachable,  // the server could not be reached, or has no such printer
  NoAnswer,     // the server did not answer in time, or went away before it had the document
  // The server answered no, went away before anything of the job reached it, or went away and
  // said afterwards that the job it made was still waiting for its document (it is cancelled).
  Refused,
  // The server went away once it had the whole document: it may still print it.
  NoAnswerWithDocument,
};

// A sheet of paper and its unprintable edges, in hundredths of a millimetre.
struct Paper {
  int width = 0, length = 0;
  int left = 0, right = 0, top = 0, bottom = 0;
};

struct Submission {
  Outcome outcome = Outcome::Ok;
  // Refused, Unreachable: a sentence, with the server's own words where it answered (UTF-8).
  // NoAnswer, NoAnswerWithDocument: what came in place of an answer ("the print server closed the
  // connection"), empty when the server merely kept silent.
  std::string problem;
};

// The longest a submission may go on: the window waits this long at most, and past it no
// submission begins a further step except settling a job it made: looking it up, cancelling it.
// A submission's own waits end a little before the window does, so that it is answered within.
std::chrono::milliseconds WaitWindow();

// What a call to the server and the one waiting for it share. The waiter may give up before the
// call ends; from then on the call begins no further step, a wait on the server under way ends at
// once, and the waiter learns whether the document had already gone out to the server. The
// window's end, and the program's, give up as well.
class Handover {
 public:
  Handover();
  // The waiter gives up: true when the document had begun to go out (the server may print it).
  bool GiveUp();
  // Before each step: false once the waiter has given up, the window has passed, or the program
  // is ending.
  bool Going();
  // Before the request that makes the job goes out: false, and nothing goes, once not going.
  bool BeginJob();
  // Before the document goes out: false, and nothing goes, once not going.
  bool BeginSending();
  // Whom the call is asking, as a sentence begins ("The printer Office"), for a waiter that gives
  // up on it.
  std::string Asked();
  void SetAsked(const std::string& asked);

 private:
  bool GoingLocked() const;

  std::mutex lock_;
  std::chrono::steady_clock::time_point deadline_;
  bool givenUp_ = false;
  bool sending_ = false;
  std::string asked_ = "The print server";
};

struct DefaultPrinter {
  Outcome outcome = Outcome::NoPrinter;
  std::string name;     // the printer; also when it was named but could not be reached
  // A sentence saying why it cannot be used (UTF-8), when it cannot; for a class whose paper is
  // unknown, why that is.
  std::string problem;
  // The printer's default paper, when it says. For a class of printers: a sheet whose printable
  // area lies within that of every member's paper.
  std::optional<Paper> paper;
  // A class whose members' paper could not all be read: where the document would land is unknown.
  bool paperUnknown = false;
};
// Asks the server which printer is the default, and what it prints on, within the window of
// `handover` (a waiter that gives up ends the asking).
DefaultPrinter FindDefaultPrinter(const std::shared_ptr<Handover>& handover);

// Sends a PDF document to the printer as one job named `title`: the server is asked to create the
// job, and only once it has answered with the job's number is the document sent. Ok only when the
// server took all of it. Where the exchange is cut (the connection closed, or an answer that cannot
// be read) once the job was made, the server is asked on a fresh connection whether the job has
// its document, and asked again while the window lasts until it says: one still waiting for it is
// cancelled and the document Refused, so that it may be sent again; one that has it is the
// server's (NoAnswerWithDocument), as after the server's silence once it had the whole document,
// and is never sent it again. A job made without an answer
// is looked for by its uuid and cancelled. What cannot be settled within the window is tried
// again at the program's end.
Submission SubmitPdf(const std::string& printer, const std::string& title, const std::string& pdf,
                     const std::shared_ptr<Handover>& handover);

// At the program's end: no submission begins a further step, waits on the server under way end,
// and the end waits up to EndWait() for the jobs still to be cancelled, or looked for and
// cancelled, to be so. False when some were still under way.
bool EndSubmissions();
std::chrono::milliseconds EndWait();

// The longest a single wait on the server may last.
std::chrono::milliseconds Patience();
// Tests shorten it; std::nullopt restores the program's own.
void SetPatienceForTesting(std::optional<std::chrono::milliseconds> patience);

// The points between the steps of a submission at which a test may stop the server: the request
// for the job has gone to the server whole (its answer not yet read), the job has been created
// (its document not yet sent), and the server has given its go-ahead for the document, none of
// which has gone yet (a server stopped then can have answered nothing of it, and gets it whole
// once it runs again). The hook runs on the submitting thread; an empty one removes it.
enum class Step { JobRequested, JobCreated, SendingDocument };
void SetStepHookForTesting(std::function<void(Step)> hook);
// How many submissions, and the cancellations and searches they left, are still under way.
int SubmissionsUnderwayForTesting();

}  // namespace vb::print_server
