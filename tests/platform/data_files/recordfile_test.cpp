#include "platform/data_files/recordfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/data_files/lock_file.h"
#include "platform/data_files/scratch_file.h"
#include "support/problem_words.h"
#include "support/file_bytes.h"
#include "support/file_size_limit.h"
#include "support/hang_guard.h"
#include "support/idle_child.h"
#include "support/slot_changes.h"
#include "support/station.h"

namespace {

using namespace std::chrono_literals;
using testing_support::Station;
using testing_support::FileBytes;
using testing_support::WriteFileBytes;
using vb::FileStatus;

constexpr int kLen = 25;

// A session-like record: a tag, a number and padding, exactly 25 characters.
std::string Rec(char tag, int n) { return testing_support::TaggedRecord(tag, n, kLen); }


// Memory-backed when the system has one: the many flushes of the concurrency tests then cost
// nothing, while locks and renames behave as on disk.
QString TempBase() {
  const QString shm = QStringLiteral("/dev/shm");
  if (QFileInfo(shm).isDir() && QFileInfo(shm).isWritable()) return shm;
  return QDir::tempPath();
}

class RecordFileTest : public ::testing::Test {
 protected:
  RecordFileTest() : dir_(TempBase() + QStringLiteral("/recordfile-XXXXXX")) {}
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  std::string Folder() const { return dir_.path().toStdString() + "/"; }
  std::string PathOf(const std::string& name) const { return Folder() + name; }

  QTemporaryDir dir_;
};

// A child process that holds a lock on `path` until the test lets it go.
class LockHolder {
 public:
  LockHolder(const std::string& path, short type) {
    int ready[2], release[2];
    if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      ::close(release[1]);
      const int fd = ::open(path.c_str(), type == F_WRLCK ? O_RDWR : O_RDONLY);
      struct flock lock {};
      lock.l_type = type;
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
  ~LockHolder() {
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

// ---- names ------------------------------------------------------------------------------------

TEST_F(RecordFileTest, NamesMatchWithoutRegardToCase) {
  WriteFileBytes(PathOf("RECORDS.DAT"), Rec('A', 1));
  EXPECT_EQ(vb::ResolvePath(Folder(), "records.dat"), PathOf("RECORDS.DAT"));
  EXPECT_EQ(vb::ResolvePath(Folder(), "Records.Dat"), PathOf("RECORDS.DAT"));
  EXPECT_TRUE(vb::FileExists(Folder(), "records.dat"));

  // A name not yet on disk is given in capitals, whatever spelling is asked for, for creating it.
  EXPECT_EQ(vb::ResolvePath(Folder(), "Students.dat"), PathOf("STUDENTS.DAT"));
  EXPECT_EQ(vb::ResolvePath(Folder(), "students.dat"), PathOf("STUDENTS.DAT"));
  EXPECT_FALSE(vb::FileExists(Folder(), "students.dat"));

  // A folder of that name is no file.
  ASSERT_TRUE(QDir(dir_.path()).mkdir("CLASSES.DAT"));
  EXPECT_FALSE(vb::FileExists(Folder(), "classes.dat"));
}

// Where several spellings lie side by side, every spelling asked for reaches the same one: the
// name in capitals, the one the program makes, wherever it is a file; else the first file in byte
// order. What a file holds never decides (another account may control it).
TEST_F(RecordFileTest, EverySpellingReachesTheSameFile) {
  const std::string kFolder = "<folder>";
  struct Row {
    std::vector<std::pair<std::string, std::string>> present;  // name, bytes (or a folder)
    std::string chosen;
  };
  const Row rows[] = {
      {{{"students.dat", Rec('S', 1)}, {"STUDENTS.DAT", ""}}, "STUDENTS.DAT"},
      {{{"RECORDS.DAT", ""}, {"Records.dat", ""}, {"records.dat", Rec('R', 1)}}, "RECORDS.DAT"},
      {{{"students.dat", Rec('S', 1)}, {"STUDENTS.DAT", Rec('S', 2)}}, "STUDENTS.DAT"},
      {{{"records.dat", "x"}, {"Records.Dat", "y"}, {"RECORDS.dat", ""}}, "RECORDS.dat"},
      {{{"records.dat", ""}, {"RECORDS.dat", ""}, {"Records.dat", ""}}, "RECORDS.dat"},
      {{{"CLASSES.DAT", kFolder}, {"classes.dat", ""}}, "classes.dat"},
      {{{"classes.dat", Rec('C', 1)}}, "classes.dat"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.chosen);
    QTemporaryDir dir(TempBase() + QStringLiteral("/spellings-XXXXXX"));
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString() + "/";
    std::vector<std::string> asked = {row.chosen};
    for (const auto& [name, bytes] : row.present) {
      if (bytes == kFolder) {
        ASSERT_TRUE(QDir(dir.path()).mkdir(QString::fromStdString(name)));
      } else {
        WriteFileBytes(folder + name, bytes);
      }
      asked.push_back(name);
    }
    for (const bool upper : {false, true}) {
      std::string s = row.chosen;
      for (char& c : s) c = static_cast<char>(upper ? std::toupper(c) : std::tolower(c));
      asked.push_back(s);
    }
    for (const auto& name : asked)
      EXPECT_EQ(vb::ResolvePath(folder, name), folder + row.chosen) << name;
  }
}

// Copies of the program that create a missing file at the same moment, each asking for its own
// spelling of the name, all reach one file: no record is left in a file nobody reads.
TEST_F(RecordFileTest, CopiesCreatingAMissingFileMeetInOneFile) {
  const std::string spellings[] = {"records.dat", "RECORDS.DAT", "Records.dat", "rECORDS.dAT"};
  constexpr int kCopies = 4, kRounds = 60;
  // As the station program numbers its runs.
  const auto folderOf = [this](int round) {
    char number[16];
    std::snprintf(number, sizeof number, "%06d", round);
    return Folder() + "round" + number + "/";
  };
  for (int round = 0; round < kRounds; ++round)
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folderOf(round))));

