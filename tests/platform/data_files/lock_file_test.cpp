// Lock files on a shared folder that refuses fcntl locks: which ones are taken over and when, and
// that a station held up (stopped with SIGSTOP at a step of its call) while another takes its lock
// over acts on nothing when it goes on, whether it is a change, an append or a taker.
#include "platform/data_files/lock_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "platform/data_files/recordfile.h"
#include "platform/data_files/scratch_file.h"
#include "support/file_bytes.h"
#include "support/idle_child.h"
#include "support/slot_changes.h"

namespace {

using namespace std::chrono_literals;
using testing_support::FileBytes;
using testing_support::WriteFileBytes;
using vb::FileStatus;

constexpr int kLockRecLen = 25;

std::string LockRec(char tag, int n) { return testing_support::TaggedRecord(tag, n, kLockRecLen); }

// Long enough that a holder's heartbeat (four a second) is never missed on a loaded machine.
constexpr auto kTestStaleAge = 1500ms;

const std::string kLockLost =
    "the program was held up so long that another computer or program took over its lock";

std::string LockText(const vb::io::ScratchMark& mark) {
  return "~lock~" + vb::io::MarkText(mark) + "\n";
}

int ExitCodeOf(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Waits until `pid` has stopped itself (SIGSTOP from its step hook); false when it ended instead.
bool WaitUntilStopped(pid_t pid) {
  int status = 0;
  return ::waitpid(pid, &status, WUNTRACED) == pid && WIFSTOPPED(status);
}

// Whether `pid` ends within `wait` (reaped then, its exit code in `code`).
bool EndsWithin(pid_t pid, std::chrono::milliseconds wait, int& code) {
  const auto until = std::chrono::steady_clock::now() + wait;
  do {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      return true;
    }
    std::this_thread::sleep_for(10ms);
  } while (std::chrono::steady_clock::now() < until);
  return false;
}

// A station in a child process standing for another computer: `call` runs there, stopping the
// child at `stopAt` (the first time that step comes) until the test lets it go on, and the exit code says whether it returned
// `expected` (0) or not (1), with `problem` as the reason when one is given.
pid_t HeldUpStation(vb::FileStep stopAt, const std::function<FileStatus()>& call,
                    FileStatus expected, const std::string& problem = "") {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  vb::io::SetHostNameForTesting("another-computer.example");
  bool stopped = false;
  vb::SetFileStepHookForTesting([&](vb::FileStep step) {
    if (step != stopAt || stopped) return;
    stopped = true;
    ::raise(SIGSTOP);
    // Gone on: from here it judges others' lock files by the program's own stale age, so that a
    // heartbeat of the station now holding the lock, late on a loaded machine, is not taken for
    // that station's death.
    vb::SetStaleLockAgeForTesting(std::nullopt);
  });
  const FileStatus st = call();
  const bool ok = st == expected && (problem.empty() || vb::LastFileProblem() == problem);
  if (!ok)
    std::fprintf(stderr, "held-up station: status %d, %s\n", static_cast<int>(st),
                 vb::LastFileProblem().c_str());
  ::_exit(ok ? 0 : 1);
}

class LockFileTest : public ::testing::Test {
 protected:
  LockFileTest() : dir_(QDir::tempPath() + QStringLiteral("/lockfile-XXXXXX")) {}
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    vb::SetLocksRefusedForTesting(true);
    vb::SetStaleLockAgeForTesting(kTestStaleAge);
  }
  void TearDown() override {
    vb::SetLocksRefusedForTesting(false);
    vb::SetLockFilesRefusedForTesting(false);
    vb::SetStaleLockAgeForTesting(std::nullopt);
    vb::SetFileStepHookForTesting(nullptr);
  }
  std::string PathOf(const std::string& name) const {
    return dir_.path().toStdString() + "/" + name;
  }
  std::string Data() const { return PathOf("RECORDS.DAT"); }
  std::string Lock() const { return PathOf("RECORDS.DAT.~lock~"); }
  QStringList Files() const {
    return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
  }
  static FileStatus EraseA2(const std::string& path, std::chrono::milliseconds patience) {
    return testing_support::KeepSlots(
        path, kLockRecLen, [](const vb::RecordSlot& r) { return r.bytes != LockRec('A', 2); }, "",
        nullptr, patience);
  }

  QTemporaryDir dir_;
};

