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
//   --file-times-off S       dates every lock and turn file it makes or writes S seconds from now,
//                            as a share that keeps each computer's own times shows the files of a
//                            computer whose clock is that far off
//   --time-space S           runs in a time namespace of its own whose steady and boot clocks are S
//                            seconds ahead of this computer's (exit 90 where it cannot)
//   --stop-at STEP           stops itself (SIGSTOP) the first time STEP comes; from when it goes
//                            on, it judges by the program's own stale age
//   --tell-at STEP           writes "STEP\n" to its standard output the first time STEP comes
//   --pause-at STEP MS       sleeps MS milliseconds the first time STEP comes
//   --wait-for-go            reads one byte from its standard input before it starts
//   --loop                   runs the commands again and again until its standard input ends
//   --step                   runs the commands once for each byte it reads from its standard
//                            input, until it ends, writing "1\n" after each run when every
//                            command gave what was expected, "0\n" when not
//   --as-user UID            becomes user (and group) UID first (exit 90 where it cannot)
//   --as UID GID GROUPS      becomes user UID of group GID with the further groups GROUPS (numbers
//                            separated by ",", or "-" for none) first (exit 90 where it cannot)
//   --no-chown               may not give files away (exit 90 where it cannot drop that right)
//   --refuse-threads         the system refuses it every new thread (exit 90 where it cannot)
//   --patience-ms N          waits N ms for a lock (the program's own patience by default)
//   --umask OCTAL            makes files under that umask
//   --slow-flush MS          every flush to the disk takes MS ms longer (a slow disk)
//   --expect STATUS          the status expected: ok (default), locked, cannot-open, io-error
//   --expect-problem TEXT    the problem expected (LastFileProblem)
//   --expect-unlocked        expects every append to be reported as written without a lock
//   --report                 writes "1" (as expected) or "0" to its standard output after each
//                            command
//   --say-count              writes, when it ends, how many records append-numbered stored, and
//                            a line end
//   --say-counts             writes after each command how often it tried for a lock and opened
//                            a data file: "tries N opens M" and a line end
//   --say-waits              writes after each command how often another's turn kept it from
//                            trying for a lock: "waits N" and a line end
//   --say-listings           writes after each command how many times it listed a folder:
//                            "listings N" and a line end
// In the commands' arguments, "{n}" stands for the number of the run (from 0), in six digits.
// Commands (several, separated by ";", are run one after another):
//   append FILE RECORD...                 the records one after another (each checked as a
//                                         session record when it is one)
//   append-named FOLDER NAME RECORD       the record into the file the name resolves to in FOLDER
//   store FOLDER RECORD                   the program's own store of a session record in FOLDER
//                                         (its name for the records file and its patience)
//   create-named FOLDER NAME              creates the file the name resolves to, when missing
//   append-numbered FILE TAG LENGTH COUNT COUNT records of LENGTH: TAG, a number in six digits
//                                         (from 0, going on from run to run) and dots
//   erase FILE LENGTH RECORD              removes every slot that is RECORD
//   delete-student FOLDER STUDENT MODE    the program's erase of session records in FOLDER
//   add-roster-student FOLDER NAME        the roster editor's add in FOLDER
//   edit-roster-student FOLDER NUMBER NAME  its rename
//   delete-roster-student FOLDER NUMBER MODE  its delete
//   listed-student FOLDER CLASS CLASS-NUMBER STUDENT STUDENT-NUMBER
//                                         reads the network lists in FOLDER as the login's check
//                                         does (once, within the patience) and writes why that
//                                         student of that class cannot be logged in ("" when
//                                         both lists have them) as one line, "\r" as " | "
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <grp.h>
#include <linux/capability.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <signal.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/data_file_names.h"
#include "engine/data_file_words.h"
#include "engine/session_record.h"
#include "engine/session_record_format.h"
#include "engine/site.h"
#include "platform/data_files/data_file_trust.h"
#include "platform/data_files/file_names.h"
#include "platform/data_files/lock_file.h"
#include "platform/data_files/recordfile.h"
#include "platform/data_files/scratch_file.h"
#include "records/erase_records.h"
#include "records/frmStudents.h"
#include "records/network_lists.h"
#include "records/roster_fields.h"
#include "support/problem_words.h"
#include "support/slot_changes.h"

