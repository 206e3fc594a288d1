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

#include "platform/data_files/recordfile.h"
#include "platform/data_files/scratch_file.h"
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
       [&] { return inUse + std::to_string(holder->pid()) + " on this computer" + whatToDo; }},
      {"a process of this computer that gave it back",
       [&] { return LockText(vb::io::MarkOf(running.pid())); }, false, kAtOnce, true, nullptr},
      {"another computer's, before it has stayed unchanged long enough",
       [&] { return LockText(elsewhere); }, false, kShort, false,
       [&] { return inUse + "4242 on the computer another-computer.example" + whatToDo; }},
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
       [&] {
         return "the file RECORDS.DAT.~lock~ (of " + owner +
                ") beside it has the name of its lock file but is not one; until that file is "
                "moved away, the file cannot be changed";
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
    ASSERT_EQ(vb::AppendRecord(Data(), LockRec('B', i)), FileStatus::Ok) << vb::LastFileProblem();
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
  ASSERT_EQ(EraseA2(Data(), vb::kDefaultLockPatience), FileStatus::Ok) << vb::LastFileProblem();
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
  EXPECT_EQ(EraseA2(Data(), vb::kDefaultLockPatience), FileStatus::Ok) << vb::LastFileProblem();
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
  EXPECT_EQ(EraseA2(Data(), vb::kDefaultLockPatience), FileStatus::Ok) << vb::LastFileProblem();
  vb::SetFileStepHookForTesting(nullptr);
  if (goingOn.joinable()) goingOn.join();
  EXPECT_TRUE(movedAside) << "the other taker moved the new lock file aside";
  EXPECT_EQ(taker.ExitCode(), 0);
  EXPECT_EQ(FileBytes(Data()), LockRec('A', 1) + LockRec('T', 1));
  EXPECT_EQ(Files(), QStringList{"RECORDS.DAT"});
}

// In a folder with the sticky bit (a class folder that every student may write) only a file's
// owner may rename it. A lock file left over by another account stays in the way: the data file
// stays in use, with or without fcntl locks, and the message names the lock file, its owner and
// what to do. Nothing is stored behind it with fcntl locks alone.
TEST_F(LockFileTest, ALeftoverLockFileOfAnotherAccountInAStickyFolderKeepsTheFileInUse) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can give files to other accounts";
  // Accounts nobody has; the writer is not the superuser, who may rename anything.
  constexpr uid_t kOwner = 12345, kWriter = 12346;
  const std::string folder = PathOf("class");
  ASSERT_EQ(::chmod(dir_.path().toUtf8().constData(), 0755), 0);
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  ASSERT_EQ(::chmod(folder.c_str(), 01777), 0);
  const std::string data = folder + "/RECORDS.DAT", lock = data + ".~lock~";
  WriteFileBytes(data, LockRec('A', 1));
  ASSERT_EQ(::chmod(data.c_str(), 0666), 0);
  WriteFileBytes(lock, "");  // a station of that account died while making it
  ASSERT_EQ(::chown(lock.c_str(), kOwner, kOwner), 0);
  const std::string problem =
      "another computer or program is using it: its lock file RECORDS.DAT.~lock~ (of user number "
      "12345) is left over, but the folder lets only its owner remove it; ask user number 12345 "
      "or the administrator to remove that file";
  for (const bool fcntlWorks : {true, false}) {
    SCOPED_TRACE(fcntlWorks ? "fcntl locks working" : "fcntl locks refused");
    std::vector<std::string> args = {"--as-user",   std::to_string(kWriter), "--stale-ms", "300",
                                     "--patience-ms", "1500",  "--expect",   "locked",
                                     "--expect-problem", problem};
    if (!fcntlWorks) args.push_back("--no-fcntl");
    args.insert(args.end(), {"append", data, LockRec('B', 1)});
    Station writer(args);
    EXPECT_EQ(writer.ExitCode(), 0);
    EXPECT_EQ(FileBytes(data), LockRec('A', 1));
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(lock))) << "the lock file stays";
  }
  // Once that account or the administrator has removed it, the record is stored.
  ASSERT_EQ(::unlink(lock.c_str()), 0);
  Station writer({"--as-user", std::to_string(kWriter), "append", data, LockRec('B', 1)});
  EXPECT_EQ(writer.ExitCode(), 0);
  EXPECT_EQ(FileBytes(data), LockRec('A', 1) + LockRec('B', 1));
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
        << vb::LastFileProblem();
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