// A process of this computer that has `path` open until it goes, as a holder keeps its lock file.
class OpenHolder {
 public:
  explicit OpenHolder(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);  // inherited by the child, not closed on exec
    holder_ = std::make_unique<testing_support::IdleChild>();
    if (fd >= 0) ::close(fd);
  }
  pid_t pid() const { return holder_->pid(); }

 private:
  std::unique_ptr<testing_support::IdleChild> holder_;
};

// Which lock files left in the way are taken over, and when: one of this very system by its
// process alone (at once when gone or no longer holding it, never while it holds it), any other by
// how long it has stayed unchanged; a file of that name that is not a lock file never. A writer
// that cannot get in names the lock file and its holder.
TEST_F(LockFileTest, ALockFileInTheWayIsTakenOverOnlyWhenItsStationIsGone) {
  testing_support::IdleChild running, ended;
  const long gone = ended.pid();
  ended.End();
  const vb::io::ScratchMark elsewhere{"another-computer.example", 4242, 7, "0123456789abcdef"};
  const std::string inUse =
      "another computer or program is using it: its lock file "
      "RECORDS.DAT.~lock~ is held by process ";
  // Nobody beats here: the stale age can be short.
  constexpr auto kAge = 300ms, kAtOnce = kAge / 3, kLong = kAge * 3, kShort = kAge / 2;
  vb::SetStaleLockAgeForTesting(kAge);
  struct Row {
    const char* what;
    std::function<std::string()> contents;  // written after the holder (if any) has the file open
    bool held;                              // a process of this computer keeps the file open
    std::chrono::milliseconds patience;
    bool takenOver;
    std::function<std::string()> problem;
  };
  std::unique_ptr<OpenHolder> holder;
  const Row rows[] = {
      {"a process of this computer that is gone", [&] { return LockText(vb::io::MarkOf(gone)); },
       false, kAtOnce, true, nullptr},
      {"a process of this computer that holds it",
       [&] { return LockText(vb::io::MarkOf(holder->pid())); }, true, kLong, false,
       [&] { return inUse + std::to_string(holder->pid()) + " on this computer"; }},
      {"a process of this computer that gave it back",
       [&] { return LockText(vb::io::MarkOf(running.pid())); }, false, kAtOnce, true, nullptr},
      {"another computer's, before it has stayed unchanged long enough",
       [&] { return LockText(elsewhere); }, false, kShort, false,
       [&] { return inUse + "4242 on the computer another-computer.example"; }},
      {"another computer's, left unchanged", [&] { return LockText(elsewhere); }, false, kLong,
       true, nullptr},
      // Cloned computers share a name: a process number gone here says nothing of theirs.
      {"this computer's name on another system, before long enough",
       [&] {
         vb::io::ScratchMark clone = vb::io::MarkOf(gone);
         clone.system = "fedcba9876543210";
         return LockText(clone);
       },
       false, kShort, false, nullptr},
      {"an earlier version's mark, left unchanged",
       [] { return std::string("~lock~another-computer.example~4242~7\n"); }, false, kLong, true,
       nullptr},
      // Stations that died while making it, or while writing a heartbeat.
      {"an empty file, left unchanged", [] { return std::string(); }, false, kLong, true, nullptr},
      {"a mark cut short, left unchanged", [] { return std::string("~lock~another-comp"); }, false,
       kLong, true, nullptr},
      {"a heartbeat cut short, left unchanged", [&] { return LockText(elsewhere) + "00000001"; },
       false, kLong, true, nullptr},
      {"a person's file of that name", [] { return std::string("my notes\n"); }, false, kLong,
       false,
       [] {
         return std::string(
             "the file RECORDS.DAT.~lock~ beside it has the name of its lock file "
             "but is not one; until that file is moved away, the file cannot be "
             "changed");
       }},
      {"a mark with more after it", [&] { return LockText(vb::io::MarkOf(gone)) + "x"; }, false,
       kShort, false, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    WriteFileBytes(Data(), LockRec('A', 1) + LockRec('A', 2));
    WriteFileBytes(Lock(), "");
    holder = row.held ? std::make_unique<OpenHolder>(Lock()) : nullptr;
    const std::string contents = row.contents();
    {
      std::ofstream out(Lock(), std::ios::binary | std::ios::trunc);  // the same file, held open
      out << contents;
    }
    const FileStatus st = vb::AppendRecord(Data(), LockRec('B', 1), row.patience);
    if (row.takenOver) {
      EXPECT_EQ(st, FileStatus::Ok) << vb::LastFileProblem();
      EXPECT_EQ(FileBytes(Data()), LockRec('A', 1) + LockRec('A', 2) + LockRec('B', 1));
      EXPECT_EQ(Files(), QStringList{"RECORDS.DAT"}) << "nothing is left beside it";
    } else {
      EXPECT_EQ(st, FileStatus::Locked);
      if (row.problem) {
        EXPECT_EQ(vb::LastFileProblem(), row.problem());
      }
      EXPECT_EQ(FileBytes(Data()), LockRec('A', 1) + LockRec('A', 2));
      EXPECT_EQ(FileBytes(Lock()), contents) << "the file is left as it was";
    }
    holder.reset();
    QFile::remove(QString::fromStdString(Lock()));
  }
  // A change goes by the same rules.
  WriteFileBytes(Lock(), LockText(vb::io::MarkOf(gone)));
  EXPECT_EQ(EraseA2(Data(), kAtOnce), FileStatus::Ok);
  EXPECT_EQ(FileBytes(Data()), LockRec('A', 1));
}

// A lock file whose holder keeps beating is never taken over, whatever its mark says (here: this
// computer's name and a process gone here, as a computer cloned from this one would write); once
// it stops beating it is.
TEST_F(LockFileTest, ALockFileThatBeatsIsNotTakenOver) {
  testing_support::IdleChild ended;
  vb::io::ScratchMark clone = vb::io::MarkOf(ended.pid());
  ended.End();
  clone.system = "fedcba9876543210";
  const std::string mark = LockText(clone);
  WriteFileBytes(Data(), LockRec('A', 1));
  WriteFileBytes(Lock(), mark);
  std::atomic<bool> stop{false};
  std::thread beating([&] {
    for (int beat = 1; !stop; ++beat) {
      std::this_thread::sleep_for(vb::io::kLockHeartbeat);
      char count[16];
      std::snprintf(count, sizeof count, "%010d\n", beat);
      WriteFileBytes(Lock(), mark + count);
    }
  });
  EXPECT_EQ(vb::AppendRecord(Data(), LockRec('B', 1), kTestStaleAge * 2), FileStatus::Locked);
  stop = true;
  beating.join();
  EXPECT_EQ(FileBytes(Data()), LockRec('A', 1));
  EXPECT_EQ(vb::AppendRecord(Data(), LockRec('B', 1)), FileStatus::Ok);
  EXPECT_EQ(FileBytes(Data()), LockRec('A', 1) + LockRec('B', 1));
}

// Another computer that holds the lock file through a step longer than the stale age (a slow sync
// on a share) keeps it fresh meanwhile: the append waits for it, and the record is kept once.
TEST_F(LockFileTest, ALiveStationsLockFileIsNotTakenOverThroughALongStep) {
  WriteFileBytes(Data(), LockRec('A', 1) + LockRec('X', 1) + LockRec('A', 2));
  int atStep[2];
  ASSERT_EQ(::pipe(atStep), 0);
  const pid_t other = ::fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    ::close(atStep[0]);
    vb::io::SetHostNameForTesting("another-computer.example");
    vb::SetFileStepHookForTesting([&](vb::FileStep step) {
      if (step != vb::FileStep::RewriteWritten) return;
      if (::write(atStep[1], "s", 1) != 1) ::_exit(2);
      std::this_thread::sleep_for(kTestStaleAge * 2);
    });
    ::_exit(testing_support::KeepSlots(Data(), kLockRecLen,
                               [](const vb::RecordSlot& r) {
                                 return r.bytes != LockRec('X', 1);
                               }) == FileStatus::Ok
                ? 0
                : 1);
  }
  ::close(atStep[1]);
  char c = 0;
  ASSERT_EQ(::read(atStep[0], &c, 1), 1);
  ::close(atStep[0]);
  EXPECT_EQ(vb::AppendRecord(Data(), LockRec('B', 1)), FileStatus::Ok);
  EXPECT_EQ(ExitCodeOf(other), 0);
  EXPECT_EQ(FileBytes(Data()), LockRec('A', 1) + LockRec('A', 2) + LockRec('B', 1));
}

