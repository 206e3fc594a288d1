#include "platform/data_files/scratch_file.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/data_files/recordfile.h"
#include "support/idle_child.h"
#include "support/slot_changes.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
using vb::FileStatus;
using vb::io::ScratchMark;

constexpr int kScratchLen = 25;

std::string ScratchRec(char tag, int n) {
  std::string r = tag + std::to_string(1000000 + n).substr(1);
  r.resize(kScratchLen, '.');
  return r;
}

void WriteScratchBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string ReadScratchBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}


long GonePid() {
  testing_support::IdleChild child;
  const long pid = child.pid();
  child.End();
  return pid;
}

// A process that has ended but is not yet reaped (until this goes).
class Unreaped {
 public:
  Unreaped() {
    pid_ = ::fork();
    if (pid_ == 0) ::_exit(0);
    siginfo_t info{};
    if (pid_ > 0) ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT);
  }
  ~Unreaped() {
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
};

class ScratchFileTest : public ::testing::Test {
 protected:
  ScratchFileTest() : dir_(QDir::tempPath() + QStringLiteral("/scratch-XXXXXX")) {}
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  void TearDown() override { vb::SetLocksRefusedForTesting(false); }
  std::string PathOf(const std::string& name) const {
    return dir_.path().toStdString() + "/" + name;
  }
  QStringList Files() const { return QDir(dir_.path()).entryList(QDir::Files, QDir::Name); }

  QTemporaryDir dir_;
};

// A leftover scratch file is never waited for, with or without locks (the change's lock keeps
// every other rewrite of the file out), and a change removes the plainly stale ones: this
// computer's whose process has ended at once, another computer's once ten minutes old. One whose
// process still runs, or another computer's just made, is kept.
TEST_F(ScratchFileTest, ALeftoverIsNeverWaitedForAndGoesOnceStale) {
  testing_support::IdleChild running;
  const Unreaped unreaped;
  ScratchMark gone = vb::io::MarkOf(GonePid());
  ScratchMark reused = vb::io::MarkOf(::getpid());  // a number given again to a later process
  reused.start += 1;
  ScratchMark elsewhere{"another-computer.example", ::getpid(), 7, ""};
  struct Row {
    const char* what;
    std::vector<ScratchMark> leftovers;
    bool old;   // an hour old rather than just made
    bool kept;
  };
  std::vector<Row> rows = {
      {"a crashed rewrite of this computer", {gone}, false, false},
      {"twelve crashed rewrites", std::vector<ScratchMark>(12, gone), true, false},
      {"a process that got a crashed one's number", {reused}, false, false},
      {"a crashed rewrite whose process is not yet reaped", {vb::io::MarkOf(unreaped.pid())}, false,
       false},
      {"another computer's, just now", {elsewhere}, false, true},
      {"another computer's, an hour ago", {elsewhere}, true, false},
      {"a rewrite of this computer still writing", {vb::io::MarkOf(running.pid())}, false, true},
  };
  constexpr auto kPatience = 10s;
  struct Change {
    const char* what;
    std::string file, base;
  };
  const Change changes[] = {{"a roster change", "STUDENTS.DAT", "STUDENTS.TMP"},
                            {"an erase", "RECORDS.DAT", "RECORDS.TMP"}};
  for (const bool locksRefused : {false, true}) {
    for (const Change& change : changes) {
      for (const Row& row : rows) {
        SCOPED_TRACE(std::string(change.what) + ", " + row.what +
                     (locksRefused ? ", locks refused" : ", locks working"));
        vb::SetLocksRefusedForTesting(locksRefused);
        for (const QString& f : Files()) QFile::remove(dir_.path() + "/" + f);
        const std::string path = PathOf(change.file);
        WriteScratchBytes(path, ScratchRec('A', 1) + ScratchRec('B', 2));
        std::vector<std::string> leftovers;
        for (size_t i = 0; i < row.leftovers.size(); ++i) {
          leftovers.push_back(vb::io::ScratchPrefix(PathOf(change.base), row.leftovers[i]) +
                              "Left0" + static_cast<char>('a' + i));
          WriteScratchBytes(leftovers.back(), ScratchRec('L', 1));
          if (row.old) {
            const time_t anHourAgo = std::time(nullptr) - 3600;
            const utimbuf times{anHourAgo, anHourAgo};
            ASSERT_EQ(::utime(leftovers.back().c_str(), &times), 0);
          }
        }

        const auto start = std::chrono::steady_clock::now();
        const FileStatus st = testing_support::KeepSlots(
            path, kScratchLen, [](const vb::RecordSlot& r) { return r.bytes[0] != 'B'; },
            PathOf(change.base), nullptr, kPatience);
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(st, FileStatus::Ok);
        EXPECT_EQ(ReadScratchBytes(path), ScratchRec('A', 1));
        for (const auto& leftover : leftovers)
          EXPECT_EQ(QFileInfo::exists(QString::fromStdString(leftover)), row.kept) << leftover;
        EXPECT_LT(took, kPatience / 2) << "the leftover was waited for";
      }
    }
  }
}

