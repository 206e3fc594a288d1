// On a shared folder that refuses locks, session records appended while another copy of the
// program erases records are all kept, each once: what reaches the old file after the erase read
// it is carried into the new file, or written again by its appender when it came too late for
// that. Two erasings at the same moment never both report success when one undid the other.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "engine/session_record_format.h"
#include "engine/site.h"
#include "platform/recordfile.h"
#include "records/erase_records.h"
#include "records/frmStudents.h"
#include "records/roster_fields.h"
#include "support/records_fixture.h"

using namespace testing_support;

namespace {

using namespace std::chrono_literals;

// The i-th record of appender `a` (student a): every one different.
std::string Appended(int a, int i) {
  return SessionRecordOf("K7", a, "010225", 99, 1 + i / 1000, i % 1000, 0, 5);
}

// Memory-backed when the system has one, so the many flushes cost little.
QString ErasingTempBase() {
  const QString shm = QStringLiteral("/dev/shm");
  if (QFileInfo(shm).isDir() && QFileInfo(shm).isWritable()) return shm;
  return QDir::tempPath();
}

int ChildExitCode(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

class ErasingWithoutLocksTest : public RecordsTest {
 protected:
  void TearDown() override {
    vb::SetLocksRefusedForTesting(false);
    RecordsTest::TearDown();
  }
};

// Three copies append 300 records each while a fourth erases a student without records again and
// again, in rounds: every record is in the file, once.
TEST_F(ErasingWithoutLocksTest, ThreeAppendersAndAnEraserKeepEveryRecordOnce) {
  QTemporaryDir shared(ErasingTempBase() + QStringLiteral("/appends-XXXXXX"));
  ASSERT_TRUE(shared.isValid());
  gDataPath = shared.path().toStdString() + "/";
  const std::string path = gDataPath + "RECORDS.DAT";
  constexpr int kAppenders = 3, kEach = 300, kRounds = 16;
  const std::string start = Join({SessionRecordFor(99, 7), SessionRecordFor(99, 8)});

  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    QFile::remove(QString::fromStdString(path));
    {
      std::ofstream out(path, std::ios::binary);
      out << start;
    }
    int go[2], stop[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(stop), 0);
    std::vector<pid_t> appenders;
    for (int a = 1; a <= kAppenders; ++a) {
      const pid_t pid = ::fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        ::close(go[1]);
        vb::SetLocksRefusedForTesting(true);
        char c;
        while (::read(go[0], &c, 1) > 0) {
        }
        for (int i = 0; i < kEach; ++i)
          if (vb::AppendRecord(path, Appended(a, i), 10s, IsSessionRecord) != vb::FileStatus::Ok)
            ::_exit(1);
        ::_exit(0);
      }
      appenders.push_back(pid);
    }
    // The eraser erases until the appenders are done; some of its erases may be reported as not
    // saved (the file kept changing), which is no concern here.
    const pid_t eraser = ::fork();
    ASSERT_GE(eraser, 0);
    if (eraser == 0) {
      ::close(go[1]);
      ::close(stop[1]);
      vb::SetLocksRefusedForTesting(true);
      ::fcntl(stop[0], F_SETFL, O_NONBLOCK);
      char c;
      while (::read(go[0], &c, 1) > 0) {
      }
      do {
        DeleteStudentRecords(50, 1);
      } while (::read(stop[0], &c, 1) != 0);
      ::_exit(0);
    }
    ::close(go[0]);
    ::close(go[1]);
    ::close(stop[0]);
    for (const pid_t pid : appenders) EXPECT_EQ(ChildExitCode(pid), 0) << "an append failed";
    ::close(stop[1]);
    EXPECT_EQ(ChildExitCode(eraser), 0);

    std::map<std::string, int> count;
    for (const auto& r : vb::ReadAllRecords(path, SessionRecordFormat())) ++count[r];
    EXPECT_EQ(count[SessionRecordFor(99, 7)], 1);
    EXPECT_EQ(count[SessionRecordFor(99, 8)], 1);
    int lost = 0, doubled = 0;
    for (int a = 1; a <= kAppenders; ++a) {
      for (int i = 0; i < kEach; ++i) {
        const int n = count[Appended(a, i)];
        if (n == 0) ++lost;
        if (n > 1) ++doubled;
      }
    }
    EXPECT_EQ(lost, 0) << "records lost of " << kAppenders * kEach;
    EXPECT_EQ(doubled, 0) << "records doubled";
    EXPECT_EQ(QDir(shared.path()).entryList(QDir::Files), QStringList{"RECORDS.DAT"});
  }
}