  // The copies start every round together: each runs one round for every byte the test sends.
  std::vector<std::unique_ptr<Station>> copies;
  for (int c = 0; c < kCopies; ++c) {
    std::vector<std::string> args = {"--step"};
    // Half of them create the file first, as the readers do; the others append at once.
    if (c % 2 == 1) args.insert(args.end(), {"create-named", Folder() + "round{n}", spellings[c], ";"});
    args.insert(args.end(), {"append-named", Folder() + "round{n}", spellings[c], Rec('A', c)});
    copies.push_back(std::make_unique<Station>(args));
  }
  for (int round = 0; round < kRounds; ++round) {
    for (const auto& copy : copies) copy->Go();
    for (const auto& copy : copies) EXPECT_EQ(copy->Line(), "1") << "round " << round;
  }
  for (const auto& copy : copies) {
    copy->EndInput();
    EXPECT_EQ(copy->ExitCode(), 0);
  }

  int split = 0;
  for (int round = 0; round < kRounds; ++round) {
    const std::string folder = folderOf(round);
    if (QDir(QString::fromStdString(folder)).entryList(QDir::Files).size() != 1) ++split;
    EXPECT_EQ(vb::ReadAllRecords(vb::ResolvePath(folder, "records.dat"), kLen).size(),
              static_cast<size_t>(kCopies));
  }
  EXPECT_EQ(split, 0) << "rounds of " << kRounds << " that left more than one spelling";
}

TEST_F(RecordFileTest, FolderWithParentSegment) {
  ASSERT_TRUE(QDir(dir_.path()).mkdir("program"));
  WriteFileBytes(PathOf("classes.dat"), "x");
  const std::string network = Folder() + "program/../";
  const std::string resolved = vb::ResolvePath(network, "CLASSES.DAT");
  EXPECT_EQ(FileBytes(resolved), "x");
  EXPECT_EQ(resolved.find(".."), std::string::npos) << resolved;
  EXPECT_TRUE(vb::FileExists(network, "Classes.Dat"));
}

TEST_F(RecordFileTest, AppendUnderOneNameReadUnderTheOther) {
  const std::string appendPath = vb::ResolvePath(Folder(), "records.dat");
  ASSERT_EQ(vb::AppendRecord(appendPath, Rec('A', 1)), FileStatus::Ok);
  ASSERT_EQ(vb::AppendRecord(vb::ResolvePath(Folder(), "records.dat"), Rec('A', 2)), FileStatus::Ok);
  const auto records = vb::ReadAllRecords(vb::ResolvePath(Folder(), "RECORDS.DAT"), kLen);
  EXPECT_EQ(records, (std::vector<std::string>{Rec('A', 1), Rec('A', 2)}));
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files).size(), 1);
}

// ---- reading and writing ----------------------------------------------------------------------

