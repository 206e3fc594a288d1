// Lock files on a shared folder that refuses fcntl locks: which ones are taken over and when, and
// that a station held up (stopped with SIGSTOP at a step of its call) while another takes its lock
// over acts on nothing when it goes on, whether it is a change, an append or a taker.
#include "platform/data_files/lock_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "platform/data_files/lock_text.h"
#include "platform/data_files/recordfile.h"
#include "platform/data_files/scratch_file.h"
#include "support/problem_words.h"
#include "support/file_bytes.h"
#include "support/hang_guard.h"
#include "support/idle_child.h"
#include "support/slot_changes.h"
#include "support/station.h"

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

using testing_support::Station;

// A station standing for another computer, on a folder that refuses fcntl locks, with the test's
// stale age until it is held up: it stops itself at `stopAt` (the first time that step comes) until
// the test lets it go on, and its exit code says whether its call gave `expected` (and `problem`,
// when one is given). `command` is the station program's command (support/station/).
std::unique_ptr<Station> HeldUpStation(const std::string& stopAt,
                                       const std::vector<std::string>& command,
                                       const std::string& expected = "ok",
                                       const std::string& problem = "") {
  std::vector<std::string> args = {"--no-fcntl",  "--host",  "another-computer.example",
                                   "--stale-ms",  "1500",    "--stop-at",
                                   stopAt,        "--expect", expected};
  if (!problem.empty()) args.insert(args.end(), {"--expect-problem", problem});
  args.insert(args.end(), command.begin(), command.end());
  return std::make_unique<Station>(args);
}

// The folder a path is in.
std::string FolderOfTest(const std::string& path) { return path.substr(0, path.rfind('/')); }

// This process's account as messages name it.
std::string OwnAccount() {
  const passwd* pw = ::getpwuid(::geteuid());
  return pw ? std::string("the account ") + pw->pw_name
            : "user number " + std::to_string(::geteuid());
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
    vb::SetSlowFlushForTesting(0ms);
  }
  std::string PathOf(const std::string& name) const {
    return dir_.path().toStdString() + "/" + name;
  }
  std::string Data() const { return PathOf("RECORDS.DAT"); }
  std::string Lock() const { return PathOf("RECORDS.DAT.~lock~"); }
  QStringList Files() const {
    return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
  }
  // What a store (`appended`, with `patience`) that met a file holding `contents` at the lock
  // file's name shows: it took it over, waited for it, or passed it by; `problem`, where not "",
  // the words of what it met.
  enum class Met { TakenOver, Waited, PassedBy };
  void ExpectMet(Met met, const vb::AppendResult& appended, const std::string& contents,
                 std::chrono::milliseconds patience, const std::string& problem) {
    const std::string stored = LockRec('A', 1) + LockRec('A', 2) + LockRec('B', 1);
    if (met == Met::TakenOver) {
      EXPECT_EQ(appended.status, FileStatus::Ok) << LastFileProblemWords();
      EXPECT_EQ(FileBytes(Data()), stored);
      EXPECT_EQ(Files(), QStringList{"RECORDS.DAT"}) << "nothing is left beside it";
    } else if (met == Met::PassedBy) {
      EXPECT_EQ(appended.status, FileStatus::Ok) << LastFileProblemWords();
      EXPECT_EQ(FileBytes(Data()), stored);
      EXPECT_EQ(FileBytes(Lock()), contents) << "the file is left as it was";
      if (!problem.empty()) {
        EXPECT_EQ(FileProblemWords(appended.noLockFile), problem)
            << "the store says why it had no lock";
      }
      EXPECT_EQ(EraseA2(Data(), patience), FileStatus::CannotOpen) << "a change is refused at once";
      if (!problem.empty()) {
        EXPECT_EQ(LastFileProblemWords(), problem);
      }
    } else {
      EXPECT_EQ(appended.status, FileStatus::Locked);
      if (!problem.empty()) {
        EXPECT_EQ(LastFileProblemWords(), problem);
      }
      EXPECT_EQ(FileBytes(Data()), LockRec('A', 1) + LockRec('A', 2));
      EXPECT_EQ(FileBytes(Lock()), contents) << "the file is left as it was";
    }
  }
  static FileStatus EraseA2(const std::string& path, std::chrono::milliseconds patience) {
    return testing_support::KeepSlots(
        path, kLockRecLen, [](const vb::RecordSlot& r) { return r.bytes != LockRec('A', 2); }, "",
        nullptr, patience);
  }

  QTemporaryDir dir_;
};

// A process of this computer that has `path` open until it goes, as a holder keeps its lock file:
// with the lock a holder keeps on it (HeldText says so).
class OpenHolder {
 public:
  explicit OpenHolder(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR);  // inherited by the child, not closed on exec
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    locked_ = fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
    holder_ = std::make_unique<testing_support::IdleChild>();
    if (fd >= 0) ::close(fd);
  }
  pid_t pid() const { return holder_->pid(); }
  bool locked() const { return locked_; }

 private:
  std::unique_ptr<testing_support::IdleChild> holder_;
  bool locked_ = false;
};

// What the lock file `path` of process `pid` of this computer says where that process keeps its
// lock on it, as a holder whose share grants file locks does.
std::string HeldText(long pid, const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return "";
  return LockText(vb::io::MarkOf(pid)) + vb::io::locks::HeldLine(st);
}

