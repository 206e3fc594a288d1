#pragma once

#include <sys/types.h>

namespace testing_support {

// A child process that does nothing until it goes out of scope (or End is called), so that a test
// has the number of a process that runs, and after End of one that has ended.
class IdleChild {
 public:
  IdleChild();
  IdleChild(const IdleChild&) = delete;
  IdleChild& operator=(const IdleChild&) = delete;
  ~IdleChild() { End(); }
  void End();
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
};

}  // namespace testing_support