TEST_F(RecordFileTest, MissingFileIsDistinguishable) {
  const std::string path = PathOf("RECORDS.DAT");
  FileStatus st = FileStatus::Ok;
  EXPECT_TRUE(vb::ReadAllRecords(path, kLen, &st).empty());
  EXPECT_EQ(st, FileStatus::Missing);
  EXPECT_EQ(vb::ReadRecordSlots(path, kLen, [](const vb::RecordSlot&) { ADD_FAILURE(); }),
            FileStatus::Missing);
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path))) << "reading must not create it";

  WriteFileBytes(path, "");
  EXPECT_TRUE(vb::ReadAllRecords(path, kLen, &st).empty());
  EXPECT_EQ(st, FileStatus::Ok);
}

TEST_F(RecordFileTest, CreateIfMissingKeepsAnExistingFile) {
  const std::string path = PathOf("classes.dat");
  ASSERT_TRUE(vb::CreateIfMissing(path));
  EXPECT_EQ(FileBytes(path), "");
  WriteFileBytes(path, std::string(32, 'c'));
  ASSERT_TRUE(vb::CreateIfMissing(path));
  EXPECT_EQ(FileBytes(path), std::string(32, 'c'));
  EXPECT_FALSE(vb::CreateIfMissing(Folder() + "no-such-folder/classes.dat"));
}

TEST_F(RecordFileTest, PartialLastRecordIsIgnoredAndAppendRealigns) {
  const std::string path = PathOf("RECORDS.DAT");
  WriteFileBytes(path, Rec('A', 1) + Rec('A', 2) + "PARTIAL");
  EXPECT_EQ(vb::ReadAllRecords(path, kLen), (std::vector<std::string>{Rec('A', 1), Rec('A', 2)}));

  // The next record goes where record 3 belongs, not after the stray bytes.
  ASSERT_EQ(vb::AppendRecord(path, Rec('A', 3)), FileStatus::Ok);
  EXPECT_EQ(FileBytes(path), Rec('A', 1) + Rec('A', 2) + Rec('A', 3));
}

TEST_F(RecordFileTest, OtherRecordLengths) {
  const std::string path = PathOf("students.dat");
  const std::string a(31, 'a'), b(31, 'b');
  WriteFileBytes(path, a + b + "tail");
  EXPECT_EQ(vb::ReadAllRecords(path, 31), (std::vector<std::string>{a, b}));
  EXPECT_EQ(vb::ReadAllRecords(path, 32).size(), 2u);  // 66 bytes
}

// ---- rewriting --------------------------------------------------------------------------------

TEST_F(RecordFileTest, AChangeKeepingSlotsKeepsOrderAndPermissions) {
  const std::string path = PathOf("RECORDS.DAT");
  const std::string scratch = PathOf("RECORDS.TMP");
  WriteFileBytes(path, Rec('A', 1) + Rec('B', 2) + Rec('A', 3) + Rec('B', 4) + "xx");
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);

  long kept = -1;
  ASSERT_EQ(
      testing_support::KeepSlots(
          path, kLen, [](const vb::RecordSlot& r) { return r.bytes[0] != 'B'; }, scratch, &kept),
      FileStatus::Ok);
  EXPECT_EQ(kept, 2);
  EXPECT_EQ(FileBytes(path), Rec('A', 1) + Rec('A', 3));
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(scratch)));  // it became the file

  // Default scratch name; keeping nothing leaves an empty file.
  ASSERT_EQ(testing_support::KeepSlots(path, kLen, [](const vb::RecordSlot&) { return false; }),
            FileStatus::Ok);
  EXPECT_EQ(FileBytes(path), "");
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{"RECORDS.DAT"});
}

// What `change` makes of the records is the new file; false leaves the file as it was.
TEST_F(RecordFileTest, ARecordsChangeReplacesContents) {
  const std::string path = PathOf("STUDENTS.DAT");
  WriteFileBytes(path, Rec('S', 1) + Rec('S', 2) + Rec('S', 3) + "tail");
  std::vector<std::string> seen;
  ASSERT_EQ(testing_support::ChangeRecords(
                path, kLen,
                [&](std::vector<std::string>& records) {
                  seen = records;
                  records.erase(records.begin() + 1);
                  return true;
                },
                PathOf("STUDENTS.TMP")),
            FileStatus::Ok);
  EXPECT_EQ(seen, (std::vector<std::string>{Rec('S', 1), Rec('S', 2), Rec('S', 3)}));
  EXPECT_EQ(FileBytes(path), Rec('S', 1) + Rec('S', 3));
  const auto unchanged = [](std::vector<std::string>& records) {
    records.clear();
    return false;
  };
  ASSERT_EQ(testing_support::ChangeRecords(path, kLen, unchanged), FileStatus::Ok);
  EXPECT_EQ(FileBytes(path), Rec('S', 1) + Rec('S', 3));
  EXPECT_EQ(testing_support::ChangeRecords(path, kLen,
                              [](std::vector<std::string>& records) {
                                records.push_back("short");
                                return true;
                              }),
            FileStatus::BadArgument);
  EXPECT_EQ(FileBytes(path), Rec('S', 1) + Rec('S', 3));

  const auto replace = [](std::vector<std::string>& records) {
    records = {Rec('N', 1)};
    return true;
  };
  // A missing file is created.
  ASSERT_EQ(testing_support::ChangeRecords(PathOf("new.dat"), kLen, replace), FileStatus::Ok);
  EXPECT_EQ(FileBytes(PathOf("new.dat")), Rec('N', 1));
  QStringList files = QDir(dir_.path()).entryList(QDir::Files);
  files.sort();
  EXPECT_EQ(files, (QStringList{"STUDENTS.DAT", "new.dat"})) << "no scratch file is left";
}