// Only names with the whole mark are scratch files, of the base they begin with.
TEST_F(ScratchFileTest, OnlyTheWholeMarkMakesAScratchName) {
  struct Row {
    const char* name;
    bool scratch;
  };
  const Row rows[] = {
      {"RECORDS.TMP.~scratch~host~12~345~a1B2c3", true},
      {"records.tmp.~scratch~my-host.local~1~0~ZZZZZZ", true},
      {"RECORDS.TMP.backup", false},
      {"RECORDS.TMP.a1B2c3", false},
      {"RECORDS.TMP.~scratch~host~12~345~a1B2c", false},
      {"RECORDS.TMP.~scratch~host~12~345~a1B2c3~", false},
      {"RECORDS.TMP.~scratch~host~1x~345~a1B2c3", false},
      {"RECORDS.TMP.~scratch~~12~345~a1B2c3", false},
      {"RECORDS.TMP.~scratch~ho st~12~345~a1B2c3", false},
      {"RECORDS.TMP.~scratch~host~12~a1B2c3", false},
      {"RECORDS.TMP.~Scratch~host~12~345~a1B2c3", false},
      {"STUDENTS.TMP.~scratch~host~12~345~a1B2c3", false},
      {"RECORDS.TMP2.~scratch~host~12~345~a1B2c3", false},
  };
  for (const Row& row : rows) {
    ScratchMark mark;
    EXPECT_EQ(vb::io::IsScratchOf(row.name, "RECORDS.TMP", &mark), row.scratch) << row.name;
    if (row.scratch) {
      EXPECT_GT(mark.pid, 0) << row.name;
    }
  }
  ScratchMark mark;
  const std::string own =
      vb::io::BaseName(vb::io::ScratchPrefix("/x/RECORDS.TMP", vb::io::MarkOf(::getpid())));
  ASSERT_TRUE(vb::io::IsScratchOf(own + "a1B2c3", "RECORDS.TMP", &mark)) << own;
  EXPECT_EQ(mark.pid, ::getpid());
  EXPECT_NE(mark.start, 0u) << "the system says when a process started";
}

// A process judged while it ends and is reaped: the system's files of it vanish, before or while
// they are read. Whether it lives then reads as "gone" (or, before it is reaped, as it is), never
// as an error, and once it is reaped it is gone.
TEST_F(ScratchFileTest, AProcessThatGoesAwayWhileJudgedIsGone) {
  constexpr int kRounds = 200;
  int livedOn = 0;
  for (int round = 0; round < kRounds; ++round) {
    char program[] = "/bin/true";
    char* argv[] = {program, nullptr};
    pid_t pid = -1;
    ASSERT_EQ(::posix_spawn(&pid, program, nullptr, nullptr, argv, environ), 0);
    const ScratchMark mark = vb::io::MarkOf(pid);  // before it can be reaped
    std::atomic<bool> reaped{false};
    std::thread reaper([&] {
      ::waitpid(pid, nullptr, 0);
      reaped = true;
    });
    bool lives = true;
    try {
      while (!reaped) {
        (void)vb::io::ProcessLives(mark);
        (void)vb::io::MarkOf(pid);
      }
      lives = vb::io::ProcessLives(mark);
    } catch (...) {
      ADD_FAILURE() << "judging a process that goes away threw";
    }
    reaper.join();
    if (lives) ++livedOn;
  }
  EXPECT_EQ(livedOn, 0) << "of " << kRounds << " reaped processes read as living";
}

}  // namespace