// A change held up between writing its new file and renaming it, longer than the stale age (a
// laptop lid closed, a paused machine): another station takes the lock over and stores records,
// each reported saved. When the held-up one goes on, it finds its lock gone and puts nothing in
// place, and says why; the stored records stay.
TEST_F(LockFileTest, AChangeHeldUpPastItsLockPutsNothingInPlace) {
  WriteFileBytes(Data(), LockRec('A', 1) + LockRec('A', 2));
  const pid_t eraser = HeldUpStation(
      vb::FileStep::RewriteWritten, [this] { return EraseA2(Data(), vb::kDefaultLockPatience); },
      FileStatus::Locked, kLockLost);
  ASSERT_TRUE(WaitUntilStopped(eraser));
  std::string stored;
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(vb::AppendRecord(Data(), LockRec('B', i)), FileStatus::Ok) << vb::LastFileProblem();
    stored += LockRec('B', i);
  }
  ::kill(eraser, SIGCONT);
  EXPECT_EQ(ExitCodeOf(eraser), 0) << "the held-up change was refused as it should be";
  EXPECT_EQ(FileBytes(Data()), LockRec('A', 1) + LockRec('A', 2) + stored);
  EXPECT_EQ(Files(), QStringList{"RECORDS.DAT"}) << "its new file went too";
}