// A lock file or turn file of another computer, an empty one or one cut short, that has stayed
// unchanged for the stale age by the folder's clock goes once the first writer that meets it has
// seen it unchanged for a few heartbeats, well within that writer's wait: a writer is a process
// that may store once, and such a file must not cost every store. One just written is waited for.
TEST_F(LockFileTest, ATurnOrLockFileLeftUnchangedForTheStaleAgeGoesAtTheFirstWait) {
  // Longer than the few heartbeats watched, so that the folder's clock alone can tell within it.
  constexpr auto kAge = 3s, kPatience = 2s;
  vb::SetStaleLockAgeForTesting(kAge);
  const std::string turn = PathOf("RECORDS.DAT.~turn~");
  const std::string elsewhere =
      LockText({"another-computer.example", 4242, 7, "0123456789abcdef"});
  const auto writtenLongAgo = [kAge](const std::string& path) {
    const time_t then =
        ::time(nullptr) - std::chrono::duration_cast<std::chrono::seconds>(kAge).count() - 2;
    const struct timespec times[2] = {{then, 0}, {then, 0}};
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
  };
  WriteFileBytes(Data(), LockRec('A', 1));
  std::string stored = LockRec('A', 1);
  {
    SCOPED_TRACE("another computer's lock file");
    WriteFileBytes(Lock(), elsewhere);
    EXPECT_EQ(vb::AppendRecord(Data(), LockRec('B', 1), 1ms), FileStatus::Locked);
    EXPECT_EQ(FileBytes(Lock()), elsewhere) << "one just written is waited for";
    ASSERT_TRUE(writtenLongAgo(Lock()));
    EXPECT_EQ(vb::AppendRecord(Data(), LockRec('B', 1), kPatience), FileStatus::Ok);
    stored += LockRec('B', 1);
    EXPECT_EQ(FileBytes(Data()), stored);
    EXPECT_EQ(Files(), QStringList{"RECORDS.DAT"});
  }
  struct Row {
    const char* what;
    std::string contents;
    bool fresh;  // first written just now, and waited for
  };
  const Row rows[] = {{"another computer's turn file", elsewhere, true},
                      {"an empty turn file", "", false},
                      {"a turn file cut short", "~lock~another-comp", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // The locks are held meanwhile, so that the turn cannot give way for being left free.
    WriteFileBytes(Lock(), "");
    auto holder = std::make_unique<OpenHolder>(Lock());
    WriteFileBytes(Lock(), LockText(vb::io::MarkOf(holder->pid())));
    WriteFileBytes(turn, row.contents);
    if (row.fresh) {
      EXPECT_EQ(vb::AppendRecord(Data(), LockRec('B', 1), kPatience), FileStatus::Locked);
      EXPECT_EQ(FileBytes(turn), row.contents) << "one just written is waited for";
    }
    ASSERT_TRUE(writtenLongAgo(turn));
    EXPECT_EQ(vb::AppendRecord(Data(), LockRec('B', 1), kPatience), FileStatus::Locked);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(turn))) << "the left turn file went";
    holder.reset();
    QFile::remove(QString::fromStdString(Lock()));
    EXPECT_EQ(vb::AppendRecord(Data(), LockRec('B', 1), 1ms), FileStatus::Ok)
        << "and stores are not kept waiting";
    stored += LockRec('B', 1);
    EXPECT_EQ(FileBytes(Data()), stored);
    EXPECT_EQ(Files(), QStringList{"RECORDS.DAT"});
  }
}

// A writer waiting for locks another station holds tries for them a few dozen times a second, the
// one holding the turn too: on a share each try is a request to the file server.
TEST_F(LockFileTest, AWriterWaitingForALockTriesAFewDozenTimesASecond) {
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
    ASSERT_EQ(vb::AppendRecord(Data(), LockRec('B', i)), FileStatus::Ok) << vb::LastFileProblem();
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
    lockHolder.reset();
    QFile::remove(QString::fromStdString(Lock()));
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