TEST_F(RecordFileTest, FailedRewriteLeavesTheOldFileAsItWas) {
  const std::string path = PathOf("RECORDS.DAT");
  const std::string oldBytes = Rec('A', 1) + Rec('B', 2) + "tail";

  struct Case {
    const char* what;
    std::string scratch;
    rlim_t sizeLimit;  // the largest file the disk takes, or RLIM_INFINITY
    const char* why;   // the system's reason, as LastFileProblem gives it
  };
  // The scratch file goes beside the file, whatever folder its name is given in.
  const std::vector<Case> cases = {
      {"the disk fills up", PathOf("RECORDS.TMP"), 10, "file too large"},
      {"the disk fills up, the scratch name given in another folder",
       Folder() + "missing/RECORDS.TMP", 10, "file too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFileBytes(path, oldBytes);
    FileStatus st = FileStatus::Ok, rewritten = FileStatus::Ok;
    std::string why;
    {
      const testing_support::FileSizeLimit limit(c.sizeLimit);
      st = testing_support::ChangeRecords(
          path, kLen,
          [](std::vector<std::string>& records) {
            records = {Rec('N', 1)};
            return true;
          },
          c.scratch);
      rewritten = testing_support::KeepSlots(
          path, kLen, [](const vb::RecordSlot&) { return true; }, c.scratch);
      why = LastFileProblemWords();
    }
    EXPECT_NE(st, FileStatus::Ok);
    EXPECT_EQ(rewritten, st);
    EXPECT_EQ(why, c.why);
    EXPECT_EQ(FileBytes(path), oldBytes);
    EXPECT_EQ(QDir(dir_.path()).entryList({"RECORDS.TMP*"}, QDir::Files), QStringList())
        << "a half-made scratch file was left";
  }
}

TEST_F(RecordFileTest, AppendIntoMissingFolderCannotOpen) {
  EXPECT_EQ(vb::AppendRecord(Folder() + "missing/records.dat", Rec('A', 1), 10ms),
            FileStatus::CannotOpen);
}

// ---- several processes ------------------------------------------------------------------------

// The file system's refusal of locks, for one scope.
class LockSeam {
 public:
  explicit LockSeam(bool refused, bool lockFilesRefused = false) {
    vb::SetLocksRefusedForTesting(refused);
    vb::SetLockFilesRefusedForTesting(lockFilesRefused);
  }
  LockSeam(const LockSeam&) = delete;
  LockSeam& operator=(const LockSeam&) = delete;
  ~LockSeam() {
    vb::SetLocksRefusedForTesting(false);
    vb::SetLockFilesRefusedForTesting(false);
    vb::SetFileStepHookForTesting(nullptr);
  }
};

// Runs `stations` stations (with the station program's `options`) that each append `each` records
// tagged 'A', 'B', ... to `path` and waits for them; true when every one succeeded.
bool AppendFromStations(const std::string& path, int stations, int each,
                        const std::vector<std::string>& options = {}) {
  std::vector<std::unique_ptr<Station>> started;
  for (int c = 0; c < stations; ++c) {
    std::vector<std::string> args = options;
    args.insert(args.end(), {"--patience-ms", "10000", "append-numbered", path,
                             std::string(1, static_cast<char>('A' + c)), std::to_string(kLen),
                             std::to_string(each)});
    started.push_back(std::make_unique<Station>(args));
  }
  bool ok = true;
  for (const auto& station : started) ok = station->ExitCode() == 0 && ok;
  return ok;
}

// Every station's records from index `from` on: each whole, none lost, each station's in order.
void ExpectEveryStationsRecords(const std::vector<std::string>& records, size_t from, int stations,
                                int each) {
  ASSERT_EQ(records.size(), from + static_cast<size_t>(stations * each));
  std::vector<int> next(static_cast<size_t>(stations), 0);
  for (size_t i = from; i < records.size(); ++i) {
    const std::string& r = records[i];
    const int c = r[0] - 'A';
    ASSERT_TRUE(c >= 0 && c < stations) << r;
    ASSERT_EQ(r, Rec(r[0], next[static_cast<size_t>(c)])) << "each station's in order";
    ++next[static_cast<size_t>(c)];
  }
}

TEST_F(RecordFileTest, TwoProcessesAppendingLoseNothing) {
  const std::string path = PathOf("records.dat");
  constexpr int kEach = 500;
  ASSERT_TRUE(AppendFromStations(path, 2, kEach));
  EXPECT_EQ(FileBytes(path).size(), 2u * kEach * kLen) << "no partial records";
  ExpectEveryStationsRecords(vb::ReadAllRecords(path, kLen), 0, 2, kEach);
}

TEST_F(RecordFileTest, AppendsDuringRewritesAreKept) {
  const std::string path = PathOf("RECORDS.DAT");
  std::string initial;
  for (int i = 0; i < 50; ++i) initial += Rec('X', i);
  WriteFileBytes(path, initial);

  // The station appends until told to stop, then says how many records it appended.
  Station appender({"--loop", "--tell-at", "AppendWritten", "--say-count", "--patience-ms",
                    std::to_string(testing_support::kHangGuardMs), "append-numbered", path, "A",
                    std::to_string(kLen), "1"});
  ASSERT_EQ(appender.Line(), "AppendWritten");

  // Rewrite over and over while the child appends (removing one X record each time), until a few
  // hundred appends have met the rewrites.
  const auto giveUp = std::chrono::steady_clock::now() + testing_support::kHangGuard;
  for (int i = 0; i < 100 || FileBytes(path).size() < 350 * kLen; ++i) {
    const std::string gone = Rec('X', i % 50);
    const auto keep = [&gone](const vb::RecordSlot& r) { return r.bytes != gone; };
    ASSERT_EQ(testing_support::KeepSlots(path, kLen, keep), FileStatus::Ok);
    ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "the appender stalled";
  }
  appender.EndInput();
  const std::string said = appender.Line();
  ASSERT_FALSE(said.empty());
  const int appendedCount = std::stoi(said);
  EXPECT_EQ(appender.ExitCode(), 0);

  std::vector<std::string> appended;
  int xs = 0;
  for (const auto& r : vb::ReadAllRecords(path, kLen)) {
    if (r[0] == 'A') appended.push_back(r);
    if (r[0] == 'X') ++xs;
  }
  EXPECT_EQ(xs, 0);
  ASSERT_EQ(static_cast<int>(appended.size()), appendedCount);
  for (int i = 0; i < appendedCount; ++i) ASSERT_EQ(appended[i], Rec('A', i));
}

TEST_F(RecordFileTest, ExclusiveLockElsewhereMakesEveryCallGiveUp) {
  const std::string path = PathOf("RECORDS.DAT");
  const std::string oldBytes = Rec('A', 1) + Rec('A', 2);
  WriteFileBytes(path, oldBytes);
  LockHolder holder(path, F_WRLCK);
  ASSERT_TRUE(holder.locked());

  constexpr auto kPatience = 50ms;
  const auto keepAll = [](const vb::RecordSlot&) { return true; };
  struct Op {
    const char* name;
    std::function<FileStatus()> run;
  };
  const std::vector<Op> ops = {
      {"append", [&] { return vb::AppendRecord(path, Rec('B', 1), kPatience); }},
      {"read all",
       [&] {
         FileStatus st;
         vb::ReadAllRecords(path, kLen, &st, kPatience);
         return st;
       }},
      {"read slots",
       [&] {
         return vb::ReadRecordSlots(path, kLen, [](const vb::RecordSlot&) {}, kPatience);
       }},
      {"rewrite",
       [&] { return testing_support::KeepSlots(path, kLen, keepAll, "", nullptr, kPatience); }},
      {"modify",
       [&] {
         return testing_support::ChangeRecords(
             path, kLen, [](std::vector<std::string>&) { return true; }, "", kPatience);
       }},
  };
  // The holder as the system tells it: its process, and that process's account.
  const std::string me = AccountWords(::geteuid());
  const std::string inUse = "another computer or program is using it: process " +
                            std::to_string(holder.pid()) + " of " + me +
                            " on this computer has it locked; try again in a moment, and if it "
                            "stays, ask " + me + " or the administrator to end that program";
  for (const Op& op : ops) {
    SCOPED_TRACE(op.name);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(op.run(), FileStatus::Locked);
    EXPECT_EQ(LastFileProblemWords(), inUse);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, kPatience);
    // It gave up at the patience given, not the default one; no tighter bound, which load breaks.
    EXPECT_LT(waited, vb::kDefaultLockPatience);
    EXPECT_EQ(FileBytes(path), oldBytes);
  }
}