// Which lock files left in the way are taken over, and when: one whose holder keeps its lock on it
// on this very system by that lock alone (at once when it is free, never while it is held), one of
// a process of this process space at once when that process is gone, any other (another
// computer's, one whose share refuses file locks) by how long it has stayed unchanged; a file of
// that name that is not a lock file never, but it stops no store: the append goes on at once
// without the lock file (where the share refuses fcntl locks, without a lock). A writer that
// cannot get in names the lock file and its holder.
TEST_F(LockFileTest, ALockFileInTheWayIsTakenOverOnlyWhenItsStationIsGone) {
  testing_support::IdleChild running, ended;
  const long gone = ended.pid();
  ended.End();
  const vb::io::ScratchMark elsewhere{"another-computer.example", 4242, 7, "0123456789abcdef"};
  // The file's owner is named beside what it says, which anybody could have written.
  const std::string owner = OwnAccount();
  const std::string inUse = "another computer or program is using it: its lock file "
                            "RECORDS.DAT.~lock~ (of " +
                            owner + ") says it is held by process ";
  const std::string whatToDo = "; try again in a moment, and if it stays, ask " + owner +
                               " or the administrator to end that program or remove that file";
  // Nobody beats here: the stale age can be short.
  constexpr auto kAge = 300ms, kAtOnce = kAge / 3, kLong = kAge * 3, kShort = kAge / 2;
  vb::SetStaleLockAgeForTesting(kAge);
  struct Row {
    const char* what;
    std::function<std::string()> contents;  // written after the holder (if any) has the file open
    bool held;  // a process of this computer keeps the file open, and its lock on it
    bool locksWork;  // the share grants file locks (where not, as the fixture's, it refuses them)
    std::chrono::milliseconds patience;
    Met outcome;
    std::function<std::string()> problem;
  };
  constexpr auto TakenOver = Met::TakenOver, Waited = Met::Waited, PassedBy = Met::PassedBy;
  std::unique_ptr<OpenHolder> holder;
  const Row rows[] = {
      {"a process of this computer that is gone", [&] { return LockText(vb::io::MarkOf(gone)); },
       false, false, kAtOnce, TakenOver, nullptr},
      {"a process of this computer that keeps its lock on it, held up however long",
       [&] { return HeldText(holder->pid(), Lock()); }, true, true, kLong, Waited,
       [&] { return inUse + std::to_string(holder->pid()) + " on this computer" + whatToDo; }},
      {"a process of this computer whose lock on it is free (it gave it back)",
       [&] { return HeldText(running.pid(), Lock()); }, false, true, kAtOnce, TakenOver, nullptr},
      // Where the share refuses file locks, nothing but its watch tells a live holder held up from
      // one that stopped for good.
      {"a process of this computer that holds it where file locks are refused, before long enough",
       [&] { return LockText(vb::io::MarkOf(holder->pid())); }, true, false, kShort, Waited,
       nullptr},
      {"a process of this computer that holds it where file locks are refused, left unchanged",
       [&] { return LockText(vb::io::MarkOf(holder->pid())); }, true, false, kLong, TakenOver,
       nullptr},
      {"another computer's, before it has stayed unchanged long enough",
       [&] { return LockText(elsewhere); }, false, false, kShort, Waited,
       [&] { return inUse + "4242 on the computer another-computer.example" + whatToDo; }},
      {"another computer's, left unchanged", [&] { return LockText(elsewhere); }, false, false,
       kLong, TakenOver, nullptr},
      // A lock this station cannot look at is no lock's word: another system's, or another file's.
      {"another computer's claim of a lock, left unchanged",
       [&] { return LockText(elsewhere) + "~held~0123456789abcdef~1~2\n"; }, false, true, kLong,
       TakenOver, nullptr},
      // Cloned computers share a name: a process number gone here says nothing of theirs.
      {"this computer's name on another system, before long enough",
       [&] {
         vb::io::ScratchMark clone = vb::io::MarkOf(gone);
         clone.system = "fedcba9876543210";
         return LockText(clone);
       },
       false, false, kShort, Waited, nullptr},
      {"an earlier version's mark, left unchanged",
       [] { return std::string("~lock~another-computer.example~4242~7\n"); }, false, false, kLong,
       TakenOver, nullptr},
      // Stations that died while making it, or while writing a heartbeat.
      {"an empty file, left unchanged", [] { return std::string(); }, false, false, kLong,
       TakenOver, nullptr},
      {"a mark cut short, left unchanged", [] { return std::string("~lock~another-comp"); }, false,
       false, kLong, TakenOver, nullptr},
      {"a held line cut short, left unchanged",
       [&] { return LockText(elsewhere) + "~held~0123"; }, false, false, kLong, TakenOver, nullptr},
      {"a heartbeat cut short, left unchanged", [&] { return LockText(elsewhere) + "00000001"; },
       false, false, kLong, TakenOver, nullptr},
      {"a person's file of that name", [] { return std::string("my notes\n"); }, false, false,
       kAtOnce, PassedBy,
       [&] {
         return "the file RECORDS.DAT.~lock~ (of " + owner +
                ") beside it has the name of its lock file but is not one; until that file is "
                "moved away, the file cannot be changed: ask " + owner +
                " or the administrator to remove it";
       }},
      {"a mark with more after it", [&] { return LockText(vb::io::MarkOf(gone)) + "x"; }, false,
       false, kAtOnce, PassedBy, nullptr},
      {"a held line of numbers no 64 bits hold",
       [&] { return LockText(elsewhere) + "~held~0123456789abcdef~99999999999999999999~1\n"; },
       false, false, kAtOnce, PassedBy, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    WriteFileBytes(Data(), LockRec('A', 1) + LockRec('A', 2));
    WriteFileBytes(Lock(), "");
    holder = row.held ? std::make_unique<OpenHolder>(Lock()) : nullptr;
    ASSERT_TRUE(!holder || !row.locksWork || holder->locked());
    vb::SetLocksRefusedForTesting(!row.locksWork);
    const std::string contents = row.contents();
    WriteFileBytes(Lock(), contents);  // the same file, held open
    const vb::AppendResult appended = vb::AppendRecord(Data(), LockRec('B', 1), row.patience);
    ExpectMet(row.outcome, appended, contents, row.patience, row.problem ? row.problem() : "");
    holder.reset();
    QFile::remove(QString::fromStdString(Lock()));
  }
}

// A change goes by the same rules: a lock file of a process of this computer that is gone is taken
// over at once.
TEST_F(LockFileTest, AChangeTakesOverALockFileOfAProcessGoneAtOnce) {
  testing_support::IdleChild ended;
  const long gone = ended.pid();
  ended.End();
  WriteFileBytes(Data(), LockRec('A', 1) + LockRec('A', 2));
  WriteFileBytes(Lock(), LockText(vb::io::MarkOf(gone)));
  EXPECT_EQ(EraseA2(Data(), 100ms), FileStatus::Ok);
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
  Station other({"--no-fcntl", "--host", "another-computer.example", "--stale-ms", "1500",
                 "--tell-at", "RewriteWritten", "--pause-at", "RewriteWritten", "3000", "erase",
                 Data(), std::to_string(kLockRecLen), LockRec('X', 1)});
  ASSERT_EQ(other.Line(), "RewriteWritten");
  EXPECT_EQ(vb::AppendRecord(Data(), LockRec('B', 1)), FileStatus::Ok);
  EXPECT_EQ(other.ExitCode(), 0);
  EXPECT_EQ(FileBytes(Data()), LockRec('A', 1) + LockRec('A', 2) + LockRec('B', 1));
}

// A change held up between writing its new file and renaming it, longer than the stale age (a
// laptop lid closed, a paused machine): another station takes the lock over and stores records,
// each reported saved. When the held-up one goes on, it finds its lock gone and puts nothing in
// place, and says why; the stored records stay.
TEST_F(LockFileTest, AChangeHeldUpPastItsLockPutsNothingInPlace) {
  WriteFileBytes(Data(), LockRec('A', 1) + LockRec('A', 2));
  const auto eraser =
      HeldUpStation("RewriteWritten", {"erase", Data(), std::to_string(kLockRecLen), LockRec('A', 2)},
                    "locked", kLockLost);
  ASSERT_TRUE(eraser->WaitUntilStopped());
  std::string stored;
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(vb::AppendRecord(Data(), LockRec('B', i)), FileStatus::Ok) << LastFileProblemWords();
    stored += LockRec('B', i);
  }
  eraser->Continue();
  EXPECT_EQ(eraser->ExitCode(), 0) << "the held-up change was refused as it should be";
  EXPECT_EQ(FileBytes(Data()), LockRec('A', 1) + LockRec('A', 2) + stored);
  EXPECT_EQ(Files(), QStringList{"RECORDS.DAT"}) << "its new file went too";
}

// An append held up after taking its lock, before writing: another station takes the lock over and
// replaces the file. The held-up append then starts again on the new file, so its record is kept,
// once, beside the other station's change.
TEST_F(LockFileTest, AnAppendHeldUpPastItsLockStartsAgainOnTheNewFile) {
  WriteFileBytes(Data(), LockRec('A', 1) + LockRec('A', 2));
  const auto appender =
      HeldUpStation("AppendOpened", {"--patience-ms", "20000", "append", Data(), LockRec('C', 1)});
  ASSERT_TRUE(appender->WaitUntilStopped());
  ASSERT_EQ(EraseA2(Data(), vb::kDefaultLockPatience), FileStatus::Ok) << LastFileProblemWords();
  appender->Continue();
  EXPECT_EQ(appender->ExitCode(), 0);
  EXPECT_EQ(FileBytes(Data()), LockRec('A', 1) + LockRec('C', 1));
}

// Two stations judge one lock file stale; the first is held up between judging and removing it,
// while the second takes it over and works. When the first goes on, it moves aside only what it
// finds, sees that is not what it judged and puts it back: the second keeps its lock to the end,
// and the first gets in only after it.
TEST_F(LockFileTest, ATakerHeldUpBetweenJudgingAndRemovingRemovesNothingElse) {
  WriteFileBytes(Data(), LockRec('A', 1) + LockRec('A', 2));
  WriteFileBytes(Lock(), LockText({"another-computer.example", 4242, 7, "0123456789abcdef"}));
  const auto first =
      HeldUpStation("LockFileStale", {"--patience-ms", "20000", "append", Data(), LockRec('F', 1)});
  ASSERT_TRUE(first->WaitUntilStopped());
  bool firstGotIn = false;
  int code = -1;
  vb::SetFileStepHookForTesting([&](vb::FileStep step) {
    if (step != vb::FileStep::RewriteWritten) return;
    first->Continue();
    firstGotIn = first->EndsWithin(static_cast<int>((kTestStaleAge * 2).count()), code);
  });
  EXPECT_EQ(EraseA2(Data(), vb::kDefaultLockPatience), FileStatus::Ok) << LastFileProblemWords();
  vb::SetFileStepHookForTesting(nullptr);
  EXPECT_FALSE(firstGotIn) << "two stations held the lock at once";
  if (!firstGotIn) code = first->ExitCode();
  EXPECT_EQ(code, 0);
  EXPECT_EQ(FileBytes(Data()), LockRec('A', 1) + LockRec('F', 1));
  EXPECT_EQ(Files(), QStringList{"RECORDS.DAT"});
}