// An append held up after taking its lock, before writing: another station takes the lock over and
// replaces the file. The held-up append then starts again on the new file, so its record is kept,
// once, beside the other station's change.
TEST_F(LockFileTest, AnAppendHeldUpPastItsLockStartsAgainOnTheNewFile) {
  WriteFileBytes(Data(), LockRec('A', 1) + LockRec('A', 2));
  const pid_t appender = HeldUpStation(
      vb::FileStep::AppendOpened, [this] { return vb::AppendRecord(Data(), LockRec('C', 1), 20s); },
      FileStatus::Ok);
  ASSERT_TRUE(WaitUntilStopped(appender));
  ASSERT_EQ(EraseA2(Data(), vb::kDefaultLockPatience), FileStatus::Ok) << vb::LastFileProblem();
  ::kill(appender, SIGCONT);
  EXPECT_EQ(ExitCodeOf(appender), 0);
  EXPECT_EQ(FileBytes(Data()), LockRec('A', 1) + LockRec('C', 1));
}

// Two stations judge one lock file stale; the first is held up between judging and removing it,
// while the second takes it over and works. When the first goes on, it moves aside only what it
// finds, sees that is not what it judged and puts it back: the second keeps its lock to the end,
// and the first gets in only after it.
TEST_F(LockFileTest, ATakerHeldUpBetweenJudgingAndRemovingRemovesNothingElse) {
  WriteFileBytes(Data(), LockRec('A', 1) + LockRec('A', 2));
  WriteFileBytes(Lock(), LockText({"another-computer.example", 4242, 7, "0123456789abcdef"}));
  const pid_t first = HeldUpStation(
      vb::FileStep::LockFileStale,
      [this] { return vb::AppendRecord(Data(), LockRec('F', 1), 20s); }, FileStatus::Ok);
  ASSERT_TRUE(WaitUntilStopped(first));
  bool firstGotIn = false;
  int code = -1;
  vb::SetFileStepHookForTesting([&](vb::FileStep step) {
    if (step != vb::FileStep::RewriteWritten) return;
    ::kill(first, SIGCONT);
    firstGotIn = EndsWithin(first, kTestStaleAge * 2, code);
  });
  EXPECT_EQ(EraseA2(Data(), vb::kDefaultLockPatience), FileStatus::Ok) << vb::LastFileProblem();
  vb::SetFileStepHookForTesting(nullptr);
  EXPECT_FALSE(firstGotIn) << "two stations held the lock at once";
  if (!firstGotIn) code = ExitCodeOf(first);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(FileBytes(Data()), LockRec('A', 1) + LockRec('F', 1));
  EXPECT_EQ(Files(), QStringList{"RECORDS.DAT"});
}