// One append beside one erase, the append's step put at each step of the erase (or the other way
// round): the appended record ends up in the file once, the erased student's records are gone, and
// both calls report success.
TEST_F(ErasingWithoutLocksTest, AnAppendAtAnyStepOfAnEraseIsKeptOnce) {
  const std::string path = PathOf("RECORDS.DAT");
  const std::string s1 = SessionRecordFor(99, 1), s2 = SessionRecordFor(99, 2),
                    s3 = SessionRecordFor(99, 3);
  const std::string appended = Appended(1, 42);
  enum class Inside { Erase, Append };  // which call runs inside the other's step
  struct Row {
    const char* what;
    vb::FileStep step;
    Inside inside;
  };
  const Row rows[] = {
      {"appended after the erase read the file", vb::FileStep::RewriteRead, Inside::Erase},
      {"appended after the erase's last look at the file", vb::FileStep::RewriteChecked,
       Inside::Erase},
      {"appended after the rename, before the old file is sealed", vb::FileStep::RewriteRenamed,
       Inside::Erase},
      {"the erase between the append's opening and its writing", vb::FileStep::AppendOpened,
       Inside::Append},
      {"the erase between the append's writing and its look", vb::FileStep::AppendWritten,
       Inside::Append},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    vb::SetLocksRefusedForTesting(true);
    WriteFile("RECORDS.DAT", s1 + s2 + s3);
    bool erased = false, done = false;
    vb::FileStatus append = vb::FileStatus::IoError;
    const auto eraseTwo = [&] { erased = DeleteStudentRecords(2, 1); };
    const auto appendOne = [&] { append = vb::AppendRecord(path, appended, 3s, IsSessionRecord); };
    vb::SetFileStepHookForTesting([&](vb::FileStep step) {
      if (step != row.step || done) return;
      done = true;
      if (row.inside == Inside::Erase)
        appendOne();
      else
        eraseTwo();
    });
    if (row.inside == Inside::Erase)
      eraseTwo();
    else
      appendOne();
    vb::SetFileStepHookForTesting(nullptr);
    EXPECT_TRUE(done) << "the step was reached";
    EXPECT_TRUE(erased);
    EXPECT_EQ(append, vb::FileStatus::Ok);
    EXPECT_EQ(ReadFile("RECORDS.DAT"), s1 + s3 + appended);
  }
}

// An appender that opened the file before an erase renamed a new file over it, and wrote its
// record after the rename but before the erase sealed the old file, finds its file replaced and
// waits for the seal: the record stands before it, so the erase carries it over.
TEST_F(ErasingWithoutLocksTest, AnAppendBetweenTheRenameAndTheSealIsCarriedOnce) {
  const std::string path = PathOf("RECORDS.DAT");
  const std::string s1 = SessionRecordFor(99, 1), s2 = SessionRecordFor(99, 2);
  const std::string appended = Appended(1, 7);
  vb::SetLocksRefusedForTesting(true);
  WriteFile("RECORDS.DAT", s1 + s2);

  std::mutex m;
  std::condition_variable cv;
  std::set<vb::FileStep> reached;  // each step acts the first time only
  const auto reach = [&](vb::FileStep step) {
    std::lock_guard<std::mutex> lock(m);
    if (!reached.insert(step).second) return false;
    cv.notify_all();
    return true;
  };
  const auto await = [&](vb::FileStep step) {
    std::unique_lock<std::mutex> lock(m);
    return cv.wait_for(lock, 5s, [&] { return reached.count(step) > 0; });
  };
  vb::SetFileStepHookForTesting([&](vb::FileStep step) {
    if (!reach(step)) return;
    if (step == vb::FileStep::AppendOpened) await(vb::FileStep::RewriteRenamed);
    if (step == vb::FileStep::RewriteRenamed) await(vb::FileStep::AppendWritten);
  });
  vb::FileStatus append = vb::FileStatus::IoError;
  std::thread appender([&] { append = vb::AppendRecord(path, appended, 3s, IsSessionRecord); });
  ASSERT_TRUE(await(vb::FileStep::AppendOpened));
  const bool erased = DeleteStudentRecords(2, 1);
  appender.join();
  vb::SetFileStepHookForTesting(nullptr);
  EXPECT_TRUE(erased);
  EXPECT_EQ(append, vb::FileStatus::Ok);
  EXPECT_EQ(ReadFile("RECORDS.DAT"), s1 + appended);
}

// Erasing all records while another copy erases one student at the same moment, the other copy's
// new file renamed in just after: the file is empty, or the erasing of all says it was not saved.
TEST_F(ErasingWithoutLocksTest, AnErasingOfAllUndoneAtTheSameMomentIsReported) {
  // One change rewrites the file; at its last look before the rename, the erasing of all runs up
  // to the moment its empty file is in place, and the change's rename then puts the old contents
  // back. The erasing of all must then not be reported done.
  struct Case {
    const char* name;
    std::string file, contents;
    std::function<bool()> change, eraseAll;
  };
  const Case cases[] = {
      {"session records", "RECORDS.DAT", SessionRecordFor(99, 1) + SessionRecordFor(99, 2),
       [] { return DeleteStudentRecords(2, 1); }, [] { return DeleteStudentRecords(0, 2); }},
      {"roster", "STUDENTS.DAT", FormatStudentRecord("Ann", 1) + FormatStudentRecord("Bob", 2),
       [] { return frmStudents::FileDeleteStudent(2, 1) == RosterResult::Ok; },
       [] { return frmStudents::FileDeleteStudent(0, 2) == RosterResult::Ok; }},
  };
  vb::SetLocksRefusedForTesting(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(c.file, c.contents);
    std::mutex m;
    std::condition_variable cv;
    bool renamed = false, started = false;
    bool all = true;
    std::thread eraseAll;
    vb::SetFileStepHookForTesting([&](vb::FileStep step) {
      std::unique_lock<std::mutex> lock(m);
      if (step == vb::FileStep::RewriteChecked && !started) {
        started = true;
        eraseAll = std::thread([&] { all = c.eraseAll(); });
        cv.wait_for(lock, 5s, [&] { return renamed; });
      } else if (step == vb::FileStep::RewriteRenamed && started && !renamed) {
        renamed = true;
        cv.notify_all();
      }
    });
    const bool one = c.change();
    eraseAll.join();
    vb::SetFileStepHookForTesting(nullptr);
    EXPECT_TRUE(started);
    EXPECT_TRUE(one);
    const std::string now = ReadFile(c.file);
    EXPECT_TRUE(now.empty() || !all) << "the erasing of all was undone and reported saved: " << now;
  }
}

}  // namespace