// Where neither lock can be had (fcntl refused, and this user may not create the lock file), an
// append that met another station's lock file waits for it, and then writes into the file the path
// names by then, not into the one that station's change replaced.
TEST_F(LockFileTest, AnAppendWithoutAnyLockWritesIntoTheFileThatIsThereAfterItsWait) {
  WriteFileBytes(Data(), LockRec('A', 1) + LockRec('A', 2));
  Station appender({"--no-fcntl", "--no-lock-files", "--tell-at", "LockFileInUse",
                    "--wait-for-go", "--patience-ms", "20000", "append", Data(), LockRec('C', 1)});
  vb::SetFileStepHookForTesting([&](vb::FileStep step) {
    if (step != vb::FileStep::RewriteWritten) return;
    appender.Go();
    ASSERT_EQ(appender.Line(), "LockFileInUse") << "the appender met the lock file";
  });
  EXPECT_EQ(EraseA2(Data(), vb::kDefaultLockPatience), FileStatus::Ok);
  vb::SetFileStepHookForTesting(nullptr);
  EXPECT_EQ(appender.ExitCode(), 0);
  EXPECT_EQ(FileBytes(Data()), LockRec('A', 1) + LockRec('C', 1));
}

// A holder whose heartbeat cannot be started (the system refuses the thread) gives the lock file
// back at once and says so; nothing is written.
TEST_F(LockFileTest, AHeartbeatThatCannotStartIsAReportedFailure) {
  WriteFileBytes(Data(), LockRec('A', 1));
  Station station({"--refuse-threads", "--no-fcntl", "--patience-ms", "1000", "--expect",
                   "io-error", "--expect-problem",
                   "the program could not keep its lock file RECORDS.DAT.~lock~ (" +
                       vb::SystemReason(EAGAIN) + ")",
                   "append", Data(), LockRec('B', 1)});
  const int code = station.ExitCode();
  if (code == 90) GTEST_SKIP() << "this system cannot refuse a process its threads";
  EXPECT_EQ(code, 0);
  EXPECT_EQ(FileBytes(Data()), LockRec('A', 1));
  EXPECT_EQ(Files(), QStringList{"RECORDS.DAT"}) << "the lock file is given back";
}

// What a taker that died while it had a lock file moved aside leaves, what a writer that died while
// its lock file was made under a name of its own leaves, and an earlier version's breaking lock, go
// with a later lock taken, on what this station sees itself: at once where their writer is plainly
// gone (its process gone from this process space, or the lock it kept on the file free); another
// computer's, whatever their times say, only once this station has itself seen them unchanged for
// twelve stale ages. A live maker's and the moved-aside lock file of a live holder (each keeping its
// lock on the file), and a person's file of a like name, stay.
TEST_F(LockFileTest, LeftoversGoOnlyOnWhatTheWriterSeesItself) {
  vb::SetLocksRefusedForTesting(false);
  constexpr auto kAge = 50ms, kLeftoverAge = kAge * 12;
  vb::SetStaleLockAgeForTesting(kAge);
  testing_support::IdleChild running, ended;
  const long gone = ended.pid();
  ended.End();
  const auto named = [](const std::string& kind, const vb::io::ScratchMark& mark,
                        const std::string& random) {
    return "RECORDS.DAT.~lock~.~" + kind + "~" + vb::io::MarkText(mark) + "~" + random;
  };
  const vb::io::ScratchMark elsewhere{"another-computer.example", 4242, 7, "0123456789abcdef"};
  const std::string goneAside = named("aside", vb::io::MarkOf(gone), "a1B2c3");
  const std::string goneMade = named("made", vb::io::MarkOf(gone), "m1N2o3");
  const std::string freedMade = named("made", vb::io::MarkOf(running.pid()), "f1G2h3");
  const std::string liveMade = named("made", vb::io::MarkOf(running.pid()), "p4Q5r6");
  const std::string liveAside = named("aside", vb::io::MarkOf(running.pid()), "d4E5f6");
  const std::string oldAside = named("aside", elsewhere, "g7H8i9");
  const std::string aheadAside = named("aside", elsewhere, "k7L8m9");
  const std::string freshMade = named("made", elsewhere, "j1K2l3");
  const std::string breaking = "RECORDS.DAT.~lock~.~break~", notes = "RECORDS.DAT.~lock~.notes";
  for (const std::string& name : {goneAside, goneMade, oldAside, aheadAside, freshMade, breaking,
                                  notes, freedMade, liveMade, liveAside})
    WriteFileBytes(PathOf(name), "~lock~x\n");
  // Files whose writers say they keep a lock on them: free for one, held by live holders for two.
  WriteFileBytes(PathOf(freedMade), HeldText(running.pid(), PathOf(freedMade)));
  std::vector<std::unique_ptr<OpenHolder>> holders;
  for (const std::string& name : {liveMade, liveAside}) {
    holders.push_back(std::make_unique<OpenHolder>(PathOf(name)));
    ASSERT_TRUE(holders.back()->locked());
    WriteFileBytes(PathOf(name), HeldText(holders.back()->pid(), PathOf(name)));
  }
  // Dated two minutes ago and an hour ahead: neither says anything of the writer.
  const auto dated = [this](const std::string& name, long seconds) {
    const time_t then = ::time(nullptr) + seconds;
    const struct timespec times[2] = {{then, 0}, {then, 0}};
    return ::utimensat(AT_FDCWD, PathOf(name).c_str(), times, 0) == 0;
  };
  ASSERT_TRUE(dated(oldAside, -120) && dated(breaking, -120) && dated(aheadAside, 3600));
  const auto sorted = [](QStringList names) {
    names.sort();
    return names;
  };
  QStringList stay{"RECORDS.DAT", QString::fromStdString(notes), QString::fromStdString(liveMade),
                   QString::fromStdString(liveAside)};

  ASSERT_EQ(vb::AppendRecord(Data(), LockRec('B', 1)), FileStatus::Ok);
  EXPECT_EQ(Files(), sorted(stay + QStringList{QString::fromStdString(oldAside),
                                                QString::fromStdString(aheadAside),
                                                QString::fromStdString(freshMade),
                                                QString::fromStdString(breaking)}))
      << "only those of writers plainly gone went at once";
  std::this_thread::sleep_for(kLeftoverAge + kAge);
  ASSERT_EQ(vb::AppendRecord(Data(), LockRec('B', 2)), FileStatus::Ok);
  EXPECT_EQ(Files(), sorted(stay)) << "those left unchanged went once watched long enough";
}

}  // namespace