// Where neither lock can be had (fcntl refused, and this user may not create the lock file), an
// append that met another station's lock file waits for it, and then writes into the file the path
// names by then, not into the one that station's change replaced.
TEST_F(LockFileTest, AnAppendWithoutAnyLockWritesIntoTheFileThatIsThereAfterItsWait) {
  WriteFileBytes(Data(), LockRec('A', 1) + LockRec('A', 2));
  int go[2], waiting[2];
  ASSERT_EQ(::pipe(go), 0);
  ASSERT_EQ(::pipe(waiting), 0);
  const pid_t appender = ::fork();
  ASSERT_GE(appender, 0);
  if (appender == 0) {
    ::close(go[1]);
    ::close(waiting[0]);
    vb::SetLockFilesRefusedForTesting(true);
    vb::SetFileStepHookForTesting([&](vb::FileStep step) {
      if (step == vb::FileStep::LockFileInUse && ::write(waiting[1], "w", 1) != 1) ::_exit(2);
    });
    char c;
    if (::read(go[0], &c, 1) != 1) ::_exit(3);
    ::_exit(vb::AppendRecord(Data(), LockRec('C', 1), 20s) == FileStatus::Ok ? 0 : 1);
  }
  ::close(go[0]);
  ::close(waiting[1]);
  vb::SetFileStepHookForTesting([&](vb::FileStep step) {
    if (step != vb::FileStep::RewriteWritten) return;
    char c = 0;
    ASSERT_EQ(::write(go[1], "g", 1), 1);
    ASSERT_EQ(::read(waiting[0], &c, 1), 1) << "the appender met the lock file";
  });
  EXPECT_EQ(EraseA2(Data(), vb::kDefaultLockPatience), FileStatus::Ok);
  vb::SetFileStepHookForTesting(nullptr);
  ::close(go[1]);
  ::close(waiting[0]);
  EXPECT_EQ(ExitCodeOf(appender), 0);
  EXPECT_EQ(FileBytes(Data()), LockRec('A', 1) + LockRec('C', 1));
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

// A holder whose heartbeat cannot be started (the system refuses the thread) gives the lock file
// back at once and says so; nothing is written.
TEST_F(LockFileTest, AHeartbeatThatCannotStartIsAReportedFailure) {
  WriteFileBytes(Data(), LockRec('A', 1));
  const pid_t station = ::fork();
  ASSERT_GE(station, 0);
  if (station == 0) {
    if (!RefuseNewThreads()) ::_exit(90);
    const FileStatus st = vb::AppendRecord(Data(), LockRec('B', 1), 1s);
    const std::string why = vb::LastFileProblem();
    ::_exit(st == FileStatus::IoError &&
                    why.rfind("the program could not keep its lock file RECORDS.DAT.~lock~ (", 0) ==
                        0
                ? 0
                : 1);
  }
  const int code = ExitCodeOf(station);
  if (code == 90) GTEST_SKIP() << "this system cannot refuse a process its threads";
  EXPECT_EQ(code, 0);
  EXPECT_EQ(FileBytes(Data()), LockRec('A', 1));
  EXPECT_EQ(Files(), QStringList{"RECORDS.DAT"}) << "the lock file is given back";
}

// What a taker that died while it had a lock file moved aside leaves, and an earlier version's
// breaking lock, go with the next lock taken once plainly stale; a live taker's, and a person's
// file of a like name, stay.
TEST_F(LockFileTest, LeftoversOfTakersThatDiedGoWithTheNextLock) {
  testing_support::IdleChild running, ended;
  const long gone = ended.pid();
  ended.End();
  const std::string aside = "RECORDS.DAT.~lock~.~aside~";
  const std::string goneAside = aside + vb::io::MarkText(vb::io::MarkOf(gone)) + "~a1B2c3";
  const std::string liveAside = aside + vb::io::MarkText(vb::io::MarkOf(running.pid())) + "~d4E5f6";
  const std::string oldAside =
      aside + vb::io::MarkText({"another-computer.example", 4242, 7, "0123456789abcdef"}) +
      "~g7H8i9";
  const std::string freshAside =
      aside + vb::io::MarkText({"another-computer.example", 4243, 7, "0123456789abcdef"}) +
      "~j1K2l3";
  for (const std::string& name :
       {goneAside, liveAside, oldAside, freshAside, std::string("RECORDS.DAT.~lock~.~break~"),
        std::string("RECORDS.DAT.~lock~.notes")})
    WriteFileBytes(PathOf(name), "~lock~x\n");
  // Another computer's, written two minutes ago by the folder's clock.
  const struct timespec old[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, PathOf(oldAside).c_str(), old, 0), 0);
  ASSERT_EQ(::utimensat(AT_FDCWD, PathOf("RECORDS.DAT.~lock~.~break~").c_str(), old, 0), 0);

  ASSERT_EQ(vb::AppendRecord(Data(), LockRec('B', 1)), FileStatus::Ok);
  QStringList left{QString::fromStdString(freshAside), QString::fromStdString(liveAside),
                   "RECORDS.DAT", "RECORDS.DAT.~lock~.notes"};
  left.sort();
  EXPECT_EQ(Files(), left);
}

}  // namespace
