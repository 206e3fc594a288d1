/*
 * Checks session records in three parts. It builds the 25-character record from the login, kind,
 * type, counts and minutes. It checks the shape test that decides whether a slot of the records
 * file is a record. It covers StoreSessionRecord, which adds the record to the in-memory list and,
 * depending on the site mode and the login, appends it to records.dat under gDataPath. The fixture
 * points gDataPath at a temporary folder, fixes the clock to a known date, and shortens
 * gRecordsFilePatience so lock waits end quickly. The failure cases use a forked child holding an
 * fcntl lock, a missing folder and a file size limit, and a ScriptedUser reads and dismisses the
 * message the store shows.
 */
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
#include "engine/session_record_format.h"
#include "engine/site.h"
#include "platform/clock.h"
#include "platform/data_files/recordfile.h"
#include "support/problem_words.h"
#include "support/file_size_limit.h"
#include "support/logged_in.h"
#include "support/scripted_user.h"

using namespace testing_support;
using namespace std::chrono_literals;

namespace {

// Sets the site mode and the logged-in names and numbers, which decide both the record's fields
// and whether it goes to the file.
void LogIn(int mode, const std::string& className, const std::string& studentName, int classNumber,
           int studentNumber) {
  gSiteMode = mode;
  SetLoggedIn({className, studentName, classNumber, studentNumber});
}

class SessionRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // The trailing slash is kept because file paths are formed by appending a name to gDataPath.
    gDataPath = dir_.path().toStdString() + "/";
    vb::SetClockForTesting(QDateTime(QDate(2024, 3, 5), QTime(10, 0, 0)));
    // A 50 ms patience keeps the locked-file case from waiting long; TearDown puts back 3000 ms.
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
    // A missing file reads as empty, the same as a file with no records.
    if (!f.open(QIODevice::ReadOnly)) return "";
    return f.readAll().toStdString();
  }
  void WriteRecordsFile(const std::string& bytes) const {
    // Written under the upper-case name; RecordsFile finds it again through ResolvePath.
    QFile f(dir_.path() + "/RECORDS.DAT");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }

  QTemporaryDir dir_;
};

// A child process that holds the exclusive lock on a file until the object goes.
class ForeignLock {
 public:
  // Two pipes tie the child to this object. The child sends one byte on ready, 'y' if it got the
  // lock. It then blocks reading release, whose write end only the parent holds.
  explicit ForeignLock(const std::string& path) {
    int ready[2], release[2];
    // If a pipe cannot be made, no child is forked and the object stays unlocked with pid -1.
    if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      ::close(release[1]);
      const int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0644);
      struct flock lock {};
      lock.l_type = F_WRLCK;
      lock.l_whence = SEEK_SET;
      // The zero-initialised struct has l_start and l_len 0, which locks the whole file. F_SETLK
      // fails at once instead of waiting if someone else holds a lock.
      const char ok = (fd >= 0 && ::fcntl(fd, F_SETLK, &lock) == 0) ? 'y' : 'n';
      if (::write(ready[1], &ok, 1) != 1) ::_exit(2);
      char c;
      // read returns 0 once the parent closes its end, which ends the loop and the child, and the
      // lock goes with the process.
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
  // Closing the write end releases the child, and waitpid reaps it, so the lock is gone by the
  // time the destructor returns.
  ~ForeignLock() {
    if (release_ >= 0) ::close(release_);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }
  bool locked() const { return locked_; }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool locked_ = false;
};

// Reads the text of the message box in front and presses OK.
ScriptedUser& ReadMessageAndOk(ScriptedUser& user, std::string& text) {
  user.Then("read the message", [&text] {
    // The step returns false while no message box is the active modal widget.
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return false;
    text = box->text().toStdString();
    return true;
  });
  return user.ClickInModal("OK");
}

}  // namespace

// The count is now's clock minute less start's, plus one, so the minute in progress counts: 36000
// to 36060 crosses one boundary and gives 2. For 86370 (minute 1439) to 120 (minute 2) a day of
// 1440 minutes is added: 2 - 1439 + 1440 + 1 = 4. 36000 to 96000 gives 1001 with no wrap.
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
    // The login is set before each build because the class and student numbers come from it; every
    // record is 25 characters whatever the values.
    LogIn(r.mode, "", "", r.classNumber, r.studentNumber);
    const std::string record =
        BuildSessionRecord(r.kind, r.type, r.attempted, r.correct, r.minutes);
    EXPECT_EQ(record, r.record);
    EXPECT_EQ(record.size(), 25u);
  }
}

