// On a shared folder that refuses locks, writers take turns through the lock file beside the data
// file: session records appended while another copy of the program erases records are all kept,
// each once, however slow a step of the erase is, and two changes at the same moment wait for each
// other instead of undoing each other.
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <fstream>
#include <map>
#include <thread>

#include "engine/session_record_format.h"
#include "engine/site.h"
#include "platform/data_files/recordfile.h"
#include "records/erase_records.h"
#include "records/frmStudents.h"
#include "records/roster_fields.h"
#include "support/records_fixture.h"
#include "support/station.h"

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

class ErasingWithoutLocksTest : public RecordsTest {
 protected:
  void TearDown() override {
    vb::SetFileStepHookForTesting(nullptr);
    vb::SetAppendWriteForTesting(nullptr);
    vb::SetLocksRefusedForTesting(false);
    RecordsTest::TearDown();
  }
};

// Another station on the folder of gDataPath, where fcntl locks are refused: a program started
// afresh, as another computer would run the program.
std::unique_ptr<Station> ErasingStation(std::vector<std::string> args) {
  args.insert(args.begin(), "--no-fcntl");
  return std::make_unique<Station>(args);
}

// Which stations of a round get fcntl locks: whether a share grants them can differ from one
// station's mount to the next, and stations with them and stations without on one folder still
// take turns.
constexpr int kAppenders = 3, kEach = 300;
struct LockedStations {
  bool eraser;
  std::array<bool, kAppenders> appenders;
  // Each station stands for a computer of its own, and the share keeps each computer's own file
  // times: the eraser's an hour behind, the first appender's an hour ahead.
  bool timesOff = false;
};

// One round: three copies append 300 records each to a folder of their own while a fourth erases a
// student without records again and again, until the appenders are done.
class AppendingRound {
 public:
  explicit AppendingRound(const LockedStations& locked)
      : shared_(ErasingTempBase() + QStringLiteral("/appends-XXXXXX")) {
    if (!shared_.isValid()) return;
    folder_ = shared_.path().toStdString() + "/";
    path_ = folder_ + "RECORDS.DAT";
    std::ofstream(path_, std::ios::binary) << Start();
    for (int a = 1; a <= kAppenders; ++a) {
      std::vector<std::string> args = {"--wait-for-go", "--patience-ms", "10000"};
      if (!locked.appenders[static_cast<size_t>(a - 1)]) args.push_back("--no-fcntl");
      if (locked.timesOff) {
        args.insert(args.end(), {"--host", "appender" + std::to_string(a) + ".example"});
        if (a == 1) args.insert(args.end(), {"--file-times-off", "3600"});
      }
      args.insert(args.end(), {"append", path_});
      for (int i = 0; i < kEach; ++i) args.push_back(Appended(a, i));
      appenders_.push_back(std::make_unique<Station>(args));
    }
    std::vector<std::string> eraserArgs = {"--wait-for-go", "--loop"};
    if (!locked.eraser) eraserArgs.push_back("--no-fcntl");
    if (locked.timesOff)
      eraserArgs.insert(eraserArgs.end(),
                        {"--host", "eraser.example", "--file-times-off", "-3600"});
    eraserArgs.insert(eraserArgs.end(), {"delete-student", folder_, "50", "1"});
    eraser_ = std::make_unique<Station>(eraserArgs);
    eraser_->Go();
    for (const auto& appender : appenders_) appender->Go();
  }

  // Waits for the round's end: every record is in the file, once.
  void Check() {
    ASSERT_TRUE(shared_.isValid());
    for (const auto& appender : appenders_)
      EXPECT_EQ(appender->ExitCode(), 0) << "an append failed";
    eraser_->EndInput();
    EXPECT_EQ(eraser_->ExitCode(), 0) << "an erase failed";
    std::map<std::string, int> count;
    for (const auto& r : vb::ReadAllRecords(path_, SessionRecordFormat())) ++count[r];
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
    EXPECT_EQ(QDir(shared_.path()).entryList(QDir::Files), QStringList{"RECORDS.DAT"});
  }

