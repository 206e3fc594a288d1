#pragma once

// A guard for calls that must not block on a named pipe: once the hang guard has passed, it opens
// the pipe at `path` for both ends (which never blocks), again and again until the test goes on,
// so that a call blocked on it returns and the test fails instead of hanging.

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "support/hang_guard.h"

namespace testing_support {

class PipeWatch {
 public:
  explicit PipeWatch(std::string path)
      : thread_([this, path = std::move(path)] {
          std::unique_lock<std::mutex> lock(mutex_);
          if (done_.wait_for(lock, kHangGuard, [this] { return finished_; })) return;
          hung_ = true;
          do {
            const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
          } while (
              !done_.wait_for(lock, std::chrono::milliseconds(50), [this] { return finished_; }));
        }) {}
  PipeWatch(const PipeWatch&) = delete;
  PipeWatch& operator=(const PipeWatch&) = delete;
  ~PipeWatch() { Finish(); }

  // Ends the watch; true when the call it guarded had blocked.
  bool Finish() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      finished_ = true;
    }
    done_.notify_all();
    if (thread_.joinable()) thread_.join();
    return hung_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
  std::atomic<bool> hung_{false};
  std::thread thread_;
};

}  // namespace testing_support