namespace {

// Several stations take over one dead station's lock file at once. One of them, having found the
// dead station's file at the name, moves aside the lock file that another has just made there in
// its place, and puts it back once it sees that is not the file it judged. The holder of that lock
// file, never held up, waits for it: its change is made, not refused, and the other station's
// record is stored after it.
TEST_F(LockFileTest, ALockFileMovedAsideForAMomentByAnotherTakerIsStillHeld) {
  testing_support::IdleChild ended;
  const long gone = ended.pid();
  ended.End();
  WriteFileBytes(Data(), LockRec('A', 1) + LockRec('A', 2));
  WriteFileBytes(Lock(), LockText(vb::io::MarkOf(gone)));
  // The other taker stops once it has looked at the dead station's file, and again once it has
  // moved aside what is there by then.
  Station taker({"--no-fcntl", "--stop-at", "LockFileMoving", "--stop-at", "LockFileMoved",
                 "--patience-ms", "20000", "append", Data(), LockRec('T', 1)});
  ASSERT_TRUE(taker.WaitUntilStopped());
  std::thread goingOn;
  bool movedAside = false;
  vb::SetFileStepHookForTesting([&](vb::FileStep step) {
    if (step != vb::FileStep::RewriteRead || goingOn.joinable()) return;
    taker.Continue();
    movedAside = taker.WaitUntilStopped() && !QFileInfo::exists(QString::fromStdString(Lock()));
    goingOn = std::thread([&taker] {
      std::this_thread::sleep_for(200ms);
      taker.Continue();
    });
  });
  EXPECT_EQ(EraseA2(Data(), vb::kDefaultLockPatience), FileStatus::Ok) << LastFileProblemWords();
  vb::SetFileStepHookForTesting(nullptr);
  if (goingOn.joinable()) goingOn.join();
  EXPECT_TRUE(movedAside) << "the other taker moved the new lock file aside";
  EXPECT_EQ(taker.ExitCode(), 0);
  EXPECT_EQ(FileBytes(Data()), LockRec('A', 1) + LockRec('T', 1));
  EXPECT_EQ(Files(), QStringList{"RECORDS.DAT"});
}

// In a class folder that every student of a group may write, with the sticky bit (3770), only a
// file's owner may remove it. A file at the lock file's name that is no live lock and that this
// student may not remove stops no store: a lock file left by another student's session killed
// under umask 077 (it is readable all the same), a person's file, a named pipe, a link to nothing,
// a file this student cannot read, a forged mark of a process gone. Records are stored at once,
// under the fcntl lock (without a lock where the share refuses that, saying so); a change is
// refused at once, naming the file and its owner. The file stays for its owner.
TEST_F(LockFileTest, AFileAtTheLockFilesNameThatIsNoLiveLockStopsNoStoreInAStickyFolder) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can act as other accounts";
  // Accounts and a group nobody has; the students are not the superuser, who may remove anything.
  constexpr uid_t kOther = 12345, kStudent = 12346;
  constexpr gid_t kClass = 12350;
  const std::string folder = PathOf("class");
  ASSERT_EQ(::chmod(dir_.path().toUtf8().constData(), 0755), 0);
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  ASSERT_EQ(::chown(folder.c_str(), 0, kClass), 0);
  ASSERT_EQ(::chmod(folder.c_str(), 03770), 0);
  const std::string data = folder + "/RECORDS.DAT", lock = data + ".~lock~";
  WriteFileBytes(data, LockRec('A', 1) + LockRec('A', 2));
  ASSERT_EQ(::chown(data.c_str(), 0, kClass), 0);
  ASSERT_EQ(::chmod(data.c_str(), 0660), 0);
  const auto as = [&](uid_t uid, std::vector<std::string> args) {
    args.insert(args.begin(), {"--as", std::to_string(uid), std::to_string(kClass), "-"});
    return args;
  };
  const std::string other = "user number " + std::to_string(kOther);
  const std::string leftOver = "its lock file RECORDS.DAT.~lock~ (of " + other +
                               ") is left over, but the folder lets only its owner remove it; "
                               "until it is removed, the file cannot be changed: ask " +
                               other + " or the administrator to remove that file";
  const auto notOne = [&](const std::string& what) {
    return "the file RECORDS.DAT.~lock~ (of " + other + ") beside it has the name of its lock " +
           "file but " + what + "; until that file is moved away, the file cannot be changed: " +
           "ask " + other + " or the administrator to remove it";
  };
  testing_support::IdleChild ended;
  const long gone = ended.pid();
  ended.End();
  struct Row {
    const char* what;
    std::function<void()> make;  // puts the file at the lock file's name
    std::string problem;
  };
  const auto own = [&](int rc) {
    ASSERT_EQ(rc, 0);
    ASSERT_EQ(::lchown(lock.c_str(), kOther, kClass), 0);
  };
  const Row rows[] = {
      {"a lock file left by a session killed under umask 077",
       [&] {
         Station killed(as(kOther, {"--umask", "077", "--stop-at", "AppendOpened", "append", data,
                                    LockRec('K', 1)}));
         ASSERT_TRUE(killed.WaitUntilStopped());
       },  // killed here
       leftOver},
      // Another computer's is judged by how long it stays unchanged first, as any.
      {"another computer's lock file left by a session killed under umask 077",
       [&] {
         Station killed(as(kOther, {"--umask", "077", "--host", "another-computer.example",
                                    "--stop-at", "AppendOpened", "append", data, LockRec('K', 2)}));
         ASSERT_TRUE(killed.WaitUntilStopped());
       },
       leftOver},
      {"a person's file", [&] { WriteFileBytes(lock, "hello\n"); own(0); }, notOne("is not one")},
      {"a named pipe", [&] { own(::mkfifo(lock.c_str(), 0644)); }, notOne("is not one")},
      {"a link to nothing", [&] { own(::symlink("nowhere", lock.c_str())); }, notOne("is not one")},
      {"a file this student cannot read",
       [&] {
         WriteFileBytes(lock, LockText({"another-computer.example", 4242, 7, "0123456789abcdef"}));
         own(::chmod(lock.c_str(), 0600));
       },
       notOne("cannot be read, so it is not one")},
      {"a forged mark of a process gone",
       [&] {
         WriteFileBytes(lock, LockText(vb::io::MarkOf(gone)));
         own(0);
       },
       leftOver},
  };
  std::string stored = LockRec('A', 1) + LockRec('A', 2);
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    row.make();
    struct stat before {};
    ASSERT_EQ(::lstat(lock.c_str(), &before), 0);
    for (const bool fcntlWorks : {true, false}) {
      SCOPED_TRACE(fcntlWorks ? "fcntl locks working" : "fcntl locks refused");
      std::vector<std::string> fcntl;
      if (!fcntlWorks) fcntl = {"--no-fcntl", "--expect-unlocked"};
      std::vector<std::string> args = fcntl;
      args.insert(args.end(), {"--stale-ms", "300", "--patience-ms", "1000", "append", data,
                               LockRec('B', ++n)});
      EXPECT_EQ(Station(as(kStudent, args)).ExitCode(), 0) << "stored at once";
      stored += LockRec('B', n);
      EXPECT_EQ(FileBytes(data), stored);
      Station eraser(as(kStudent, {"--stale-ms", "300", "--expect", "cannot-open",
                                   "--expect-problem", row.problem, "erase", data,
                                   std::to_string(kLockRecLen), LockRec('A', 2)}));
      int code = -1;
      EXPECT_TRUE(eraser.EndsWithin(5000, code)) << "a change is refused at once";
      EXPECT_EQ(code, 0);
      EXPECT_EQ(FileBytes(data), stored);
    }
    struct stat after {};
    ASSERT_EQ(::lstat(lock.c_str(), &after), 0);
    EXPECT_TRUE(vb::io::SameFile(before, after)) << "the file stays for its owner";
    if (std::string(row.what).find("killed") != std::string::npos) {
      EXPECT_EQ(after.st_mode & 0777, 0644u) << "a lock file is readable by every station";
    }
    ASSERT_EQ(::unlink(lock.c_str()), 0);
  }
  // With nothing in the way, the sticky bit still lets only the data file's owner or the folder's
  // replace it: a change is refused at once, saying so and what can be done.
  Station eraser(as(kStudent,
                    {"--expect", "cannot-open", "--expect-problem",
                     "the folder " + folder +
                         " has the sticky bit, so only the account root, which owns it and the "
                         "folder, may replace RECORDS.DAT: make this change as that account, or "
                         "ask the administrator to remove the sticky bit from the folder (chmod -t)",
                     "erase", data, std::to_string(kLockRecLen), LockRec('A', 2)}));
  int code = -1;
  EXPECT_TRUE(eraser.EndsWithin(5000, code)) << "refused at once";
  EXPECT_EQ(code, 0);
  EXPECT_EQ(FileBytes(data), stored);
  EXPECT_EQ(QDir(QString::fromStdString(folder)).entryList(QDir::Files | QDir::Hidden),
            QStringList{"RECORDS.DAT"});
}

