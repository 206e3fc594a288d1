#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace testing_support {

// Another station of a shared folder: the program lumareth-station (support/station/
// station_tool.cpp says what it runs) started afresh with `args`, never a fork of the test
// program. Its standard input is a pipe the test writes to (Go, EndInput); its standard output a
// pipe the test reads lines from (Line); its error stream is the test's. Every wait is bounded by
// the hang guard (hang_guard.h); a station still there when this goes is killed.
class Station {
 public:
  explicit Station(const std::vector<std::string>& args);
  Station(const Station&) = delete;
  Station& operator=(const Station&) = delete;
  ~Station();

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // Lets a station started with --wait-for-go begin.
  void Go();
  // Ends its standard input (a station with --loop then stops after the call it is in).
  void EndInput();
  // The next line it writes, without its line end ("" when none comes within the hang guard).
  std::string Line();
  // What it has written since the last call, as soon as there is something: for output without
  // line ends ("" when nothing comes within the hang guard).
  std::string Bytes();
  // Everything it writes (after the lines already taken) until it closes its standard output
  // (ends), however long.
  std::string Output();
  // Waits until it has stopped itself (--stop-at); false when it ended instead, or hung.
  bool WaitUntilStopped();
  // Lets a stopped station go on.
  void Continue();
  // Its exit code once it ends: -1 when it did not end by itself within the hang guard (it is
  // killed then) or was killed.
  int ExitCode();
  // Whether it ends within `ms` milliseconds (reaped then, its exit code in `code`).
  bool EndsWithin(int ms, int& code);

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  std::string pending_;  // written, not yet taken
  // Reads what comes next into pending_; false when nothing came within the hang guard.
  bool ReadMore();
  bool reaped_ = false;
  int code_ = -1;
};

// Numbers of an account and of a group that this computer has no name for, the first from `from`
// up: a station run as them (--as) adds nothing to the computer.
uid_t UnusedUser(uid_t from);
gid_t UnusedGroup(gid_t from);

}  // namespace testing_support
