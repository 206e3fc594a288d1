#include "records/patient_read.h"

#include <algorithm>
#include <thread>

std::vector<std::string> ReadPatiently(const RecordsRead& read, vb::FileStatus* status,
                                       std::chrono::milliseconds patience) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + patience;
  vb::FileStatus st = vb::FileStatus::Ok;
  auto records = read(&st, patience);
  while (st != vb::FileStatus::Ok) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left <= std::chrono::milliseconds::zero()) break;
    std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(100)));
    records = read(
        &st,
        std::max(std::chrono::milliseconds::zero(),
                 std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now())));
  }
  if (status) *status = st;
  return records;
}