// A class folder of root's in `parent` that the accounts of group 12350 share, with the
// set-group-id bit and, when `sticky`, the sticky bit too; its RECORDS.DAT is root's, 0660,
// holding `records`. Returns the data file's path ("" when it could not be made).
std::string ClassFolder(const std::string& parent, bool sticky, const std::string& records) {
  const std::string folder = parent + "/class";
  if (::mkdir(folder.c_str(), 0755) != 0 || ::chown(folder.c_str(), 0, 12350) != 0 ||
      ::chmod(folder.c_str(), sticky ? 03770 : 02770) != 0)
    return "";
  const std::string data = folder + "/RECORDS.DAT";
  WriteFileBytes(data, records);
  if (::chown(data.c_str(), 0, 12350) != 0 || ::chmod(data.c_str(), 0660) != 0) return "";
  return data;
}
// A station's arguments as the account `uid` of that group.
std::vector<std::string> AsStudent(uid_t uid, std::vector<std::string> args) {
  args.insert(args.begin(), {"--as", std::to_string(uid), "12350", "-"});
  return args;
}

// Another account's lock file appears at its name only whole: while its holder (another computer,
// fcntl refused, umask 077) is held up right after making it, the file is readable by all and says
// whose it is, and another account's append waits for it rather than going through unlocked. Once
// the holder goes on, its erase and then that append are both in the file.
TEST_F(LockFileTest, ALockFileAppearsAtItsNameOnlyWhole) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can act as other accounts";
  ASSERT_EQ(::chmod(dir_.path().toUtf8().constData(), 0755), 0);
  const std::string data = ClassFolder(dir_.path().toStdString(), false,
                                       LockRec('A', 1) + LockRec('A', 2));
  ASSERT_FALSE(data.empty());
  const std::string lock = data + ".~lock~";
  Station holder(AsStudent(12345, {"--no-fcntl", "--host", "another-computer.example",
                                   "--umask", "077", "--stop-at", "LockFileMade", "erase", data,
                                   std::to_string(kLockRecLen), LockRec('A', 2)}));
  ASSERT_TRUE(holder.WaitUntilStopped());
  struct stat made {};
  ASSERT_EQ(::stat(lock.c_str(), &made), 0);
  EXPECT_EQ(made.st_mode & 07777, 0644u);
  EXPECT_EQ(FileBytes(lock).rfind("~lock~another-computer.example~", 0), 0u) << FileBytes(lock);
  Station writer(AsStudent(12346, {"--patience-ms", "400", "--expect", "locked", "append", data,
                                   LockRec('B', 1)}));
  EXPECT_EQ(writer.ExitCode(), 0) << "it waited for the lock and did not store";
  EXPECT_EQ(FileBytes(data), LockRec('A', 1) + LockRec('A', 2));
  holder.Continue();
  EXPECT_EQ(holder.ExitCode(), 0);
  EXPECT_EQ(Station(AsStudent(12346, {"append", data, LockRec('B', 1)})).ExitCode(), 0);
  EXPECT_EQ(FileBytes(data), LockRec('A', 1) + LockRec('B', 1));
  EXPECT_EQ(QDir(QString::fromStdString(FolderOfTest(data))).entryList(QDir::Files | QDir::Hidden),
            QStringList{"RECORDS.DAT"});
}

// A lock mark naming another computer, put at the lock file's name by one student in a sticky
// folder, where no other may remove it: a writer that has watched it unchanged for the stale age
// goes on without it, and the next store of its run does not wait for it again while it stays as
// it was. A change of it is watched afresh.
TEST_F(LockFileTest, ALockFileJudgedDeadStaysJudgedForTheRun) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can act as other accounts";
  ASSERT_EQ(::chmod(dir_.path().toUtf8().constData(), 0755), 0);
  const std::string data = ClassFolder(dir_.path().toStdString(), true, "");
  ASSERT_FALSE(data.empty());
  const std::string lock = data + ".~lock~";
  WriteFileBytes(lock, LockText({"another-computer.example", 4242, 7, "0123456789abcdef"}));
  ASSERT_EQ(::chown(lock.c_str(), 12345, 12350), 0);
  const std::string folder = FolderOfTest(data) + "/";
  Station writer(AsStudent(12346, {"--stale-ms", "300", "--say-counts", "--step", "store",
                                   folder, LockRec('B', 1)}));
  const auto tries = [&writer] {
    writer.Go();
    const std::string counts = writer.Line();
    const std::string done = writer.Line();
    EXPECT_EQ(done, "1") << "stored";
    return std::atoi(counts.c_str() + std::string("tries ").size());
  };
  EXPECT_GT(tries(), 2) << "the first store watched it";
  EXPECT_LE(tries(), 2) << "the next store did not wait";
  WriteFileBytes(lock, LockText({"another-computer.example", 4243, 7, "0123456789abcdef"}));
  EXPECT_GT(tries(), 2) << "a changed file is watched afresh";
  writer.EndInput();
  EXPECT_EQ(writer.ExitCode(), 0);
  EXPECT_EQ(FileBytes(data), LockRec('B', 1) + LockRec('B', 1) + LockRec('B', 1));
}

// The same for a turn file of another computer that one student put in a sticky folder: it orders
// nobody once its turn has given way (its holder leaves the free locks untaken), and since no
// other account may remove it, the next stores of the run do not wait for it again while it stays
// as it was. A change of it is watched afresh.
TEST_F(LockFileTest, ATurnFileThatCannotGiveWayCostsOneWaitInARun) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can act as other accounts";
  ASSERT_EQ(::chmod(dir_.path().toUtf8().constData(), 0755), 0);
  const std::string data = ClassFolder(dir_.path().toStdString(), true, "");
  ASSERT_FALSE(data.empty());
  const std::string turn = data + ".~turn~";
  WriteFileBytes(turn, LockText({"another-computer.example", 4242, 7, "0123456789abcdef"}));
  ASSERT_EQ(::chown(turn.c_str(), 12345, 12350), 0);
  Station writer(AsStudent(12346, {"--say-waits", "--step", "store", FolderOfTest(data) + "/",
                                   LockRec('B', 1)}));
  const auto waits = [&writer] {
    writer.Go();
    const std::string counts = writer.Line();
    EXPECT_EQ(writer.Line(), "1") << "stored";
    return std::atoi(counts.c_str() + std::string("waits ").size());
  };
  EXPECT_GT(waits(), 0) << "the first store waited for the turn to give way";
  EXPECT_EQ(waits(), 0) << "the next store did not wait";
  EXPECT_EQ(waits(), 0) << "nor the one after it";
  WriteFileBytes(turn, LockText({"another-computer.example", 4243, 7, "0123456789abcdef"}));
  EXPECT_GT(waits(), 0) << "a changed file is watched afresh";
  writer.EndInput();
  EXPECT_EQ(writer.ExitCode(), 0);
  EXPECT_EQ(FileBytes(data), LockRec('B', 1) + LockRec('B', 1) + LockRec('B', 1) + LockRec('B', 1));
  EXPECT_EQ(FileBytes(turn), LockText({"another-computer.example", 4243, 7, "0123456789abcdef"}));
}