TEST_F(RecordFileTest, SharedLockElsewhereLetsReadersIn) {
  const std::string path = PathOf("RECORDS.DAT");
  WriteFileBytes(path, Rec('A', 1));
  LockHolder holder(path, F_RDLCK);
  ASSERT_TRUE(holder.locked());
  FileStatus st = FileStatus::Missing;
  EXPECT_EQ(vb::ReadAllRecords(path, kLen, &st, 50ms).size(), 1u);
  EXPECT_EQ(st, FileStatus::Ok);
  EXPECT_EQ(vb::AppendRecord(path, Rec('A', 2), 20ms), FileStatus::Locked);
  EXPECT_EQ(FileBytes(path), Rec('A', 1));
}

// Eight stations appending at once keep every record, whole and in each station's order, also
// where the folder refuses byte-range locks (as some network shares do): the lock file takes their
// place. Where the folder refuses lock files too, each record goes with one write in append mode,
// so none can land on another, and every such unlocked write is reported. One test for each, so
// that they run side by side.
struct AppendersRow {
  const char* name;
  bool locksRefused, lockFilesRefused;
};

class EightAppendersTest : public RecordFileTest,
                           public ::testing::WithParamInterface<AppendersRow> {};

TEST_P(EightAppendersTest, KeepEveryRecord) {
  constexpr int kStations = 8, kEach = 400;
  const AppendersRow& row = GetParam();
  const std::string path = PathOf("RECORDS.DAT");
  // Under a lock a partial record left by a crash is replaced by the next append.
  WriteFileBytes(path, Rec('X', 0) + (row.lockFilesRefused ? "" : "PART"));
  {
    const LockSeam seam(row.locksRefused, row.lockFilesRefused);
    const vb::AppendResult appended = vb::AppendRecord(path, Rec('Y', 0));
    ASSERT_EQ(appended, FileStatus::Ok);
    EXPECT_EQ(appended.unlocked, row.lockFilesRefused) << "it says whether it had no lock";
    std::vector<std::string> options;
    if (row.locksRefused) options.push_back("--no-fcntl");
    if (row.lockFilesRefused) options.push_back("--no-lock-files");
    EXPECT_TRUE(AppendFromStations(path, kStations, kEach, options));
  }

  ASSERT_EQ(FileBytes(path).size() % kLen, 0u) << "no partial records";
  const auto records = vb::ReadAllRecords(path, kLen);
  ASSERT_GE(records.size(), 2u);
  EXPECT_EQ(records[0], Rec('X', 0));
  EXPECT_EQ(records[1], Rec('Y', 0));
  ExpectEveryStationsRecords(records, 2, kStations, kEach);
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path + ".~lock~")));
}

