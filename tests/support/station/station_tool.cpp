// lumareth-station: another station for the data-file tests, a program of its own that a test
// starts afresh (never a fork of a test process, whose other threads may hold locks of their own
// at the moment of the fork). It runs one data-file call of the program, or a run of them, and says
// in its exit code whether the call gave what was expected: 0 yes, 1 no (the status and the
// problem then on the standard error stream), 2 for arguments it does not know.
//
//   lumareth-station [options] COMMAND ARGUMENTS
// Options:
//   --no-fcntl               the file system refuses fcntl locks
//   --no-lock-files          the folder refuses lock files
//   --host NAME              stands for another computer of that name
//   --stale-ms N             judges lock files stale after N ms unchanged
//   --stop-at STEP           stops itself (SIGSTOP) the first time STEP comes; from when it goes
//                            on, it judges by the program's own stale age
//   --tell-at STEP           writes "STEP\n" to its standard output the first time STEP comes
//   --pause-at STEP MS       sleeps MS milliseconds the first time STEP comes
//   --wait-for-go            reads one byte from its standard input before it starts
//   --loop                   runs the commands again and again until its standard input ends
//   --as-user UID            becomes user (and group) UID first
//   --refuse-threads         the system refuses it every new thread (exit 90 where it cannot)
//   --patience-ms N          waits N ms for a lock (the program's own patience by default)
//   --expect STATUS          the status expected: ok (default), locked, cannot-open, io-error
//   --expect-problem TEXT    the problem expected (LastFileProblem)
//   --report                 writes "1" (as expected) or "0" to its standard output after each
//                            command
// Commands (several, separated by ";", are run one after another):
//   append FILE RECORD...                 the records one after another (each checked as a
//                                         session record when it is one)
//   erase FILE LENGTH RECORD              removes every slot that is RECORD
//   delete-student FOLDER STUDENT MODE    the program's erase of session records in FOLDER
//   add-roster-student FOLDER NAME        the roster editor's add in FOLDER
//   edit-roster-student FOLDER NUMBER NAME  its rename
//   delete-roster-student FOLDER NUMBER MODE  its delete
#include <fcntl.h>
#include <grp.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/session_record_format.h"
#include "engine/site.h"
#include "platform/data_files/lock_file.h"
#include "platform/data_files/recordfile.h"
#include "platform/data_files/scratch_file.h"
#include "records/erase_records.h"
#include "records/frmStudents.h"
#include "support/slot_changes.h"