// Another name of a file at the lock file's name (`ln RECORDS.DAT RECORDS.DAT.~lock~`, which anybody
// who may write the file can make) is no lock file. Where the folder lets the program remove the
// name, it goes at once and the file keeps its other name, its bytes untouched.
TEST_F(LockFileTest, AnotherNameOfAFileAtTheLockFilesNameGoesAtOnce) {
  struct Row {
    const char* what;
    std::string dataBytes;
    std::string linked;  // the file whose other name is put at the lock file's name
  };
  const std::string records = LockRec('A', 1) + LockRec('A', 2);
  const Row rows[] = {
      {"the data file itself", records, "RECORDS.DAT"},
      {"the data file itself, empty", "", "RECORDS.DAT"},
      {"another data file", records, "STUDENTS.DAT"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    WriteFileBytes(Data(), row.dataBytes);
    WriteFileBytes(PathOf("STUDENTS.DAT"), LockRec('S', 1));
    ASSERT_EQ(::link(PathOf(row.linked).c_str(), Lock().c_str()), 0);
    const std::uint64_t tries = vb::LockTriesForTesting();
    EXPECT_EQ(vb::AppendRecord(Data(), LockRec('B', 1), 1ms), FileStatus::Ok)
        << LastFileProblemWords();
    EXPECT_LE(vb::LockTriesForTesting() - tries, 2u) << "it was not waited for";
    EXPECT_EQ(FileBytes(Data()), row.dataBytes + LockRec('B', 1));
    EXPECT_EQ(FileBytes(PathOf("STUDENTS.DAT")), LockRec('S', 1));
    struct stat linked {};
    ASSERT_EQ(::stat(PathOf(row.linked).c_str(), &linked), 0);
    EXPECT_EQ(linked.st_nlink, 1u) << "only the name at the lock file's place went";
    EXPECT_EQ(Files(), (QStringList{"RECORDS.DAT", "STUDENTS.DAT"}));
  }
}

// Where only the name's owner may remove it (a folder with the sticky bit, the name being the
// administrator's file), stores go on without the lock file, at once, and nothing is blamed on the
// file's owner: with fcntl locks under them, without a lock (and saying so) where the share refuses
// those. A change is refused at once, saying which file the name is another name of: replacing the
// data file would leave its old bytes under the lock file's name. The data file is untouched.
TEST_F(LockFileTest, AnotherNameOfTheDataFileThatCannotBeRemovedStopsNoStore) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can make the administrator's files";
  constexpr uid_t kWriter = 12346;  // an account nobody has, not the superuser
  const std::string folder = PathOf("class");
  ASSERT_EQ(::chmod(dir_.path().toUtf8().constData(), 0755), 0);
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  ASSERT_EQ(::chmod(folder.c_str(), 01777), 0);
  const std::string data = folder + "/RECORDS.DAT", lock = data + ".~lock~";
  WriteFileBytes(data, LockRec('A', 1) + LockRec('A', 2));
  ASSERT_EQ(::chmod(data.c_str(), 0666), 0);
  ASSERT_EQ(::link(data.c_str(), lock.c_str()), 0);
  struct stat before {};
  ASSERT_EQ(::stat(data.c_str(), &before), 0);
  const auto writer = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {"--as-user", std::to_string(kWriter), "--patience-ms", "60000"});
    return Station(args).ExitCode();
  };
  EXPECT_EQ(writer({"append", data, LockRec('B', 1)}), 0);
  EXPECT_EQ(writer({"--no-fcntl", "--expect-unlocked", "append", data, LockRec('B', 2)}), 0);
  for (const bool fcntlWorks : {true, false}) {
    std::vector<std::string> args = {
        "--expect", "cannot-open", "--expect-problem",
        "the file RECORDS.DAT.~lock~ beside it is not its lock file but another name of "
        "RECORDS.DAT, which the folder does not let the program remove; ask the administrator "
        "to remove that name",
        "erase", data, std::to_string(kLockRecLen), LockRec('A', 2)};
    if (!fcntlWorks) args.insert(args.begin(), "--no-fcntl");
    EXPECT_EQ(writer(args), 0) << (fcntlWorks ? "fcntl locks working" : "fcntl locks refused");
  }
  EXPECT_EQ(FileBytes(data), LockRec('A', 1) + LockRec('A', 2) + LockRec('B', 1) + LockRec('B', 2));
  struct stat after {}, named {};
  ASSERT_EQ(::stat(data.c_str(), &after), 0);
  ASSERT_EQ(::stat(lock.c_str(), &named), 0);
  EXPECT_TRUE(vb::io::SameFile(before, after) && vb::io::SameFile(after, named))
      << "the data file was not replaced, and the name stays for the administrator";
}

// A lock file or turn file of another computer, an empty one or one cut short, left behind: its
// times say nothing (written long ago, or ahead of the folder's clock, as a share that keeps each
// computer's own times shows them). It goes once the first writer that meets it has itself seen it
// unchanged for the stale age, within that writer's patience: it costs that writer one stale age,
// and no writer after it.
TEST_F(LockFileTest, ATurnOrLockFileLeftBehindCostsTheFirstWriterOneStaleAgeOnce) {
  constexpr auto kAge = 500ms, kPatience = kAge * 2;
  vb::SetStaleLockAgeForTesting(kAge);
  const std::string turn = PathOf("RECORDS.DAT.~turn~");
  const std::string elsewhere =
      LockText({"another-computer.example", 4242, 7, "0123456789abcdef"});
  const auto dated = [](const std::string& path, long seconds) {
    const time_t then = ::time(nullptr) + seconds;
    const struct timespec times[2] = {{then, 0}, {then, 0}};
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
  };
  WriteFileBytes(Data(), LockRec('A', 1));
  std::string stored = LockRec('A', 1);
  struct Row {
    const char* what;
    bool isTurn;
    std::string contents;
    long dated;  // seconds from now
  };
  const Row rows[] = {
      {"another computer's lock file written an hour ago", false, elsewhere, -3600},
      {"another computer's lock file dated an hour ahead", false, elsewhere, 3600},
      {"an empty lock file written an hour ago", false, "", -3600},
      {"another computer's turn file written an hour ago", true, elsewhere, -3600},
      {"another computer's turn file dated an hour ahead", true, elsewhere, 3600},
      {"an empty turn file", true, "", -3600},
      {"a turn file cut short", true, "~lock~another-comp", 3600},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string left = row.isTurn ? turn : Lock();
    // For a turn file the lock file is held meanwhile, by a live holder of this computer that
    // keeps its lock on it, so that the turn cannot give way for the locks being left free.
    std::unique_ptr<OpenHolder> holder;
    vb::SetLocksRefusedForTesting(!row.isTurn);
    if (row.isTurn) {
      WriteFileBytes(Lock(), "");
      holder = std::make_unique<OpenHolder>(Lock());
      ASSERT_TRUE(holder->locked());
      WriteFileBytes(Lock(), HeldText(holder->pid(), Lock()));
    }
    WriteFileBytes(left, row.contents);
    ASSERT_TRUE(dated(left, row.dated));
    if (!row.isTurn) {
      EXPECT_EQ(vb::AppendRecord(Data(), LockRec('B', 1), kAge / 2), FileStatus::Locked)
          << "not judged by its times";
    }
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(vb::AppendRecord(Data(), LockRec('B', 1), kPatience),
              row.isTurn ? FileStatus::Locked : FileStatus::Ok);
    EXPECT_GE(std::chrono::steady_clock::now() - start, kAge / 2) << "it was watched";
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(left))) << "the left file went";
    if (holder) {
      holder.reset();
      QFile::remove(QString::fromStdString(Lock()));
      EXPECT_EQ(vb::AppendRecord(Data(), LockRec('B', 1), 1ms), FileStatus::Ok);
    }
    stored += LockRec('B', 1);
    EXPECT_EQ(vb::AppendRecord(Data(), LockRec('C', 1), 1ms), FileStatus::Ok)
        << "and the next writer is not kept waiting";
    stored += LockRec('C', 1);
    EXPECT_EQ(FileBytes(Data()), stored);
    EXPECT_EQ(Files(), QStringList{"RECORDS.DAT"});
  }
}

