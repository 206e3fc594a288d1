#pragma once

// A full disk without a full disk: while a FileSizeLimit lives, the system refuses to let any file
// this process writes grow past the given size (the write fails with EFBIG, as it would with
// ENOSPC on a full disk), so a writer's handling of a refused write can be seen. Only for the
// moment of the writing under test: every file of the process is held to the limit.

#include <sys/resource.h>

#include <csignal>

namespace testing_support {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  bool Active() const { return active_; }

 private:
  rlimit saved_{};
  void (*savedHandler_)(int) = SIG_DFL;
  bool active_ = false;
};

}  // namespace testing_support