namespace {

using vb::FileStatus;
using vb::FileStep;

const std::map<std::string, FileStep> kSteps = {
    {"AppendOpened", FileStep::AppendOpened},     {"AppendWritten", FileStep::AppendWritten},
    {"RewriteRead", FileStep::RewriteRead},       {"RewriteWritten", FileStep::RewriteWritten},
    {"RewriteRenamed", FileStep::RewriteRenamed}, {"LockFileInUse", FileStep::LockFileInUse},
    {"LockFileStale", FileStep::LockFileStale},   {"LockFileMoving", FileStep::LockFileMoving},
    {"LockFileMoved", FileStep::LockFileMoved},
};

const std::map<std::string, FileStatus> kStatuses = {{"ok", FileStatus::Ok},
                                                     {"locked", FileStatus::Locked},
                                                     {"cannot-open", FileStatus::CannotOpen},
                                                     {"io-error", FileStatus::IoError}};

[[noreturn]] void Usage(const std::string& what) {
  std::fprintf(stderr, "lumareth-station: %s\n", what.c_str());
  std::_Exit(2);
}

FileStep StepNamed(const std::string& name) {
  const auto it = kSteps.find(name);
  if (it == kSteps.end()) Usage("no step " + name);
  return it->second;
}

// Makes the system refuse every new thread of this process from now on (EAGAIN, as when a
// process may have no more): a filter on the calls that make one.
bool RefuseNewThreads() {
  struct sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_clone, 2, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_clone3, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EAGAIN & SECCOMP_RET_DATA)),
  };
  struct sock_fprog program {
    static_cast<unsigned short>(std::size(filter)), filter
  };
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// Whether standard input has ended (without waiting).
bool InputEnded() {
  pollfd p{0, POLLIN, 0};
  if (::poll(&p, 1, 0) != 1) return false;
  char c;
  return ::read(0, &c, 1) <= 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  size_t at = 0;
  const auto next = [&]() -> std::string {
    if (at >= args.size()) Usage("an argument is missing");
    return args[at++];
  };
  struct StepAction {
    bool stop = false, tell = false;
    long pauseMs = 0;
    bool done = false;
  };
  std::map<FileStep, StepAction> actions;
  bool waitForGo = false, loop = false, report = false, refuseThreads = false;
  auto patience = vb::kDefaultLockPatience;
  FileStatus expected = FileStatus::Ok;
  std::string expectedProblem;
  bool problemExpected = false;
  while (at < args.size() && args[at].rfind("--", 0) == 0) {
    const std::string option = next();
    if (option == "--no-fcntl") {
      vb::SetLocksRefusedForTesting(true);
    } else if (option == "--no-lock-files") {
      vb::SetLockFilesRefusedForTesting(true);
    } else if (option == "--host") {
      vb::io::SetHostNameForTesting(next());
    } else if (option == "--stale-ms") {
      vb::SetStaleLockAgeForTesting(std::chrono::milliseconds(std::stol(next())));
    } else if (option == "--stop-at") {
      actions[StepNamed(next())].stop = true;
    } else if (option == "--tell-at") {
      actions[StepNamed(next())].tell = true;
    } else if (option == "--pause-at") {
      const FileStep step = StepNamed(next());
      actions[step].pauseMs = std::stol(next());
    } else if (option == "--report") {
      report = true;
    } else if (option == "--wait-for-go") {
      waitForGo = true;
    } else if (option == "--loop") {
      loop = true;
    } else if (option == "--as-user") {
      const auto id = static_cast<uid_t>(std::stoul(next()));
      if (::setgroups(0, nullptr) != 0 || ::setresgid(id, id, id) != 0 ||
          ::setresuid(id, id, id) != 0)
        Usage(std::string("cannot become that user: ") + std::strerror(errno));
    } else if (option == "--patience-ms") {
      patience = std::chrono::milliseconds(std::stol(next()));
    } else if (option == "--refuse-threads") {
      if (!RefuseNewThreads()) std::_Exit(90);
      refuseThreads = true;
    } else if (option == "--expect") {
      const auto it = kStatuses.find(next());
      if (it == kStatuses.end()) Usage("no such status");
      expected = it->second;
    } else if (option == "--expect-problem") {
      expectedProblem = next();
      problemExpected = true;
    } else {
      Usage("no option " + option);
    }
  }
  if (!actions.empty()) {
    vb::SetFileStepHookForTesting([&actions](FileStep step) {
      const auto it = actions.find(step);
      if (it == actions.end() || it->second.done) return;
      StepAction& action = it->second;
      action.done = true;
      if (action.tell) {
        std::string line;
        for (const auto& [name, s] : kSteps)
          if (s == step) line = name + "\n";
        if (::write(1, line.data(), line.size()) != static_cast<ssize_t>(line.size())) std::_Exit(3);
      }
      if (action.pauseMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(action.pauseMs));
      if (action.stop) {
        ::raise(SIGSTOP);
        // Gone on: a late heartbeat of the station now holding the lock, on a loaded machine, is
        // not taken for that station's death.
        vb::SetStaleLockAgeForTesting(std::nullopt);
      }
    });
  }

  // The commands, separated by ";".
  struct Command {
    std::string name;
    std::function<FileStatus()> call;
  };
  std::vector<Command> commands;
  const auto roster = [](RosterResult r) { return r == RosterResult::Ok ? FileStatus::Ok : FileStatus::IoError; };
  while (at < args.size()) {
    const std::string command = next();
    std::vector<std::string> rest;
    while (at < args.size() && args[at] != ";") rest.push_back(next());
    if (at < args.size()) ++at;
    size_t r = 0;
    const auto arg = [&]() -> std::string {
      if (r >= rest.size()) Usage(command + ": an argument is missing");
      return rest[r++];
    };
    const auto folder = [&]() {
      std::string f = arg();
      if (f.empty() || f.back() != '/') f += '/';
      return f;
    };
    std::function<FileStatus()> call;
    if (command == "append") {
      const std::string file = arg();
      const std::vector<std::string> records(rest.begin() + 1, rest.end());
      r = rest.size();
      call = [=] {
        for (const std::string& record : records) {
          const std::function<bool(std::string_view)> check =
              IsSessionRecord(record) ? std::function<bool(std::string_view)>(IsSessionRecord)
                                      : nullptr;
          const std::function<bool(std::string_view)> likely =
              check ? std::function<bool(std::string_view)>(IsLikelySessionRecord) : nullptr;
          if (const FileStatus st = vb::AppendRecord(file, record, patience, check, likely);
              st != FileStatus::Ok)
            return st;
        }
        return FileStatus::Ok;
      };
    } else if (command == "erase") {
      const std::string file = arg();
      const int length = std::stoi(arg());
      const std::string record = arg();
      call = [=] {
        return testing_support::KeepSlots(
            file, length, [&](const vb::RecordSlot& slot) { return slot.bytes != record; }, "",
            nullptr, patience);
      };
    } else if (command == "delete-student") {
      const std::string f = folder();
      const int student = std::stoi(arg()), mode = std::stoi(arg());
      call = [=] {
        gDataPath = f;
        return DeleteStudentRecords(student, mode) ? FileStatus::Ok : FileStatus::IoError;
      };
    } else if (command == "delete-roster-student") {
      const std::string f = folder();
      const int number = std::stoi(arg()), mode = std::stoi(arg());
      call = [=] {
        gDataPath = f;
        return roster(frmStudents::FileDeleteStudent(number, mode));
      };
    } else if (command == "add-roster-student") {
      const std::string f = folder(), name = arg();
      call = [=] {
        gDataPath = f;
        return roster(frmStudents::FileAddStudent(name));
      };
    } else if (command == "edit-roster-student") {
      const std::string f = folder();
      const int number = std::stoi(arg());
      const std::string name = arg();
      call = [=] {
        gDataPath = f;
        return roster(frmStudents::FileEditStudent(number, name));
      };
    } else {
      Usage("no command " + command);
    }
    if (r != rest.size()) Usage(command + ": too many arguments");
    commands.push_back({command, call});
  }
  if (commands.empty()) Usage("no command");

  if (waitForGo) {
    char c;
    if (::read(0, &c, 1) != 1) Usage("no go");
  }
  bool ok = true;
  do {
    for (const Command& command : commands) {
      const FileStatus st = command.call();
      const std::string problem = vb::LastFileProblem();
      const bool asExpected =
          st == expected && (!problemExpected || problem == expectedProblem);
      if (!asExpected) {
        std::fprintf(stderr, "lumareth-station %s: status %d, %s\n", command.name.c_str(),
                     static_cast<int>(st), problem.c_str());
        ok = false;
      }
      if (report && ::write(1, asExpected ? "1" : "0", 1) != 1) std::_Exit(3);
    }
  } while (loop && !InputEnded());
  // A leak check at exit needs a thread of its own, which this process may no longer make.
  if (refuseThreads) std::_Exit(ok ? 0 : 1);
  return ok ? 0 : 1;
}