// A turn file and a lock file both left by computers that died (a power cut leaves both), dated
// ahead: the writer watches both at once, so together they cost one stale age, and the first store
// is stored within its patience, with fcntl locks and without.
TEST_F(LockFileTest, ATurnFileAndALockFileLeftTogetherCostOneStaleAge) {
  // The program's own ratio of patience to stale age (8 s to 5 s).
  constexpr auto kAge = 1000ms, kPatience = kAge * 8 / 5;
  vb::SetStaleLockAgeForTesting(kAge);
  const std::string turn = PathOf("RECORDS.DAT.~turn~");
  const time_t ahead = ::time(nullptr) + 3600;
  const struct timespec times[2] = {{ahead, 0}, {ahead, 0}};
  std::string stored = LockRec('A', 1);
  WriteFileBytes(Data(), stored);
  for (const bool fcntlWorks : {true, false}) {
    SCOPED_TRACE(fcntlWorks ? "fcntl locks working" : "fcntl locks refused");
    vb::SetLocksRefusedForTesting(!fcntlWorks);
    WriteFileBytes(Lock(), LockText({"another-computer.example", 4242, 7, "0123456789abcdef"}));
    WriteFileBytes(turn, LockText({"third-computer.example", 77, 7, "fedcba9876543210"}));
    ASSERT_EQ(::utimensat(AT_FDCWD, Lock().c_str(), times, 0), 0);
    ASSERT_EQ(::utimensat(AT_FDCWD, turn.c_str(), times, 0), 0);
    EXPECT_EQ(vb::AppendRecord(Data(), LockRec('B', fcntlWorks), kPatience), FileStatus::Ok)
        << LastFileProblemWords();
    stored += LockRec('B', fcntlWorks);
    EXPECT_EQ(FileBytes(Data()), stored);
    EXPECT_EQ(Files(), QStringList{"RECORDS.DAT"});
  }
}

// Another computer's holder whose lock file's times lag far behind (a share that keeps each
// computer's own times, a clock an hour slow), held up in the instant between its last check and
// its rename for less than the stale age: the writers waiting meanwhile judge it by their own watch
// alone, so they wait, and none of the records they store is lost to that rename.
TEST_F(LockFileTest, AHolderWhoseFileTimesLagIsJudgedByTheWritersOwnWatch) {
  constexpr auto kAge = 2000ms, kHeldUp = kAge * 2 / 3;
  vb::SetStaleLockAgeForTesting(kAge);
  WriteFileBytes(Data(), LockRec('A', 1) + LockRec('A', 2));
  Station holder({"--no-fcntl", "--host", "another-computer.example", "--stale-ms", "2000",
                  "--stop-at", "RewriteChecked", "erase", Data(), std::to_string(kLockRecLen),
                  LockRec('A', 2)});
  ASSERT_TRUE(holder.WaitUntilStopped());
  const time_t behind = ::time(nullptr) - 3600;
  const struct timespec times[2] = {{behind, 0}, {behind, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, Lock().c_str(), times, 0), 0);
  std::string stored;
  std::thread appends([&] {
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(vb::AppendRecord(Data(), LockRec('B', i)), FileStatus::Ok)
          << LastFileProblemWords();
      stored += LockRec('B', i);
    }
  });
  std::this_thread::sleep_for(kHeldUp);
  holder.Continue();
  appends.join();
  EXPECT_EQ(holder.ExitCode(), 0);
  EXPECT_EQ(FileBytes(Data()), LockRec('A', 1) + stored) << "every record stored is there";
}

// A holder on a slow disk (every flush takes longer than the stale age) keeps its lock file
// changing at its beat: a writer of another computer waiting meanwhile does not take it over, the
// holder's change is made, and the writer's record is stored after it.
TEST_F(LockFileTest, AHolderOnASlowDiskKeepsItsLock) {
  vb::SetStaleLockAgeForTesting(kTestStaleAge);
  WriteFileBytes(Data(), LockRec('A', 1) + LockRec('A', 2));
  Station holder({"--no-fcntl", "--host", "another-computer.example", "--slow-flush", "2000",
                  "--tell-at", "RewriteRead", "erase", Data(), std::to_string(kLockRecLen),
                  LockRec('A', 2)});
  ASSERT_EQ(holder.Line(), "RewriteRead");
  EXPECT_EQ(vb::AppendRecord(Data(), LockRec('B', 1), testing_support::kHangGuard), FileStatus::Ok)
      << LastFileProblemWords();
  EXPECT_EQ(holder.ExitCode(), 0) << "the holder kept its lock";
  EXPECT_EQ(FileBytes(Data()), LockRec('A', 1) + LockRec('B', 1));
}

// The folder on the way to the data file exchanged for a link to another place after the walk
// (`RECORDS.DAT -> records/RECORDS.DAT`, and `records/` swapped for a link elsewhere): the lock
// file, the turn file and a taken-over lock file's moved-aside name are made, renamed and removed
// in the folder the walk found, with the record; nothing is made in the other place.
TEST_F(LockFileTest, FilesBesideTheDataFileAreMadeInTheFolderTheWalkFound) {
  // The holder here does not beat: a stale age longer than its wait for the turn.
  vb::SetStaleLockAgeForTesting(std::nullopt);
  const std::string records = PathOf("records"), walked = PathOf("walked"),
                    elsewhere = PathOf("elsewhere");
  ASSERT_EQ(::mkdir(records.c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(elsewhere.c_str(), 0755), 0);
  ASSERT_EQ(::symlink("records/RECORDS.DAT", Data().c_str()), 0);
  WriteFileBytes(records + "/RECORDS.DAT", LockRec('A', 1) + LockRec('A', 2));
  testing_support::IdleChild ended;
  const long gone = ended.pid();
  ended.End();
  const auto namesIn = [](const std::string& folder) {
    return QDir(QString::fromStdString(folder)).entryList(QDir::AllEntries | QDir::Hidden |
                                                          QDir::NoDotAndDotDot);
  };
  struct Row {
    const char* what;
    bool erase;
    bool fcntlWorks;
    bool leftLock;  // a dead process's lock file is there, taken over through a moved-aside name
    bool waitForTurn;  // a live holder keeps the lock until the writer has claimed the turn
  };
  const Row rows[] = {
      {"an append, behind a lock file", false, false, false, false},
      {"an append, fcntl locks working", false, true, false, false},
      {"an append taking a left lock file over", false, false, true, false},
      {"an append that waits in turn", false, false, false, true},
      {"an erase, behind a lock file", true, false, false, false},
      {"an erase taking a left lock file over", true, true, true, false},
  };
  std::string expected = LockRec('A', 1) + LockRec('A', 2);
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    vb::SetLocksRefusedForTesting(!row.fcntlWorks);
    const std::string lock = records + "/RECORDS.DAT.~lock~";
    std::unique_ptr<OpenHolder> holder;
    if (row.leftLock) WriteFileBytes(lock, LockText(vb::io::MarkOf(gone)));
    if (row.waitForTurn) {
      WriteFileBytes(lock, "");
      holder = std::make_unique<OpenHolder>(lock);
      WriteFileBytes(lock, LockText(vb::io::MarkOf(holder->pid())));
    }
    bool swapped = false;
    QStringList seenBeside, seenElsewhere;
    std::thread release;
    vb::SetFileStepHookForTesting([&](vb::FileStep step) {
      if (step == vb::FileStep::DataFileOpened && !swapped) {
        swapped = ::rename(records.c_str(), walked.c_str()) == 0 &&
                  ::symlink("elsewhere", records.c_str()) == 0;
        if (holder) {
          release = std::thread([&] {
            const QString turn = QString::fromStdString(walked + "/RECORDS.DAT.~turn~");
            const auto giveUp = std::chrono::steady_clock::now() + testing_support::kHangGuard;
            while (!QFileInfo::exists(turn) && std::chrono::steady_clock::now() < giveUp)
              std::this_thread::sleep_for(10ms);
            seenBeside = namesIn(walked);
            // Removed before its holder ends, so that it is never a writer's new lock file.
            QFile::remove(QString::fromStdString(walked + "/RECORDS.DAT.~lock~"));
            holder.reset();
          });
        }
      }
      if (step == vb::FileStep::AppendOpened || step == vb::FileStep::RewriteWritten) {
        if (!row.waitForTurn) seenBeside = namesIn(walked);
        seenElsewhere = namesIn(elsewhere);
      }
    });
    FileStatus st;
    if (row.erase) {
      st = EraseA2(Data(), testing_support::kHangGuard);
      if (const size_t at = expected.find(LockRec('A', 2)); at != std::string::npos)
        expected.erase(at, kLockRecLen);
    } else {
      st = vb::AppendRecord(Data(), LockRec('B', ++n), testing_support::kHangGuard);
      expected += LockRec('B', n);
    }
    vb::SetFileStepHookForTesting(nullptr);
    if (release.joinable()) release.join();
    EXPECT_EQ(st, FileStatus::Ok) << LastFileProblemWords();
    ASSERT_TRUE(swapped);
    EXPECT_TRUE(seenElsewhere.isEmpty()) << seenElsewhere.join(" ").toStdString();
    EXPECT_TRUE(seenBeside.contains(row.waitForTurn ? "RECORDS.DAT.~turn~" : "RECORDS.DAT.~lock~"))
        << seenBeside.join(" ").toStdString();
    EXPECT_EQ(namesIn(elsewhere), QStringList()) << "nothing was made in the other place";
    EXPECT_EQ(namesIn(walked), QStringList{"RECORDS.DAT"}) << "nothing is left beside it";
    EXPECT_EQ(FileBytes(walked + "/RECORDS.DAT"), expected);
    // The folder back in place for the next row.
    ASSERT_EQ(::unlink(records.c_str()), 0);
    ASSERT_EQ(::rename(walked.c_str(), records.c_str()), 0);
  }
}

