#pragma once

// What the print server's answers say, read so that no answer can mislead the program: a value of
// another type than the one meant, or one that stands for "unknown" or "no value", counts as
// absent, and an answer without what the program needs says so. Nothing here talks to the server:
// the answers come from print_server.cpp, or from bytes (ParseAnswer).

#include <cups/ipp.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/printing/print_server.h"

namespace vb::print_server {

struct IppDeleter {
  void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using Ipp = std::unique_ptr<ipp_t, IppDeleter>;

// The longest answer the program reads: its answers are a few hundred bytes, and a server that
// sends without end must not fill the memory.
constexpr std::size_t kLongestAnswer = 1 << 20;

// Reads an IPP message through `read`, which fills the buffer it is given whole or fails
// (returns fewer bytes); nullptr when the bytes are not one whole message within kLongestAnswer.
Ipp ReadMessage(ipp_iocb_t read, void* source);
// An answer from bytes already read.
Ipp ParseAnswer(const std::uint8_t* data, std::size_t size);

// An answer's status, as a number: a server may send any, not only those the library names.
int StatusOf(ipp_t* answer);
bool Succeeded(int status);

// What an answer that turned a request away says: its status message, else the name of its status;
// ends with a full stop.
std::string StatusWords(ipp_t* answer);

// The job an answer to Create-Job made: its number, when the answer gives one.
std::optional<int> JobIdIn(ipp_t* answer);

// Among the jobs of a Get-Jobs answer, the number of the one whose job-uuid is `uuid`; 0 when none.
int JobOfUuidIn(ipp_t* answer, const std::string& uuid);

// What an answer to Get-Job-Attributes says of the job `job` and its document. An answer about
// another job, or one that leaves out the job's state or its count of documents, or gives them
// in a way no job can be, says nothing.
enum class JobState {
  Unknown,           // the answer does not say
  WaitsForDocument,  // pending or held without a document
  Ended,             // cancelled or aborted, or completed without a document: it prints no more
  HasDocument,       // pending, held, processing or stopped with its document: it may print
  Printed,           // completed with its document
};
JobState JobStateIn(ipp_t* answer, int job);

// The default printer's name in an answer to CUPS-Get-Default.
std::optional<std::string> PrinterNameIn(ipp_t* answer);

// A printer as its attributes describe it.
struct PrinterAnswer {
  bool isClass = false;
  std::vector<std::string> members;  // a class's printers, by name
  std::optional<Paper> paper;        // its default paper, when it says
};
PrinterAnswer PrinterIn(ipp_t* answer);

// A sheet whose printable area fits within that of each of the papers (at least one): the
// narrowest width and shortest length, with the widest margin of each side.
Paper Within(const std::vector<Paper>& papers);

}  // namespace vb::print_server