INSTANTIATE_TEST_SUITE_P(RecordFileTest, EightAppendersTest,
                         ::testing::Values(AppendersRow{"LocksWorking", false, false},
                                           AppendersRow{"LockFilesOnly", true, false},
                                           AppendersRow{"NeitherLock", true, true}),
                         [](const ::testing::TestParamInfo<AppendersRow>& info) {
                           return std::string(info.param.name);
                         });

// Where the folder lets the program write the data file but not create a file beside it, appends
// go on without a lock (and say so), while changes are refused, naming the folder as the cause:
// their scratch file could not be made there either, and without any lock a change could undo
// another.
TEST_F(RecordFileTest, WhereNoLockFileCanBeMadeAppendsGoOnAndChangesAreRefused) {
  const std::string folder = PathOf("share");
  const std::string path = folder + "/RECORDS.DAT";
  ASSERT_TRUE(QDir(dir_.path()).mkdir("share"));
  WriteFileBytes(path, Rec('A', 1));
  ASSERT_EQ(::chmod(dir_.path().toUtf8().constData(), 0755), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  // The superuser may create files anywhere: an ordinary user stands in for it.
  const std::vector<std::string> user =
      ::geteuid() == 0 ? std::vector<std::string>{"--as-user", "65534"} : std::vector<std::string>{};
  const auto run = [&user](std::vector<std::string> args) {
    args.insert(args.begin(), user.begin(), user.end());
    return Station(args).ExitCode();
  };
  const std::string erase[] = {"erase", path, std::to_string(kLen), Rec('A', 1)};
  const int appended = run({"--no-fcntl", "--expect-unlocked", "append", path, Rec('B', 1)});
  if (appended == 90) {
    ::chmod(folder.c_str(), 0755);
    GTEST_SKIP() << "no ordinary user to stand in";
  }
  EXPECT_EQ(appended, 0);
  EXPECT_EQ(run({"--no-fcntl", "--expect", "cannot-open", "--expect-problem",
                 "the folder " + folder +
                     " does not let the program create its lock file there (permission denied)",
                 erase[0], erase[1], erase[2], erase[3]}),
            0);
  // Where fcntl locks work, the change gets as far as its new file, which cannot be made there.
  EXPECT_EQ(run({"--expect", "cannot-open", "--expect-problem",
                 "the folder " + folder +
                     " does not let the program create its new file there (permission denied)",
                 erase[0], erase[1], erase[2], erase[3]}),
            0);
  ::chmod(folder.c_str(), 0755);
  EXPECT_EQ(FileBytes(path), Rec('A', 1) + Rec('B', 1));
}

// A record the disk takes only part of is cut back under the lock, and the failure says why in
// the system's words.
TEST_F(RecordFileTest, AnAppendTheDiskRefusesIsCutBackAndSaysWhy) {
  for (const bool locksRefused : {false, true}) {
    SCOPED_TRACE(locksRefused ? "lock file" : "locks working");
    const LockSeam seam(locksRefused);
    const std::string path = PathOf(locksRefused ? "lockfile.dat" : "locked.dat");
    // Longer than the lock file, so that the limit meets the record.
    std::string before;
    for (int i = 1; i <= 6; ++i) before += Rec('A', i);
    WriteFileBytes(path, before);
    FileStatus st = FileStatus::Ok;
    std::string why;
    {
      const testing_support::FileSizeLimit fullDisk(before.size() + 10);
      st = vb::AppendRecord(path, Rec('B', 1));
      why = LastFileProblemWords();
    }
    EXPECT_EQ(st, FileStatus::IoError);
    EXPECT_EQ(why, "file too large");
    EXPECT_EQ(FileBytes(path), before);
    ASSERT_EQ(vb::AppendRecord(path, Rec('B', 2)), FileStatus::Ok);
    EXPECT_EQ(FileBytes(path), before + Rec('B', 2));
  }
}

// Several files changed as one: no file is changed until every new file is written, and a rename
// refused after the first says how many were put in place.
TEST_F(RecordFileTest, ChangeFilesPutsNothingInPlaceUntilEveryNewFileIsWritten) {
  const std::string first = PathOf("RECORDS.DAT"), second = PathOf("STUDENTS.DAT");
  const std::string firstBytes = Rec('A', 1) + Rec('A', 2), secondBytes = Rec('S', 1);
  const auto removeSecondScratch = [&](vb::FileStep step) {
    if (step != vb::FileStep::RewriteRenamed) return;
    for (const QString& name : QDir(dir_.path()).entryList({"STUDENTS.TMP.~scratch~*"}))
      QFile::remove(dir_.path() + "/" + name);
  };
  struct Row {
    const char* what;
    bool locksRefused;
    bool secondSaysNo;
    rlim_t sizeLimit;
    std::function<void(vb::FileStep)> hook;
    FileStatus status;
    size_t placed, failed;
    std::string why;
  };
  const Row rows[] = {
      {"both put in place", false, false, RLIM_INFINITY, nullptr, FileStatus::Ok, 2, 0, ""},
      {"both put in place, lock files", true, false, RLIM_INFINITY, nullptr, FileStatus::Ok, 2, 0,
       ""},
      {"the second change says no", false, true, RLIM_INFINITY, nullptr, FileStatus::Ok, 0, 0, ""},
      {"the second new file cannot be written", true, false, 2 * kLen, nullptr,
       FileStatus::IoError, 0, 1, "file too large"},
      {"the second rename is refused", false, false, RLIM_INFINITY, removeSecondScratch,
       FileStatus::IoError, 1, 1, "no such file or directory"},
      {"the second rename is refused, lock files", true, false, RLIM_INFINITY,
       removeSecondScratch, FileStatus::IoError, 1, 1, "no such file or directory"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    WriteFileBytes(first, firstBytes);
    WriteFileBytes(second, secondBytes);
    const LockSeam seam(row.locksRefused);
    vb::SetFileStepHookForTesting(row.hook);
    const std::vector<vb::FileChange> changes = {
        {first, kLen,
         [](std::string_view bytes, std::string& newBytes) {
           vb::ForEachSlot(bytes, kLen, [&newBytes](const vb::RecordSlot& r) {
             if (r.bytes != Rec('A', 2)) newBytes += r.bytes;
           });
           return true;
         },
         PathOf("RECORDS.TMP")},
        vb::RecordsChange(
            second, kLen,
            [&row](std::vector<std::string>& records) {
              records.push_back(Rec('S', 2));
              records.push_back(Rec('S', 3));
              return !row.secondSaysNo;
            },
            PathOf("STUDENTS.TMP")),
    };
    vb::FilesChanged done;
    std::string why;
    {
      const testing_support::FileSizeLimit limit(row.sizeLimit);
      done = vb::ChangeFiles(changes);
      why = LastFileProblemWords();
    }
    EXPECT_EQ(done.status, row.status);
    EXPECT_EQ(done.placed, row.placed);
    if (row.status != FileStatus::Ok) {
      EXPECT_EQ(done.failed, row.failed);
      EXPECT_EQ(why, row.why);
    }
    EXPECT_EQ(FileBytes(first), row.placed >= 1 ? Rec('A', 1) : firstBytes);
    EXPECT_EQ(FileBytes(second), row.placed == 2 ? secondBytes + Rec('S', 2) + Rec('S', 3)
                                                 : secondBytes);
    QStringList files = QDir(dir_.path()).entryList(QDir::Files);
    files.sort();
    EXPECT_EQ(files, (QStringList{"RECORDS.DAT", "STUDENTS.DAT"})) << "nothing is left behind";
  }
}

}  // namespace

namespace {

// A station that appends and erases in turn (each time the record it has just appended, so that
// every erase writes a new file) until it is killed; the file then holds records of `tag` only,
// whole or torn. It says when its first record is written.
std::unique_ptr<Station> StartKilledStation(const std::string& path, char tag, bool lockFiles) {
  std::vector<std::string> args = {"--loop", "--tell-at", "AppendWritten", "--patience-ms", "10000"};
  if (lockFiles) args.push_back("--no-fcntl");
  const std::string record = Rec(tag, 0).replace(1, 6, "{n}");
  args.insert(args.end(), {"append-numbered", path, std::string(1, tag), std::to_string(kLen), "1",
                           ";", "erase", path, std::to_string(kLen), record});
  return std::make_unique<Station>(args);
}

}  // namespace

// A station killed at any moment of an append or an erase (kill -9) leaves nothing that stops or
// spoils the next writer: its lock file, where locks are refused, is taken over within a writer's
// patience (after two missed heartbeats when it holds its mark, as its process is gone), its torn
// record is cut by the next append, its scratch file goes with the next change.
TEST_F(RecordFileTest, AStationKilledAnywhereLeavesNothingPartialBehind) {
  for (const bool refused : {false, true}) {
    for (const auto after : {2ms, 5ms, 11ms, 23ms, 37ms}) {
      SCOPED_TRACE(std::string(refused ? "lock files" : "locks") + ", killed after " +
                   std::to_string(after.count()) + " ms");
      const LockSeam seam(refused);
      const std::string path = PathOf("RECORDS.DAT");
      WriteFileBytes(path, Rec('A', 0));
      const auto station = StartKilledStation(path, 'K', refused);
      ASSERT_TRUE(station->started());
      ASSERT_EQ(station->Line(), "AppendWritten");
      std::this_thread::sleep_for(after);
      ::kill(station->pid(), SIGKILL);
      EXPECT_EQ(station->ExitCode(), -1);

      ASSERT_EQ(vb::AppendRecord(path, Rec('Z', 0)), FileStatus::Ok) << LastFileProblemWords();
      ASSERT_EQ(testing_support::KeepSlots(path, kLen, [](const vb::RecordSlot&) { return true; }),
                FileStatus::Ok)
          << LastFileProblemWords();
      const std::string bytes = FileBytes(path);
      ASSERT_EQ(bytes.size() % kLen, 0u);
      EXPECT_EQ(bytes.substr(0, kLen), Rec('A', 0));
      EXPECT_EQ(bytes.substr(bytes.size() - kLen), Rec('Z', 0));
      for (size_t at = kLen; at + kLen < bytes.size(); at += kLen)
        EXPECT_EQ(bytes[at], 'K') << "a whole record of the killed station at " << at;
      EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden),
                QStringList{QStringLiteral("RECORDS.DAT")})
          << "no lock file or scratch file is left";
      QFile::remove(QString::fromStdString(path));
    }
  }
}