// Every listing of a folder, by the program or the system's library on its behalf, opens it here
// first: counted for --say-listings.
std::atomic<long> gListings{0};

extern "C" DIR* opendir(const char* name) {
  static const auto real = reinterpret_cast<DIR* (*)(const char*)>(::dlsym(RTLD_NEXT, "opendir"));
  ++gListings;
  return real(name);
}

extern "C" DIR* fdopendir(int fd) {
  static const auto real = reinterpret_cast<DIR* (*)(int)>(::dlsym(RTLD_NEXT, "fdopendir"));
  ++gListings;
  return real(fd);
}

namespace {

using vb::FileStatus;
using vb::FileStep;

const std::map<std::string, FileStep> kSteps = {
    {"DataFileMade", FileStep::DataFileMade},     {"DataFileOpened", FileStep::DataFileOpened},
    {"AppendOpened", FileStep::AppendOpened},     {"AppendChecked", FileStep::AppendChecked},
    {"AppendWritten", FileStep::AppendWritten},
    {"RewriteRead", FileStep::RewriteRead},       {"RewriteWritten", FileStep::RewriteWritten},
    {"RewriteChecked", FileStep::RewriteChecked},
    {"RewriteRenamed", FileStep::RewriteRenamed}, {"LockFileInUse", FileStep::LockFileInUse},
    {"LockFileStale", FileStep::LockFileStale},   {"LockFileMoving", FileStep::LockFileMoving},
    {"LockFileMoved", FileStep::LockFileMoved},   {"LockFileMade", FileStep::LockFileMade},
};

const std::map<std::string, FileStatus> kStatuses = {{"ok", FileStatus::Ok},
                                                     {"locked", FileStatus::Locked},
                                                     {"cannot-open", FileStatus::CannotOpen},
                                                     {"io-error", FileStatus::IoError},
                                                     {"refused", FileStatus::Refused}};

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

// Moves this process, still of one thread, into a time namespace of its own whose steady and boot
// clocks run `seconds` ahead.
bool EnterTimeSpace(long seconds) {
  if (::unshare(CLONE_NEWTIME) != 0) return false;
  const std::string offsets = "monotonic " + std::to_string(seconds) + " 0\nboottime " +
                              std::to_string(seconds) + " 0\n";
  const int out = ::open("/proc/self/timens_offsets", O_WRONLY | O_CLOEXEC);
  const bool set = out >= 0 && ::write(out, offsets.data(), offsets.size()) ==
                                   static_cast<ssize_t>(offsets.size());
  if (out >= 0) ::close(out);
  const int space = ::open("/proc/self/ns/time_for_children", O_RDONLY | O_CLOEXEC);
  const bool entered = set && space >= 0 && ::setns(space, CLONE_NEWTIME) == 0;
  if (space >= 0) ::close(space);
  return entered;
}

// Becomes user `uid` of group `gid` with the further groups `groups`.
bool Become(uid_t uid, gid_t gid, const std::vector<gid_t>& groups) {
  return ::setgroups(groups.size(), groups.data()) == 0 && ::setresgid(gid, gid, gid) == 0 &&
         ::setresuid(uid, uid, uid) == 0;
}

// Drops the right to give files away (which the superuser of a container often lacks).
bool DropChown() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2] = {};
  if (::syscall(SYS_capget, &header, data) != 0) return false;
  data[0].effective &= ~(1u << CAP_CHOWN);
  data[0].permitted &= ~(1u << CAP_CHOWN);
  return ::syscall(SYS_capset, &header, data) == 0;
}

