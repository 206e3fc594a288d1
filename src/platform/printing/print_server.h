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
  Refused,      // the server answered no, or went away before anything of the job reached it
  // The server went away once it had the whole document: it may still print it.
  NoAnswerWithDocument,
};

// A sheet of paper and its unprintable edges, in hundredths of a millimetre.
struct Paper {
  int width = 0, length = 0;
  int left = 0, right = 0, top = 0, bottom = 0;
};

struct DefaultPrinter {
  Outcome outcome = Outcome::NoPrinter;
  std::string name;     // the printer; also when it was named but could not be reached
  std::string problem;  // a sentence saying why it cannot be used (UTF-8), when it cannot
  // The printer's default paper, when it says. For a class of printers: a sheet whose printable
  // area lies within that of every member's paper.
  std::optional<Paper> paper;
  // A class whose members' paper could not all be read: where the document would land is unknown.
  bool paperUnknown = false;
};
DefaultPrinter FindDefaultPrinter();

struct Submission {
  Outcome outcome = Outcome::Ok;
  // Refused, Unreachable: a sentence, with the server's own words where it answered (UTF-8).
  // NoAnswer, NoAnswerWithDocument: what came in place of an answer ("the print server closed the
  // connection"), empty when the server merely kept silent.
  std::string problem;
};

// The longest a submission may go on: the window waits this long at most, and past it no
// submission begins a further step except cancelling a job it made.
std::chrono::milliseconds WaitWindow();

// What a submission and the one waiting for it share. The waiter may give up before the
// submission ends; from then on the submission begins no further step, and the waiter learns
// whether the document had already gone out to the server. The window's end, and the program's,
// give up as well.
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

 private:
  bool GoingLocked() const;

  std::mutex lock_;
  std::chrono::steady_clock::time_point deadline_;
  bool givenUp_ = false;
  bool sending_ = false;
};

// Sends a PDF document to the printer as one job named `title`: the server is asked to create the
// job, and only once it has answered with the job's number is the document sent. Ok only when the
// server took all of it. A server that goes away before it has the whole document gets no
// document (a job it made is cancelled, also one it made without answering, once it answers
// again within the window); one that goes away once it has it whole may still print it
// (NoAnswerWithDocument), and is never sent it again.
Submission SubmitPdf(const std::string& printer, const std::string& title, const std::string& pdf,
                     const std::shared_ptr<Handover>& handover);

// At the program's end: no submission begins a further step, and the end waits up to EndWait()
// for those under way to cancel a job they made, or one made without an answer that they look for
// once more. False when some were still under way.
bool EndSubmissions();
std::chrono::milliseconds EndWait();

// The longest a single wait on the server may last.
std::chrono::milliseconds Patience();
// Tests shorten it; std::nullopt restores the program's own.
void SetPatienceForTesting(std::optional<std::chrono::milliseconds> patience);

// The points between the steps of a submission at which a test may stop the server: the job has
// been created (its document not yet sent), and the whole document has been sent (its answer not
// yet read). The hook runs on the submitting thread; an empty one removes it.
enum class Step { JobCreated, DocumentSent };
void SetStepHookForTesting(std::function<void(Step)> hook);
// How many submissions, and searches for a job made without an answer, are still under way.
int SubmissionsUnderwayForTesting();

}  // namespace vb::print_server
