#pragma once

// The system's print server, through its own client library: which printer is the default, and
// handing a document to it with the server's answer checked. Every wait on the server is bounded;
// a server that stays silent longer counts as not answering. The calls block the calling thread
// (Printer makes them off the main thread) and touch no state of the program. The conversation
// itself is in server_conversation.h, the settling of jobs in job_cleanup.h, the look-up in
// default_printer.cpp.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace vb::print_server {

enum class Outcome {
  Ok,           // the server took the whole document
  NoPrinter,    // no default printer, and no print server set up to ask
  Unreachable,  // the server could not be reached, or has no such printer
  // The server did not answer (in time, or in a way that could be read) before it could have had
  // the whole document: nothing of it prints. A job it made is cancelled.
  NoAnswer,
  // Nothing of the job is left with the server that could print: it said no, went away before
  // anything of the job reached it, or, after a cut, the job it made ended, was cancelled as the
  // server confirmed, or can never get the whole document (not all of it was written). The
  // document may be sent again.
  Refused,
  // The server said the job has the whole document, but gave no answer for the document: it may
  // still print it, and it is never sent again.
  HasDocument,
  // Whether the job has the whole document is not known (the server did not say within the
  // window): the job is asked after while the program runs, and cancelled if it waits for it.
  NotKnown,
  // The job waits for the document (or the server said nothing true of it) and is to be
  // cancelled, but the server has not confirmed the cancel within the window: it is cancelled
  // again while the program runs. Not to be sent again before that, as whatever still carries the
  // document may yet bring it to the server.
  CancelUnconfirmed,
  // The job was to be cancelled, and the server took no cancellation of it: it is left in the
  // queue (`leftInQueue` names it), and whether it prints the document is not known.
  LeftInQueue,
};

// What the program learns of a job after its submission has said what it knew.
struct Learnt {
  enum class Kind {
    Cancelled,    // the job ended without printing (the program cancelled it, as the server
                  // confirmed): the document may be sent again
    Printed,      // the server has the whole document after all, and has printed it (or taken it)
    HasDocument,  // the server has the whole document after all, and may still print it
    LeftInQueue,  // the server took no cancellation of the job: it is left in the queue
  };
  Learnt(Kind kind = Kind::Cancelled, bool unsaid = false, std::string words = {})
      : kind(kind), unsaid(unsaid), words(std::move(words)) {}

  Kind kind;
  // Cancelled: the job was cancelled because the server said nothing true of it, rather than
  // because it waited for its document.
  bool unsaid;
  // Cancelled: why it will not print where the server said no to the document (a sentence with
  // its words); empty where the program cancelled it. LeftInQueue: a sentence naming the printer
  // and the job left in its queue, with the server's words.
  std::string words;
};
// Hears, on a background thread, what the program learns later.
using Later = std::function<void(const Learnt&)>;

// A sheet of paper and its unprintable edges, in hundredths of a millimetre.
struct Paper {
  int width = 0, length = 0;
  int left = 0, right = 0, top = 0, bottom = 0;
};

struct Submission {
  Outcome outcome = Outcome::Ok;
  // Refused, Unreachable: a sentence, with the server's own words where it answered (UTF-8).
  // Otherwise what came in place of an answer ("the print server closed the connection"), empty
  // when the server merely kept silent.
  std::string problem;
  // CancelUnconfirmed, LeftInQueue: the job was to be cancelled because the server said nothing
  // true of it, rather than that it waits for its document.
  bool unsaid = false;
  // LeftInQueue, and Refused where the job is kept against the program's cancel: a sentence naming
  // the printer and the job left in its queue, with the server's words.
  std::string leftInQueue;
};

// The wait window: how long a submission may go on without the server taking anything of it, and
// how long a look-up may take. Past it no submission begins a further step except settling a job
// it made (looking it up, cancelling it), which goes on in the background. A submission's own
// waits end a little before the window does, so that it is answered within.
std::chrono::milliseconds WaitWindow();
// The longest handing over a document of `bytes` may take however steadily the server takes it:
// the window, and one second more for every 256 KiB, up to five minutes more.
std::chrono::milliseconds LongestHandover(std::size_t bytes);

// What a call to the server and the one waiting for it share. The waiter may give up before the
// call ends; from then on the call begins no further step, a wait on the server under way ends at
// once, and the waiter learns whether the document had already gone out to the server. The
// window's end, and the program's, give up as well.
class Handover {
 public:
  // `documentBytes`: the document to hand over, which bounds how long handing it over may take.
  explicit Handover(std::size_t documentBytes = 0);
  // The waiter gives up: true when the document had begun to go out (the server may have it).
  // Where the call has already finished (Finish), it is not given up: its outcome is put in
  // `finished`, where given, and nothing of it is told later.
  bool GiveUp(std::optional<Submission>* finished = nullptr);
  // The call finished with `sent`: true when the waiter had given up on it once the document had
  // begun to go out (what became of it is then told to the waiter later).
  bool Finish(const Submission& sent);
  // The waiter gave up once the document had begun to go out.
  bool GaveUpWithDocument();
  // Before each step (also before the request that makes the job goes out): false once the
  // waiter has given up, the window has passed, or the program is ending.
  bool Going();
  // Before the document goes out: false, and nothing goes, once not going.
  bool BeginSending();
  // The server took more of the document: the window is counted from now, within the bound.
  void Took();
  // How long is left of the call's own window.
  std::chrono::milliseconds Left();
  // Until when the one waiting for the call waits for it: the window's end, with time for what the
  // call found out to come back.
  std::chrono::steady_clock::time_point WaitUntil();
  // Whom the call is asking, as a sentence begins ("The printer Office"), for a waiter that gives
  // up on it.
  std::string Asked();
  void SetAsked(const std::string& asked);

 private:
  std::chrono::steady_clock::time_point EndLocked() const;
  bool GoingLocked() const;

  std::mutex lock_;
  std::chrono::steady_clock::time_point start_, lastTaken_, bound_;
  bool givenUp_ = false;
  bool sending_ = false;
  std::optional<Submission> finished_;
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
// server took all of it. A job made without an answer is looked for by its uuid and cancelled.
// Where the exchange is cut once the job was made, the server is asked on fresh connections what
// became of the job while the window lasts: one that has its document is the server's
// (HasDocument); one still waiting for it, or of which the server says nothing true by the time
// the window leaves only enough to cancel it, is cancelled, and only once the server has
// confirmed that is the document Refused, so that it may be sent again. A server that holds the
// connection open without an answer once it has had the whole document may still be reading it:
// its answer is awaited in the background (NotKnown). What is not settled within the window is
// settled in the background while the program runs, and `later` hears (on a background thread)
// what became of a job the submission left NotKnown, CancelUnconfirmed or with a cancel still to
// be confirmed, or that a waiter gave up on.
Submission SubmitPdf(const std::string& printer, const std::string& title, const std::string& pdf,
                     const std::shared_ptr<Handover>& handover, Later later = {});

// At the program's end: no submission begins a further step, waits on the server under way end,
// and the end waits up to EndWait() for the jobs still to be settled to be so. False when some
// were still under way.
bool EndSubmissions();
std::chrono::milliseconds EndWait();

// The longest a single wait on the server may last, unless it is given longer.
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
// How many submissions, and the settling of jobs they left, are still under way.
int SubmissionsUnderwayForTesting();
// Ends the settling of jobs earlier tests left in the background (their servers are gone), and
// waits up to `patience` for it to end; false when some is still under way.
bool AbandonForTesting(std::chrono::milliseconds patience = std::chrono::seconds(10));

}  // namespace vb::print_server