// `text` with every "{n}" replaced by `run` in six digits.
std::string ForRun(std::string text, long run) {
  char number[16];
  std::snprintf(number, sizeof number, "%06ld", run);
  for (size_t at; (at = text.find("{n}")) != std::string::npos;) text.replace(at, 3, number);
  return text;
}

// A numbered record: the tag, the number in six digits and dots up to `length`.
std::string NumberedRecord(const std::string& tag, long n, int length) {
  std::string record = ForRun(tag + "{n}", n);
  record.resize(static_cast<size_t>(length), '.');
  return record;
}

// Whether standard input has ended (without waiting).
bool InputEnded() {
  pollfd p{0, POLLIN, 0};
  if (::poll(&p, 1, 0) != 1) return false;
  char c;
  return ::read(0, &c, 1) <= 0;
}


// What a step of the program's calls does here (--stop-at, --tell-at, --pause-at).
struct StepAction {
  bool stop = false, tell = false;
  long pauseMs = 0;
  bool done = false;
};

// The options given (see the top of this file), once those that act at once have acted.
struct Options {
  std::map<FileStep, StepAction> actions;
  bool waitForGo = false, loop = false, stepwise = false, report = false, refuseThreads = false,
       sayCount = false, sayCounts = false, sayWaits = false, sayListings = false,
       expectUnlocked = false;
  std::chrono::milliseconds patience = vb::kDefaultLockPatience;
  FileStatus expected = FileStatus::Ok;
  std::string expectedProblem;
  bool problemExpected = false;
};

// Takes the options from `args` at `at` on.
Options ParseOptions(const std::vector<std::string>& args, size_t& at) {
  const auto next = [&]() -> std::string {
    if (at >= args.size()) Usage("an argument is missing");
    return args[at++];
  };
  Options o;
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
    } else if (option == "--file-times-off") {
      vb::SetLockFileTimesOffForTesting(std::chrono::seconds(std::stol(next())));
    } else if (option == "--time-space") {
      if (!EnterTimeSpace(std::stol(next()))) std::_Exit(90);
    } else if (option == "--stop-at") {
      o.actions[StepNamed(next())].stop = true;
    } else if (option == "--tell-at") {
      o.actions[StepNamed(next())].tell = true;
    } else if (option == "--pause-at") {
      const FileStep step = StepNamed(next());
      o.actions[step].pauseMs = std::stol(next());
    } else if (option == "--report") {
      o.report = true;
    } else if (option == "--wait-for-go") {
      o.waitForGo = true;
    } else if (option == "--loop") {
      o.loop = true;
    } else if (option == "--step") {
      o.stepwise = true;
    } else if (option == "--say-count") {
      o.sayCount = true;
    } else if (option == "--say-counts") {
      o.sayCounts = true;
    } else if (option == "--say-waits") {
      o.sayWaits = true;
    } else if (option == "--say-listings") {
      o.sayListings = true;
    } else if (option == "--expect-unlocked") {
      o.expectUnlocked = true;
    } else if (option == "--as-user") {
      const auto id = static_cast<uid_t>(std::stoul(next()));
      if (!Become(id, id, {})) std::_Exit(90);
    } else if (option == "--as") {
      const auto uid = static_cast<uid_t>(std::stoul(next()));
      const auto gid = static_cast<gid_t>(std::stoul(next()));
      std::vector<gid_t> groups;
      const std::string list = next();
      for (size_t from = 0; list != "-" && from <= list.size();) {
        size_t to = list.find(',', from);
        if (to == std::string::npos) to = list.size();
        groups.push_back(static_cast<gid_t>(std::stoul(list.substr(from, to - from))));
        from = to + 1;
      }
      if (!Become(uid, gid, groups)) std::_Exit(90);
    } else if (option == "--no-chown") {
      if (!DropChown()) std::_Exit(90);
    } else if (option == "--umask") {
      ::umask(static_cast<mode_t>(std::stoul(next(), nullptr, 8)));
    } else if (option == "--slow-flush") {
      vb::SetSlowFlushForTesting(std::chrono::milliseconds(std::stol(next())));
    } else if (option == "--patience-ms") {
      o.patience = std::chrono::milliseconds(std::stol(next()));
    } else if (option == "--refuse-threads") {
      if (!RefuseNewThreads()) std::_Exit(90);
      o.refuseThreads = true;
    } else if (option == "--expect") {
      const auto it = kStatuses.find(next());
      if (it == kStatuses.end()) Usage("no such status");
      o.expected = it->second;
    } else if (option == "--expect-problem") {
      o.expectedProblem = next();
      o.problemExpected = true;
    } else {
      Usage("no option " + option);
    }
  }
  return o;
}

