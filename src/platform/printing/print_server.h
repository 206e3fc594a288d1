#pragma once

// The system's print server, through its own client library: which printer is the default, and
// handing a document to it with the server's answer checked. Every wait on the server is bounded
// by Patience(); a server that stays silent longer counts as not answering. The calls block the
// calling thread (Printer makes them off the main thread) and touch no state of the program.

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace vb::print_server {

enum class Outcome {
  Ok,
  NoPrinter,    // no default printer, and no print server set up to ask
  Unreachable,  // the server could not be reached, or has no such printer
  NoAnswer,     // the server took the connection but did not answer in time
  Refused,      // the server answered no
  // The server went silent once it had the whole document: it may still print it when it resumes.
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
  std::optional<Paper> paper;  // the printer's default paper, when it says
};
DefaultPrinter FindDefaultPrinter();

struct Submission {
  Outcome outcome = Outcome::Ok;
  std::string problem;  // a sentence, with the server's own words where it gave any (UTF-8)
};

// What a submission and the one waiting for it share. The waiter may give up before the
// submission ends; from then on the submission begins no further step, and the waiter learns
// whether the document had already gone out to the server.
class Handover {
 public:
  // The waiter gives up: true when the document had begun to go out (the server may print it).
  bool GiveUp();
  // Before each step: false once the waiter has given up.
  bool Going();
  // Before the document goes out: false, and nothing goes, once the waiter has given up.
  bool BeginSending();

 private:
  std::mutex lock_;
  bool givenUp_ = false;
  bool sending_ = false;
};

// Sends a PDF document to the printer as one job named `title`: the server is asked to create the
// job, and only once it has answered with the job's number is the document sent. Ok only when the
// server took all of it. A server that goes silent before it has the whole document gets no
// document (a job it created is cancelled); one that goes silent once it has it whole may still
// print it (NoAnswerWithDocument).
Submission SubmitPdf(const std::string& printer, const std::string& title, const std::string& pdf,
                     Handover& handover);

// The longest a single wait on the server may last.
std::chrono::milliseconds Patience();
// Tests shorten it; std::nullopt restores the program's own.
void SetPatienceForTesting(std::optional<std::chrono::milliseconds> patience);

// The points between the steps of a submission at which a test may stop the server: the job has
// been created (its document not yet sent), and the whole document has been sent (its answer not
// yet read). The hook runs on the submitting thread; an empty one removes it.
enum class Step { JobCreated, DocumentSent };
void SetStepHookForTesting(std::function<void(Step)> hook);

}  // namespace vb::print_server
