#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/session_list.h"
#include "engine/session_record.h"
#include "engine/site.h"
#include "platform/clock.h"
#include "platform/recordfile.h"
#include "support/logged_in.h"
#include "support/scripted_user.h"

using namespace testing_support;
using namespace std::chrono_literals;

namespace {

void LogIn(int mode, const std::string& className, const std::string& studentName, int classNumber,
           int studentNumber) {
  gSiteMode = mode;
  SetLoggedIn({className, studentName, classNumber, studentNumber});
}

class SessionRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    gDataPath = dir_.path().toStdString() + "/";
    vb::SetClockForTesting(QDateTime(QDate(2024, 3, 5), QTime(10, 0, 0)));
    gRecordsFilePatience = 50ms;
    ClearSessionRecords();
    LogIn(1, "", "", 0, 0);
  }
  void TearDown() override {
    vb::SetClockForTesting(std::nullopt);
    gRecordsFilePatience = 3000ms;
    ClearSessionRecords();
    gSiteMode = 1;
    ClearLoggedIn();
    gDataPath.clear();
  }

  // The records file, whatever the case of its name.
  std::string RecordsFile() const {
    const std::string folder = dir_.path().toStdString() + "/";
    QFile f(QString::fromStdString(vb::ResolvePath(folder, "records.dat")));
    if (!f.open(QIODevice::ReadOnly)) return "";
    return f.readAll().toStdString();
  }
  void WriteRecordsFile(const std::string& bytes) const {
    QFile f(dir_.path() + "/RECORDS.DAT");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }

  QTemporaryDir dir_;
};

// A child process that holds the exclusive lock on a file until the object goes.
class ForeignLock {
 public:
  explicit ForeignLock(const std::string& path) {
    int ready[2], release[2];
    if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      ::close(release[1]);
      const int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0644);
      struct flock lock {};
      lock.l_type = F_WRLCK;
      lock.l_whence = SEEK_SET;
      const char ok = (fd >= 0 && ::fcntl(fd, F_SETLK, &lock) == 0) ? 'y' : 'n';
      if (::write(ready[1], &ok, 1) != 1) ::_exit(2);
      char c;
      while (::read(release[0], &c, 1) > 0) {
      }
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    char ok = 'n';
    locked_ = ::read(ready[0], &ok, 1) == 1 && ok == 'y';
    ::close(ready[0]);
  }
  ~ForeignLock() {
    if (release_ >= 0) ::close(release_);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }
  bool locked() const { return locked_; }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool locked_ = false;
};

// Reads the text of the message box in front and presses OK.
ScriptedUser& ReadMessageAndOk(ScriptedUser& user, std::string& text) {
  user.Then("read the message", [&text] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return false;
    text = box->text().toStdString();
    return true;
  });
  return user.ClickInModal("OK");
}

}  // namespace

TEST(SessionMinutes, WholeMinutesStartedAndSessionsPastMidnight) {
  const struct {
    long start, now;
    int minutes;
  } rows[] = {
      {36000, 36000, 1},  {36000, 36059, 1}, {36000, 36060, 2},   {36000, 36119, 2},
      {36000, 36120, 3},  {0, 86399, 1440},  {86370, 120, 4},     {36000, 96000, 1001},
  };
  for (const auto& r : rows)
    EXPECT_EQ(SessionMinutes(r.start, r.now), r.minutes) << r.start << " -> " << r.now;
}

TEST_F(SessionRecords, TheRecordHasItsTwentyFiveCharacters) {
  const struct {
    int mode, classNumber, studentNumber, kind, type, attempted, correct, minutes;
    const char* record;
  } rows[] = {
      {1, 0, 0, kPracticeSessionKind, 7, 12, 9, 4, "K700000305249907012009004"},
      {2, 99, 7, kPracticeSessionKind, 27, 1, 0, 1, "K799070305249927001000001"},
      {3, 12, 31, kTestSessionKind, 0, 27, 27, 45, "K712310305249800027027045"},
      // Counts and minutes that do not fit are written as 999.
      {2, 99, 7, kPracticeSessionKind, 5, 1234, 1000, 1001, "K799070305249905999999999"},
  };
  for (const auto& r : rows) {
    LogIn(r.mode, "", "", r.classNumber, r.studentNumber);
    const std::string record =
        BuildSessionRecord(r.kind, r.type, r.attempted, r.correct, r.minutes);
    EXPECT_EQ(record, r.record);
    EXPECT_EQ(record.size(), 25u);
  }
}

