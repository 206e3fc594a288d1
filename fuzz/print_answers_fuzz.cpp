// Bytes as a print server could send them for an answer, read as the program reads its answers:
// whatever they hold, the reading must neither crash nor misbehave.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/printing/print_answers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vb::print_server;
  const Ipp answer = ParseAnswer(data, size);
  if (!answer) return 0;
  ipp_t* ipp = answer.get();
  // The uuid the dictionary holds, so that a job can match.
  volatile int job = JobOfUuidIn(ipp, "urn:uuid:6c756d61-7265-7468-2d74-657374000001");
  volatile bool took = Succeeded(StatusOf(ipp));
  volatile std::size_t words = StatusWords(ipp).size();
  volatile bool id = JobIdIn(ipp).has_value();
  volatile JobState state = JobStateIn(ipp, 1);
  volatile bool named = PrinterNameIn(ipp).has_value();
  const PrinterAnswer printer = PrinterIn(ipp);
  std::vector<Paper> papers;
  if (printer.paper) papers.assign(printer.members.size() + 1, *printer.paper);
  volatile int width = papers.empty() ? 0 : Within(papers).width;
  (void)job, (void)took, (void)words, (void)id, (void)state, (void)named, (void)width;
  return 0;
}
