#pragma once

// Waiting for the user without using the processor, and ending the program from any depth.

#include <functional>
#include <string>

namespace vb {

// Processes the events that are pending now, without blocking.
void DoEvents();

// Runs nested event loops until done() holds. Whatever changes the condition must call
// WakeWaiters() (a Mailbox does so by itself). Returns early when the application is quitting.
void WaitUntil(const std::function<bool()>& done);
void WakeWaiters();
int WaitDepth();

// A string that a waiting routine watches: every assignment wakes the waiters.
class Mailbox {
 public:
  explicit Mailbox(std::string initial = {}) : value_(std::move(initial)) {}
  Mailbox& operator=(const std::string& v) {
    value_ = v;
    WakeWaiters();
    return *this;
  }
  Mailbox& operator=(const char* v) { return *this = std::string(v); }
  const std::string& str() const { return value_; }
  operator const std::string&() const { return value_; }
  bool operator==(const char* v) const { return value_ == v; }
  bool operator==(const std::string& v) const { return value_ == v; }

 private:
  std::string value_;
};

// Ends the program at once, after the steps registered with SetShutdownSteps.
[[noreturn]] void EndProgram(int exitCode = 0);
// The developer guard: a message (when there is one) and a non-zero exit.
[[noreturn]] void StopProgram(const std::string& message);

void SetShutdownSteps(std::function<void()> steps);
// Tests replace how a stop is reported (no message box, which nobody would answer).
void SetStopReporter(std::function<void(const std::string&)> reporter);

}  // namespace vb