// A slot of the records file is a session record by its shape alone: a letter, a letter or a
// digit, then 23 digits. Other programs of the series write their own kinds and lesson numbers,
// and a record whose values this program would never write is still somebody's record.
TEST(SessionRecordShape, TheShapeAloneMakesARecord) {
  // "K7" class 99, student 02, 5 March 2024, practice, type 05, 10 attempted, 8 correct, 5 minutes.
  const std::string base = "K799020305249905010008005";
  // with(at, field) overwrites base from position at with field, so with(0, "") is base unchanged.
  const auto with = [&base](size_t at, const std::string& field) {
    return std::string(base).replace(at, field.size(), field);
  };
  // Each row names a case, gives its bytes and says whether they have the record's shape. The zero
  // byte is built with std::string(1, '\0') because a string literal would end at it.
  const struct {
    const char* what;
    std::string bytes;
    bool record;
  } rows[] = {
      {"this program's practice record", with(0, ""), true},
      {"type 27, the last", with(14, "27"), true},
      {"a test with lesson 00", with(12, "9800"), true},
      {"a test with a lesson field", with(12, "9812"), true},
      {"nothing attempted", with(16, "000000"), true},
      {"999 of 999 in 999 minutes", with(16, "999999999"), true},
      {"class and student 00", with(2, "0000"), true},
      {"29 February of a leap year", with(6, "022924"), true},
      {"31 December 1999", with(6, "123199"), true},
      {"another product", with(0, "M3"), true},
      {"another product's lesson 45", with(0, "M3").replace(14, 2, "45"), true},
      {"another product's practice lesson 00", with(0, "C2").replace(14, 2, "00"), true},
      {"a lower-case code", with(0, "k7"), true},
      {"a code of two letters", with(0, "KA"), true},
      // Values this program never writes.
      {"student 90, 300 correct of 101 attempted", "K799901010229901101300005", true},
      {"correct one more than attempted", with(16, "010011"), true},
      {"type 00 in practice", with(14, "00"), true},
      {"type 28 in practice", with(14, "28"), true},
      {"kind 97", with(12, "97"), true},
      {"kind 00", with(12, "00"), true},
      {"month 00", with(6, "00"), true},
      {"month 13", with(6, "13"), true},
      {"day 00", with(8, "00"), true},
      {"day 32", with(8, "32"), true},
      {"30 February", with(6, "0230"), true},
      {"29 February of another year", with(6, "022923"), true},
      {"31 April", with(6, "0431"), true},
      // Other shapes.
      {"a blank in the student field", with(4, " 2"), false},
      {"a blank in the minutes", with(22, " 05"), false},
      {"a letter among the digits", with(17, "x"), false},
      {"a zero byte among the digits", with(9, std::string(1, '\0')), false},
      {"a code starting with a digit", with(0, "7K"), false},
      {"a code of a letter and a blank", with(1, " "), false},
      {"24 characters", with(0, "").substr(0, 24), false},
      {"26 characters", with(0, "") + "0", false},
  };
  for (const auto& row : rows)
    EXPECT_EQ(IsSessionRecord(row.bytes), row.record) << row.what << ": \"" << row.bytes << "\"";
}

TEST_F(SessionRecords, TheModeDecidesWhetherTheRecordsFileGetsIt) {
  const struct {
    int mode;
    const char* className;
    const char* studentName;
    // Only mode 2 with a student name, and mode 3 with both a class and a student name, reach the
    // file; the other rows stay in memory only.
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
    // Using stored + 1 as the attempted count makes each record different, so the file's content
    // shows which were appended and in what order.
    const std::string record = BuildSessionRecord(kPracticeSessionKind, 2, stored + 1, 0, 1);
    StoreSessionRecord(record);
    ++stored;
    ASSERT_EQ(gSessionRecordCount, stored);
    EXPECT_EQ(gSessionRecords.back(), record);
    if (r.inFile) file += record;
    // file gathers only the rows meant for the file, so the whole file is compared after every
    // store.
    EXPECT_EQ(RecordsFile(), file);
  }
}

TEST_F(SessionRecords, AnAppendCompletesAPartialLastRecord) {
  const std::string whole(25, 'A');
  WriteRecordsFile(whole + "BBBBB");
  // The file starts with one whole record and 5 stray bytes. Appends start at the 25-byte
  // boundary, replacing "BBBBB"; a 26-character record loses its last character, and "short" is
  // padded with 20 blanks.
  EXPECT_TRUE(AppendSessionRecord("K7990703052499020010000010"));  // too long: cut
  EXPECT_TRUE(AppendSessionRecord("short"));                        // too short: padded
  EXPECT_EQ(RecordsFile(), whole + "K799070305249902001000001" + "short" + std::string(20, ' '));
}