// Acts at the steps `actions` names, each the first time it comes.
void HookSteps(std::map<FileStep, StepAction>& actions) {
  if (actions.empty()) return;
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

// A command of the station with its arguments, as given (see "{n}").
struct Command {
  std::string name;
  std::vector<std::string> args;
};

// The commands given after the options, separated by ";".
std::vector<Command> ParseCommands(const std::vector<std::string>& args, size_t at) {
  std::vector<Command> commands;
  while (at < args.size()) {
    Command command{args[at++], {}};
    while (at < args.size() && args[at] != ";") command.args.push_back(args[at++]);
    if (at < args.size()) ++at;
    commands.push_back(std::move(command));
  }
  if (commands.empty()) Usage("no command");
  return commands;
}

// The arguments of one command in one run, taken one after another.
class CommandArgs {
 public:
  CommandArgs(const Command& command, long run) : command_(command), run_(run) {}
  std::string Arg() {
    if (at_ >= command_.args.size()) Usage(command_.name + ": an argument is missing");
    return ForRun(command_.args[at_++], run_);
  }
  // A folder, ending in "/".
  std::string Folder() {
    std::string f = Arg();
    if (f.empty() || f.back() != '/') f += '/';
    return f;
  }
  bool More() const { return at_ < command_.args.size(); }
  // `call`, once every argument is taken.
  std::function<FileStatus()> Done(std::function<FileStatus()> call) const {
    if (More()) Usage(command_.name + ": too many arguments");
    return call;
  }

 private:
  const Command& command_;
  long run_;
  size_t at_ = 0;
};

// The program's calls that the commands make, with what they count.
class Calls {
 public:
  explicit Calls(std::chrono::milliseconds patience) : patience_(patience) {
    gUnlockedStoreNotice = [this](const std::string&, const vb::FileProblem&) {
      ++appendsNoticed;
    };
  }
  Calls(const Calls&) = delete;
  Calls& operator=(const Calls&) = delete;

  // The call of `command` in run `run`, its arguments checked.
  std::function<FileStatus()> Of(const Command& command, long run) {
    CommandArgs a(command, run);
    if (auto call = DataFileCall(command.name, a)) return call;
    if (auto call = ProgramCall(command.name, a)) return call;
    Usage("no command " + command.name);
  }

  long appendsNoticed = 0;  // appends reported as written without a lock, since the last command
  long numbered = 0;        // records stored by append-numbered

 private:
  FileStatus AppendOne(const std::string& file, const std::string& record,
                       std::chrono::milliseconds wait, const vb::RecordFormat& format) {
    const vb::AppendResult appended = vb::AppendRecord(file, record, wait, format);
    if (appended.unlocked) ++appendsNoticed;
    return appended.status;
  }
  // A record's file read by place, or by the session records' format where the record is one.
  static vb::RecordFormat ByPlace(const std::string& record) {
    return vb::RecordFormat(static_cast<int>(record.size()));
  }
  static vb::RecordFormat SessionOrByPlace(const std::string& record) {
    return IsSessionRecord(record) ? SessionRecordFormat() : ByPlace(record);
  }
  static FileStatus RosterStatus(RosterResult r) {
    return r == RosterResult::Ok ? FileStatus::Ok : FileStatus::IoError;
  }

  // The commands on data files themselves; nullptr for another.
  std::function<FileStatus()> DataFileCall(const std::string& name, CommandArgs& a) {
  if (name == "append") {
    const std::string file = a.Arg();
    std::vector<std::string> records;
    while (a.More()) records.push_back(a.Arg());
    return a.Done([=, this] {
      for (const std::string& record : records) {
        if (const FileStatus st = AppendOne(file, record, patience_, SessionOrByPlace(record));
            st != FileStatus::Ok)
          return st;
      }
      return FileStatus::Ok;
    });
  }
  if (name == "append-named") {
    const std::string f = a.Folder(), file = a.Arg(), record = a.Arg();
    return a.Done([=, this] {
      return AppendOne(vb::ResolvePath(f, file), record, patience_, ByPlace(record));
    });
  }
  if (name == "store") {
    const std::string f = a.Folder(), record = a.Arg();
    return a.Done([=, this] {
      gDataPath = f;
      gRecordsFilePatience = patience_;
      vb::io::SetFilesEveryStudentWrites({kRecordsFileName});  // as the program's wiring does
      return SaveInRecordsFile(record).status;
    });
  }
  if (name == "create-named") {
    const std::string f = a.Folder(), file = a.Arg();
    return a.Done([=, this] {
      return vb::CreateIfMissing(vb::ResolvePath(f, file)) ? FileStatus::Ok
                                                            : FileStatus::CannotOpen;
    });
  }
  if (name == "append-numbered") {
    const std::string file = a.Arg(), tag = a.Arg();
    const int length = std::stoi(a.Arg());
    const long count = std::stol(a.Arg());
    return a.Done([=, this] {
      for (long i = 0; i < count; ++i) {
        if (const FileStatus st =
                AppendOne(file, NumberedRecord(tag, numbered, length), patience_,
                             vb::RecordFormat(length));
            st != FileStatus::Ok)
          return st;
        ++numbered;
      }
      return FileStatus::Ok;
    });
  }
  if (name == "erase") {
    const std::string file = a.Arg();
    const int length = std::stoi(a.Arg());
    const std::string record = a.Arg();
    return a.Done([=, this] {
      return testing_support::KeepSlots(
          file, length, [&](const vb::RecordSlot& slot) { return slot.bytes != record; }, "",
          nullptr, patience_);
    });
  }
    return nullptr;
  }

  // The commands that run the program's own erasing, roster changes and list reading; nullptr
  // for another.
  std::function<FileStatus()> ProgramCall(const std::string& name, CommandArgs& a) {
  if (name == "delete-student") {
    const std::string f = a.Folder();
    const int student = std::stoi(a.Arg()), mode = std::stoi(a.Arg());
    return a.Done([=, this] {
      gDataPath = f;
      return DeleteStudentRecords(student, mode) ? FileStatus::Ok : FileStatus::IoError;
    });
  }
  if (name == "delete-roster-student") {
    const std::string f = a.Folder();
    const int number = std::stoi(a.Arg()), mode = std::stoi(a.Arg());
    return a.Done([=, this] {
      gDataPath = f;
      return RosterStatus(frmStudents::FileDeleteStudent(number, mode));
    });
  }
  if (name == "add-roster-student") {
    const std::string f = a.Folder(), student = a.Arg();
    return a.Done([=, this] {
      gDataPath = f;
      return RosterStatus(frmStudents::FileAddStudent(student));
    });
  }
  if (name == "edit-roster-student") {
    const std::string f = a.Folder();
    const int number = std::stoi(a.Arg());
    const std::string student = a.Arg();
    return a.Done([=, this] {
      gDataPath = f;
      return RosterStatus(frmStudents::FileEditStudent(number, student));
    });
  }
  if (name == "listed-student") {
    const std::string f = a.Folder();
    std::string className = a.Arg();
    const int classNumber = std::stoi(a.Arg());
    std::string studentName = a.Arg();
    const int studentNumber = std::stoi(a.Arg());
    className.resize(kClassNameWidth, ' ');
    studentName.resize(kStudentNameWidth, ' ');
    return a.Done([=, this] {
      gDataPath = f;
      vb::io::SetFilesEveryStudentWrites({kRecordsFileName});  // as the program's wiring does
      std::string why = LoggedInNetworkStudentGone(className, classNumber, studentName,
                                                   studentNumber, patience_);
      for (size_t cr; (cr = why.find('\r')) != std::string::npos;) why.replace(cr, 1, " | ");
      why += "\n";
      if (::write(1, why.data(), why.size()) != static_cast<ssize_t>(why.size()))
        std::_Exit(3);
      return FileStatus::Ok;
    });
  }
    return nullptr;
  }

  std::chrono::milliseconds patience_;
};

// Runs the commands as the options say: whether every call gave what was expected.
bool Run(const Options& o, const std::vector<Command>& commands, Calls& calls) {
  if (o.waitForGo) {
    char c;
    if (::read(0, &c, 1) != 1) Usage("no go");
  }
  bool ok = true;
  for (long run = 0;; ++run) {
    if (o.stepwise) {
      char c;
      if (::read(0, &c, 1) != 1) break;
    }
    bool runOk = true;
    for (const Command& command : commands) {
      const std::uint64_t triesBefore = vb::LockTriesForTesting();
      const std::uint64_t opensBefore = vb::DataFileOpensForTesting();
      const std::uint64_t waitsBefore = vb::TurnWaitsForTesting();
      const long listingsBefore = gListings;
      const FileStatus st = calls.Of(command, run)();
      const auto say = [](const std::string& line) {
        if (::write(1, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
          std::_Exit(3);
      };
      if (o.sayCounts)
        say("tries " + std::to_string(vb::LockTriesForTesting() - triesBefore) + " opens " +
            std::to_string(vb::DataFileOpensForTesting() - opensBefore) + "\n");
      if (o.sayWaits)
        say("waits " + std::to_string(vb::TurnWaitsForTesting() - waitsBefore) + "\n");
      if (o.sayListings) say("listings " + std::to_string(gListings - listingsBefore) + "\n");
      const std::string problem = LastFileProblemWords();
      bool asExpected = st == o.expected && (!o.problemExpected || problem == o.expectedProblem);
      if (o.expectUnlocked && command.name.rfind("append", 0) == 0 && calls.appendsNoticed == 0) {
        std::fprintf(stderr, "lumareth-station %s: not reported as written without a lock\n",
                     command.name.c_str());
        asExpected = false;
      }
      calls.appendsNoticed = 0;
      if (!asExpected) {
        std::fprintf(stderr, "lumareth-station %s: status %d, %s\n", command.name.c_str(),
                     static_cast<int>(st), problem.c_str());
        ok = runOk = false;
      }
      if (o.report && ::write(1, asExpected ? "1" : "0", 1) != 1) std::_Exit(3);
    }
    if (o.stepwise && ::write(1, runOk ? "1\n" : "0\n", 2) != 2) std::_Exit(3);
    if (!o.stepwise && !(o.loop && !InputEnded())) break;
  }
  if (o.sayCount) {
    const std::string line = std::to_string(calls.numbered) + "\n";
    if (::write(1, line.data(), line.size()) != static_cast<ssize_t>(line.size())) std::_Exit(3);
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  size_t at = 0;
  Options options = ParseOptions(args, at);
  HookSteps(options.actions);
  const std::vector<Command> commands = ParseCommands(args, at);
  Calls calls(options.patience);
  for (const Command& command : commands) calls.Of(command, 0);  // arguments checked at once
  const bool ok = Run(options, commands, calls);
  // A leak check at exit needs a thread of its own, which this process may no longer make.
  if (options.refuseThreads) std::_Exit(ok ? 0 : 1);
  return ok ? 0 : 1;
}
