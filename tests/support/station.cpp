/*
 * Starts the station tool as a child in a session of its own, with pipes to its standard input and
 * from its standard output. Go writes a byte to it; Bytes, Line and Output read what it wrote,
 * keeping leftovers in pending_ between calls. The other methods follow the child through waitpid
 * and record its exit code once it is reaped, so it is waited for only once.
 */
#include "support/station.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <utility>

#include "support/hang_guard.h"

extern char** environ;

namespace testing_support {

Station::Station(const std::vector<std::string>& args) {
  int in[2], out[2];
  if (::pipe2(in, O_CLOEXEC) != 0) return;
  if (::pipe2(out, O_CLOEXEC) != 0) {
    ::close(in[0]);
    ::close(in[1]);
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's standard input becomes the read end of `in` and its standard output the write end
  // of `out`; dup2 leaves these copies open in the child while O_CLOEXEC closes the originals.
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  std::vector<std::string> all{LUMARETH_STATION_TOOL};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  // A session of its own: a station that stops itself must stay stopped until the test lets it
  // go on, and a stopped process in the test's own process group would be sent a hang-up (which
  // ends it) and continued by the kernel whenever a member of that group ends while the group is
  // orphaned (a test run started in the background by a shell that has ended).
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t pid = -1;
  // pid_ is set only when the spawn succeeds; the pipe ends are closed and stored either way.
  if (::posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ) == 0) pid_ = pid;
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  // The parent keeps only the write end of the child's input and the read end of its output, so
  // the child sees end of input once EndInput closes input_.
  input_ = in[1];
  output_ = out[0];
}

Station::~Station() {
  if (pid_ > 0 && !reaped_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  EndInput();
  if (output_ >= 0) ::close(output_);
}

void Station::Go() {
  // A failed write leaves the input unusable, so it is closed.
  if (input_ >= 0 && ::write(input_, "g", 1) != 1) EndInput();
}

void Station::EndInput() {
  if (input_ >= 0) ::close(input_);
  input_ = -1;
}

bool Station::ReadMore() {
  if (output_ < 0) return false;
  for (;;) {
    pollfd p{output_, POLLIN, 0};
    if (::poll(&p, 1, kHangGuardMs) != 1) return false;
    char buf[256];
    const ssize_t n = ::read(output_, buf, sizeof buf);
    // A read interrupted by a signal is retried; end of file or an error ends the reading.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    pending_.append(buf, static_cast<size_t>(n));
    return true;
  }
}

std::string Station::Bytes() {
  if (pending_.empty()) ReadMore();
  return std::exchange(pending_, std::string());
}

std::string Station::Line() {
  // Reads until a newline is pending or reading fails; without a newline, all of pending_ is
  // returned as the line and emptied.
  while (pending_.find('\n') == std::string::npos && ReadMore()) {
  }
  const size_t end = pending_.find('\n');
  std::string line = pending_.substr(0, end);
  pending_.erase(0, end == std::string::npos ? end : end + 1);
  return line;
}

std::string Station::Output() {
  std::string all = std::move(pending_);
  pending_.clear();
  // Collects until the output ends, a poll sees no data for a whole hang guard, or the hang guard
  // has passed in all.
  const auto until = std::chrono::steady_clock::now() + kHangGuard;
  while (output_ >= 0 && std::chrono::steady_clock::now() < until) {
    pollfd p{output_, POLLIN, 0};
    if (::poll(&p, 1, kHangGuardMs) != 1) break;
    char buf[4096];
    const ssize_t n = ::read(output_, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    all.append(buf, static_cast<size_t>(n));
  }
  return all;
}

bool Station::WaitUntilStopped() {
  if (pid_ <= 0 || reaped_) return false;
  const auto until = std::chrono::steady_clock::now() + kHangGuard;
  do {
    int status = 0;
    // WUNTRACED reports a stop as well as an end, and WNOHANG lets the loop check every 2 ms until
    // the hang guard passes.
    const pid_t got = ::waitpid(pid_, &status, WUNTRACED | WNOHANG);
    if (got == pid_ && WIFSTOPPED(status)) return true;
    if (got == pid_) {
      reaped_ = true;
      code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  } while (std::chrono::steady_clock::now() < until);
  return false;
}

void Station::Continue() {
  if (pid_ > 0 && !reaped_) ::kill(pid_, SIGCONT);
}

bool Station::EndsWithin(int ms, int& code) {
  // A reaped child cannot be waited for again, so the saved code answers.
  if (reaped_) {
    code = code_;
    return true;
  }
  if (pid_ <= 0) return false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  do {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      reaped_ = true;
      code_ = code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  } while (std::chrono::steady_clock::now() < until);
  return false;
}

int Station::ExitCode() {
  int code = -1;
  // A child that has not ended within the hang guard is killed, reaped and given code -1.
  if (!EndsWithin(kHangGuardMs, code)) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    reaped_ = true;
    code_ = -1;
  }
  return code_;
}

uid_t UnusedUser(uid_t from) {
  while (::getpwuid(from) != nullptr) ++from;
  return from;
}

gid_t UnusedGroup(gid_t from) {
  while (::getgrgid(from) != nullptr) ++from;
  return from;
}

}  // namespace testing_support