TEST_F(SessionRecords, TheModeDecidesWhetherTheRecordsFileGetsIt) {
  const struct {
    int mode;
    const char* className;
    const char* studentName;
    bool inFile;
  } rows[] = {
      {1, "", "Ann", false},      {1, "Room 4", "Ann", false}, {2, "", "", false},
      {2, "", "Ann", true},       {3, "Room 4", "", false},    {3, "", "Ann", false},
      {3, "Room 4", "Ann", true},
  };
  int stored = 0;
  std::string file;
  for (const auto& r : rows) {
    SCOPED_TRACE(std::to_string(r.mode) + " " + r.className + "/" + r.studentName);
    LogIn(r.mode, r.className, r.studentName, 3, 4);
    const std::string record = BuildSessionRecord(kPracticeSessionKind, 2, stored + 1, 0, 1);
    StoreSessionRecord(record);
    ++stored;
    ASSERT_EQ(gSessionRecordCount, stored);
    EXPECT_EQ(gSessionRecords.back(), record);
    if (r.inFile) file += record;
    EXPECT_EQ(RecordsFile(), file);
  }
}

TEST_F(SessionRecords, AnAppendCompletesAPartialLastRecord) {
  const std::string whole(25, 'A');
  WriteRecordsFile(whole + "BBBBB");
  EXPECT_TRUE(AppendSessionRecord("K7990703052499020010000010"));  // too long: cut
  EXPECT_TRUE(AppendSessionRecord("short"));                        // too short: padded
  EXPECT_EQ(RecordsFile(), whole + "K799070305249902001000001" + "short" + std::string(20, ' '));
}

TEST_F(SessionRecords, ARecordsFileThatCannotBeWrittenIsReportedAndTheRunGoesOn) {
  LogIn(2, "", "Ann", 99, 7);
  const std::string record = BuildSessionRecord(kPracticeSessionKind, 2, 3, 2, 1);
  const std::string path = dir_.path().toStdString() + "/records.dat";
  for (const bool locked : {true, false}) {
    SCOPED_TRACE(locked ? "locked by another station" : "folder gone");
    std::unique_ptr<ForeignLock> lock;
    if (locked) {
      lock = std::make_unique<ForeignLock>(path);
      ASSERT_TRUE(lock->locked());
    } else {
      gDataPath = dir_.path().toStdString() + "/no such folder/";
    }
    ClearSessionRecords();
    std::string message;
    ScriptedUser user;
    ReadMessageAndOk(user, message);
    user.Start();
    StoreSessionRecord(record);
    EXPECT_TRUE(user.Finished());
    const std::string file = locked ? path : gDataPath + "RECORDS.DAT";
    EXPECT_EQ(message, "Your session record in the records file\n" + file +
                           "\ncould not be saved (" +
                           (locked ? "another computer or program is using it"
                                   : vb::SystemReason(ENOENT)) +
                           ").\n\nIt is kept in the list of this session's records.");
    EXPECT_EQ(gSessionRecords, std::vector<std::string>{record});
  }
  gDataPath = dir_.path().toStdString() + "/";
  EXPECT_EQ(RecordsFile(), "");
  StoreSessionRecord(record);  // free again: written without a message
  EXPECT_EQ(RecordsFile(), record);
}

void StoreAShortRecord() {
  ScriptedUser user;
  user.ClickInModal("OK");
  user.Start();
  StoreSessionRecord("K7000003052499");
}

TEST(SessionRecordsDeathTest, ARecordOfTheWrongLengthStopsTheProgram) {
  EXPECT_EXIT(StoreAShortRecord(), ::testing::ExitedWithCode(3), "");
}
