/*
 * Runs the read again, at most 100 ms apart, while its failure may pass, until a deadline fixed at
 * the start; the last try's records and outcome stand.
 */
#include "records/patient_read.h"

#include <algorithm>
#include <thread>

std::vector<std::string> ReadPatiently(const RecordsRead& read, vb::FileOutcome& outcome,
                                       std::chrono::milliseconds patience) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + patience;
  auto records = read(outcome, patience);
  while (outcome.status != vb::FileStatus::Ok && vb::MayPass(outcome.problem)) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left <= std::chrono::milliseconds::zero()) break;
    std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(100)));
    // A retry waits for a lock only as long as is left before the deadline, and not at all once it
    // has passed.
    records = read(
        outcome,
        std::max(std::chrono::milliseconds::zero(),
                 std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now())));
  }
  return records;
}