// The message says why, in the system's words where it has them; a record the disk took only part
// of is cut back, so that nothing of it is left in the file.
TEST_F(SessionRecords, ARecordsFileThatCannotBeWrittenIsReportedAndTheRunGoesOn) {
  // Mode 2 with a student name, so the store tries the file.
  LogIn(2, "", "Ann", 99, 7);
  const std::string record = BuildSessionRecord(kPracticeSessionKind, 2, 3, 2, 1);
  const std::string earlier = BuildSessionRecord(kPracticeSessionKind, 5, 1, 1, 1);
  const std::string path = dir_.path().toStdString() + "/records.dat";
  enum class Trouble { Locked, FolderGone, DiskFull };
  const struct {
    const char* what;
    Trouble trouble;
    std::string why;
  } rows[] = {
      {"locked by another station", Trouble::Locked, "another computer or program is using it"},
      {"folder gone", Trouble::FolderGone, vb::SystemReason(ENOENT)},
      {"the disk takes only part of it", Trouble::DiskFull, vb::SystemReason(EFBIG)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    std::unique_ptr<ForeignLock> lock;
    std::unique_ptr<testing_support::FileSizeLimit> fullDisk;
    gDataPath = dir_.path().toStdString() + "/";
    // The file is removed each round so earlier rounds leave nothing behind.
    QFile::remove(QString::fromStdString(vb::ResolvePath(gDataPath, "records.dat")));
    // For the full-disk case the file already holds one record, and the size limit allows only 10
    // more bytes, fewer than the 25 of a record.
    if (row.trouble == Trouble::DiskFull) WriteRecordsFile(earlier);
    if (row.trouble == Trouble::Locked) {
      lock = std::make_unique<ForeignLock>(path);
      ASSERT_TRUE(lock->locked());
    } else if (row.trouble == Trouble::FolderGone) {
      gDataPath = dir_.path().toStdString() + "/no such folder/";
    } else {
      fullDisk = std::make_unique<testing_support::FileSizeLimit>(earlier.size() + 10);
    }
    ClearSessionRecords();
    std::string message;
    ScriptedUser user;
    ReadMessageAndOk(user, message);
    user.Start();
    StoreSessionRecord(record);
    // The limit is dropped right after the store, so the test's own file reads and writes below
    // are not cut short.
    fullDisk.reset();
    EXPECT_TRUE(user.Finished());
    // When the folder exists the message names the resolved file; when the folder is gone it names
    // the folder path with RECORDS.DAT.
    const std::string file =
        row.trouble == Trouble::Locked || row.trouble == Trouble::DiskFull
            ? vb::ResolvePath(dir_.path().toStdString() + "/", "records.dat")
            : gDataPath + "RECORDS.DAT";
    // A lock held by a process of this computer is named with that process and its account.
    const std::string why =
        lock ? row.why + ": process " + std::to_string(lock->pid()) + " of " +
                   AccountWords(::geteuid()) +
                   " on this computer has it locked; try again in a moment, and if it stays, ask " +
                   AccountWords(::geteuid()) + " or the administrator to end that program"
             : row.why;
    EXPECT_EQ(message, "Your session record in the records file\n" + file + "\ncould not be saved (" +
                           why + ").\n\nIt is kept in the list of this session's records.");
    EXPECT_EQ(gSessionRecords, std::vector<std::string>{record});
    if (row.trouble != Trouble::FolderGone) {
      // With a full disk only the earlier record is left, since the partial write is cut back; the
      // locked case leaves the empty file the lock holder created.
      EXPECT_EQ(RecordsFile(), row.trouble == Trouble::DiskFull ? earlier : "");
    }
  }
  gDataPath = dir_.path().toStdString() + "/";
  QFile::remove(QString::fromStdString(vb::ResolvePath(gDataPath, "records.dat")));
  StoreSessionRecord(record);  // free again: written without a message
  EXPECT_EQ(RecordsFile(), record);
}

void StoreAShortRecord() {
  // The scripted user presses OK on the message box, so a box shown before the exit cannot hold up
  // the child.
  ScriptedUser user;
  user.ClickInModal("OK");
  user.Start();
  StoreSessionRecord("K7000003052499");
}

TEST(SessionRecordsDeathTest, ARecordOfTheWrongLengthStopsTheProgram) {
  // EXPECT_EXIT runs the store in a child process; a 14-character record must end that process
  // with code 3.
  EXPECT_EXIT(StoreAShortRecord(), ::testing::ExitedWithCode(3), "");
}