 private:
  static std::string Start() { return Join({SessionRecordFor(99, 7), SessionRecordFor(99, 8)}); }

  QTemporaryDir shared_;
  std::string folder_, path_;
  std::vector<std::unique_ptr<Station>> appenders_;
  std::unique_ptr<Station> eraser_;
};

// Rounds of three appenders and an eraser keep every record, once. The rounds are independent, each
// in a folder of its own: several run at the same time, as the stations of a round spend most of
// it waiting for each other.
void AppendingRounds(const LockedStations& locked, int rounds) {
  constexpr int kAtOnce = 4;
  for (int first = 0; first < rounds; first += kAtOnce) {
    std::vector<std::unique_ptr<AppendingRound>> running;
    for (int round = first; round < std::min(rounds, first + kAtOnce); ++round)
      running.push_back(std::make_unique<AppendingRound>(locked));
    for (size_t i = 0; i < running.size(); ++i) {
      SCOPED_TRACE("round " + std::to_string(first + static_cast<int>(i)));
      running[i]->Check();
    }
  }
}

TEST_F(ErasingWithoutLocksTest, ThreeAppendersAndAnEraserWithoutLocksKeepEveryRecordOnce) {
  AppendingRounds({false, {false, false, false}}, 8);
}

TEST_F(ErasingWithoutLocksTest, ComputersWhoseFileTimesAreOffKeepEveryRecordOnce) {
  AppendingRounds({false, {false, false, false}, true}, 8);
}

TEST_F(ErasingWithoutLocksTest, AppendersWithoutLocksBesideAnEraserWithThemKeepEveryRecordOnce) {
  AppendingRounds({true, {false, false, false}}, 4);
}

TEST_F(ErasingWithoutLocksTest, OneAppenderWithLocksAmongOthersWithoutKeepsEveryRecordOnce) {
  AppendingRounds({false, {true, false, false}}, 4);
}

// One append beside one erase of another station, met at each step of the erase (or the erase at
// each step of the append), with that step as slow as a folder sync on a share can make it: the
// other station waits for the lock file, which the slow one keeps fresh. The appended record ends
// up in the file once, the erased student's records are gone, and both report success.
TEST_F(ErasingWithoutLocksTest, AnAppendDuringASlowEraseIsKeptOnce) {
  const std::string path = PathOf("RECORDS.DAT");
  const std::string s1 = SessionRecordFor(99, 1), s2 = SessionRecordFor(99, 2),
                    s3 = SessionRecordFor(99, 3);
  const std::string appended = Appended(1, 42);
  enum class Slow { Erase, Append };  // which call has the slow step
  struct Row {
    const char* what;
    vb::FileStep step;
    Slow slow;
    std::chrono::milliseconds pause;
  };
  const Row rows[] = {
      {"appended after the erase read the file", vb::FileStep::RewriteRead, Slow::Erase, 550ms},
      {"appended after the erase wrote its new file", vb::FileStep::RewriteWritten, Slow::Erase,
       700ms},
      {"appended after the erase's rename", vb::FileStep::RewriteRenamed, Slow::Erase, 1500ms},
      {"erased between the append's opening and its writing", vb::FileStep::AppendOpened,
       Slow::Append, 550ms},
      {"erased after the append's writing", vb::FileStep::AppendWritten, Slow::Append, 700ms},
  };
  vb::SetLocksRefusedForTesting(true);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    WriteFile("RECORDS.DAT", s1 + s2 + s3);
    const auto eraseTwo = [] { return DeleteStudentRecords(2, 1); };
    const auto appendOne = [&] {
      return vb::AppendRecord(path, appended, 3s, SessionRecordFormat()) == vb::FileStatus::Ok;
    };
    std::unique_ptr<Station> other;
    vb::SetFileStepHookForTesting([&](vb::FileStep step) {
      if (step != row.step || other) return;
      other = ErasingStation(row.slow == Slow::Erase
                                 ? std::vector<std::string>{"--patience-ms", "3000", "append",
                                                            path, appended}
                                 : std::vector<std::string>{"delete-student", Folder(), "2", "1"});
      std::this_thread::sleep_for(row.pause);
    });
    const bool slowOne = row.slow == Slow::Erase ? eraseTwo() : appendOne();
    vb::SetFileStepHookForTesting(nullptr);
    ASSERT_TRUE(other && other->started()) << "the step was reached";
    EXPECT_TRUE(slowOne);
    EXPECT_EQ(other->ExitCode(), 0) << "the other station's call failed";
    EXPECT_EQ(ReadFile("RECORDS.DAT"), s1 + s3 + appended);
    EXPECT_EQ(QDir(QString::fromStdString(Folder())).entryList(QDir::Files),
              QStringList{"RECORDS.DAT"})
        << "the lock file is given back";
  }
}

