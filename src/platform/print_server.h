#pragma once

// The system's print server, through its own client library: which printer is the default, and
// handing a document to it with the server's answer checked. Every wait on the server is bounded
// by Patience(); a server that stays silent longer counts as not answering. The calls block the
// calling thread (Printer makes them off the main thread) and touch no state of the program.

#include <chrono>
#include <optional>
#include <string>

namespace vb::print_server {

enum class Outcome {
  Ok,
  NoPrinter,    // no default printer, and no print server set up to ask
  Unreachable,  // the server could not be reached, or has no such printer
  NoAnswer,     // the server took the connection but did not answer in time
  Refused,      // the server answered no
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
// Sends a PDF document to the printer as one job named `title`, in one request: Ok only when the
// server took all of it and answered with the job's number; the server makes no job of a document
// that did not reach it whole.
Submission SubmitPdf(const std::string& printer, const std::string& title, const std::string& pdf);

// The longest a single wait on the server may last.
std::chrono::milliseconds Patience();
// Tests shorten it; std::nullopt restores the program's own.
void SetPatienceForTesting(std::optional<std::chrono::milliseconds> patience);

}  // namespace vb::print_server