// A writer waiting for locks another station holds tries for them a few dozen times a second, the
// one holding the turn too: on a share each try is a request to the file server.
TEST_F(LockFileTest, AWriterWaitingForALockTriesAFewDozenTimesASecond) {
  // Its holder, of this computer where file locks are refused, is stopped: only a watch of the
  // stale age would take it over, longer than this wait.
  vb::SetStaleLockAgeForTesting(std::nullopt);
  for (const bool fcntlWorks : {true, false}) {
    SCOPED_TRACE(fcntlWorks ? "behind an fcntl lock" : "behind a lock file");
    vb::SetLocksRefusedForTesting(!fcntlWorks);
    WriteFileBytes(Data(), LockRec('A', 1));
    // It holds its locks, stopped, until the test lets it go on.
    std::vector<std::string> args = {"--stop-at", "AppendOpened", "append", Data(), LockRec('H', 1)};
    if (!fcntlWorks) args.insert(args.begin(), "--no-fcntl");
    Station holder(args);
    ASSERT_TRUE(holder.WaitUntilStopped());
    std::thread release([&holder] {
      std::this_thread::sleep_for(vb::io::kTurnAfter * 3 / 2);
      holder.Continue();
    });
    const std::uint64_t before = vb::LockTriesForTesting();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(vb::AppendRecord(Data(), LockRec('B', 1), testing_support::kHangGuard),
              FileStatus::Ok);
    const auto waited = std::chrono::steady_clock::now() - start;
    release.join();
    const std::uint64_t tries = vb::LockTriesForTesting() - before;
    EXPECT_GE(waited, vb::io::kTurnAfter) << "it waited, and held the turn";
    // A try at most every 30 ms, after a few quick ones.
    EXPECT_LE(tries, 8 + static_cast<std::uint64_t>(waited / 30ms)) << tries << " tries";
    EXPECT_EQ(holder.ExitCode(), 0);
    EXPECT_EQ(FileBytes(Data()), LockRec('A', 1) + LockRec('H', 1) + LockRec('B', 1));
  }
}

// An append held up right before it cuts a torn end (after its check that it still holds the
// locks), past the stale age: another station takes its lock over and stores records. When the
// held-up one goes on, it cuts nothing, as the file is no longer as long as it read it, and stores
// its record after the others'.
TEST_F(LockFileTest, AnAppendHeldUpBeforeCuttingATornEndCutsNothingStoredMeanwhile) {
  WriteFileBytes(Data(), LockRec('A', 1) + LockRec('A', 2) + "PART");
  const auto appender =
      HeldUpStation("AppendChecked", {"--patience-ms", "20000", "append", Data(), LockRec('C', 1)});
  ASSERT_TRUE(appender->WaitUntilStopped());
  std::string stored;
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(vb::AppendRecord(Data(), LockRec('B', i)), FileStatus::Ok) << LastFileProblemWords();
    stored += LockRec('B', i);
  }
  appender->Continue();
  EXPECT_EQ(appender->ExitCode(), 0);
  EXPECT_EQ(FileBytes(Data()), LockRec('A', 1) + LockRec('A', 2) + stored + LockRec('C', 1));
}

// Writers wait in turn. A writer kept waiting long claims the turn and gives it back once it is in;
// while another's turn file is there, a writer that comes later leaves the locks to that one,
// trying for neither; a turn whose holder does not take the locks once they are free gives way; a
// turn file whose writer has gone orders nobody.
TEST_F(LockFileTest, WritersThatComeLaterLeaveTheLockToOneThatHasWaitedLong) {
  // The holders here do not beat: a stale age longer than any wait of this test.
  vb::SetStaleLockAgeForTesting(std::nullopt);
  WriteFileBytes(Data(), LockRec('A', 1));
  const std::string turn = PathOf("RECORDS.DAT.~turn~");
  const QString turnName = QString::fromStdString(turn);
  const auto holdLock = [this] {
    WriteFileBytes(Lock(), "");
    auto holder = std::make_unique<OpenHolder>(Lock());
    WriteFileBytes(Lock(), LockText(vb::io::MarkOf(holder->pid())));
    return holder;
  };

  // Kept waiting by a live holder's lock file.
  auto lockHolder = holdLock();
  std::string claimed;
  std::thread release([&] {
    const auto giveUp = std::chrono::steady_clock::now() + testing_support::kHangGuard;
    while (!QFileInfo::exists(turnName) && std::chrono::steady_clock::now() < giveUp)
      std::this_thread::sleep_for(10ms);
    claimed = FileBytes(turn);
    // Removed before its holder ends, so that it is never the writer's new lock file.
    QFile::remove(QString::fromStdString(Lock()));
    lockHolder.reset();
  });
  EXPECT_EQ(vb::AppendRecord(Data(), LockRec('B', 1), testing_support::kHangGuard), FileStatus::Ok);
  release.join();
  EXPECT_EQ(claimed.substr(0, LockText(vb::io::MarkOf(::getpid())).size()),
            LockText(vb::io::MarkOf(::getpid())))
      << "the writer kept waiting claimed the turn";
  EXPECT_EQ(Files(), QStringList{"RECORDS.DAT"}) << "and gave it back";

  // Another writer of this computer holds the turn, waiting for the lock file that is there.
  WriteFileBytes(turn, "");
  auto turnHolder = std::make_unique<OpenHolder>(turn);
  const std::string turnText = LockText(vb::io::MarkOf(turnHolder->pid()));
  WriteFileBytes(turn, turnText);
  lockHolder = holdLock();
  const std::uint64_t tries = vb::LockTriesForTesting();
  EXPECT_EQ(vb::AppendRecord(Data(), LockRec('C', 1), vb::io::kTurnAfter / 2), FileStatus::Locked)
      << "a writer that comes later leaves the lock to it";
  EXPECT_EQ(vb::LockTriesForTesting(), tries) << "and tries for neither lock";
  lockHolder.reset();
  QFile::remove(QString::fromStdString(Lock()));
  EXPECT_EQ(vb::AppendRecord(Data(), LockRec('C', 1), testing_support::kHangGuard), FileStatus::Ok)
      << "but not while the locks are free and the turn's holder does not take them";
  EXPECT_FALSE(QFileInfo::exists(turnName)) << "that turn gave way";
  const pid_t gone = turnHolder->pid();
  turnHolder.reset();
  WriteFileBytes(turn, LockText(vb::io::MarkOf(gone)));
  EXPECT_EQ(vb::AppendRecord(Data(), LockRec('D', 1), vb::io::kTurnAfter / 2), FileStatus::Ok)
      << "a turn file whose writer has gone orders nobody";
  EXPECT_EQ(FileBytes(Data()), LockRec('A', 1) + LockRec('B', 1) + LockRec('C', 1) + LockRec('D', 1));
  EXPECT_EQ(Files(), QStringList{"RECORDS.DAT"});
}

}  // namespace