// A share can show a write's length while the write goes on. A record half written when another
// station's erase starts is waited for, and kept once.
TEST_F(ErasingWithoutLocksTest, ARecordHalfWrittenWhileAnEraseStartsIsKeptOnce) {
  const std::string path = PathOf("RECORDS.DAT");
  const std::string s1 = SessionRecordFor(99, 1), s2 = SessionRecordFor(99, 2);
  const std::string appended = Appended(2, 7);  // student 2's too: the erase takes it only if whole
  vb::SetLocksRefusedForTesting(true);
  for (const auto pause : {20ms, 500ms}) {
    SCOPED_TRACE(std::to_string(pause.count()) + " ms between the halves");
    WriteFile("RECORDS.DAT", s1 + s2);
    std::unique_ptr<Station> eraser;
    vb::SetAppendWriteForTesting([&](int fd, std::string_view bytes) {
      if (!vb::io::WriteAtOnce(fd, bytes.substr(0, 10))) return false;
      eraser = ErasingStation({"delete-student", Folder(), "1", "1"});
      std::this_thread::sleep_for(pause);
      return vb::io::WriteAtOnce(fd, bytes.substr(10));
    });
    const vb::FileStatus append = vb::AppendRecord(path, appended, 3s, SessionRecordFormat());
    vb::SetAppendWriteForTesting(nullptr);
    ASSERT_TRUE(eraser && eraser->started());
    EXPECT_EQ(append, vb::FileStatus::Ok);
    EXPECT_EQ(eraser->ExitCode(), 0) << "the erase failed";
    EXPECT_EQ(ReadFile("RECORDS.DAT"), s2 + appended);
  }
}

// Two changes at the same moment, the second started while the first one's new file is written but
// not yet in place: the second waits, then works on the first one's file. Erasing everything thus
// always leaves an empty file, and both report success.
TEST_F(ErasingWithoutLocksTest, TwoChangesAtTheSameMomentWaitForEachOther) {
  struct Case {
    const char* name;
    std::string file, contents;
    std::function<bool()> change;
    std::string eraseAll;  // the other station's command
  };
  const Case cases[] = {
      {"session records", "RECORDS.DAT", SessionRecordFor(99, 1) + SessionRecordFor(99, 2),
       [] { return DeleteStudentRecords(2, 1); }, "delete-student"},
      {"roster", "STUDENTS.DAT", FormatStudentRecord("Ann", 1) + FormatStudentRecord("Bob", 2),
       [] { return frmStudents::FileDeleteStudent(2, 1) == RosterResult::Ok; },
       "delete-roster-student"},
  };
  vb::SetLocksRefusedForTesting(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(c.file, c.contents);
    std::unique_ptr<Station> other;
    vb::SetFileStepHookForTesting([&](vb::FileStep step) {
      if (step != vb::FileStep::RewriteWritten || other) return;
      other = ErasingStation({c.eraseAll, Folder(), "0", "2"});
      std::this_thread::sleep_for(300ms);
    });
    const bool one = c.change();
    vb::SetFileStepHookForTesting(nullptr);
    ASSERT_TRUE(other && other->started());
    EXPECT_TRUE(one);
    EXPECT_EQ(other->ExitCode(), 0) << "the erasing of all failed";
    EXPECT_EQ(ReadFile(c.file), "");
  }
}

}  // namespace
