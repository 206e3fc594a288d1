// Each station judges a lock file by what it sees itself: never by a file's time set against its
// own clock (a share may keep each computer's own times), nor by a process's start as a clock of
// another time namespace tells it; and a station that may make no lock file of its own never
// writes past another's live one. The other stations are the station program, run as real
// accounts where a test needs one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/data_files/lock_file.h"
#include "platform/data_files/recordfile.h"
#include "support/file_bytes.h"
#include "support/problem_words.h"
#include "support/station.h"

namespace lock_liveness_test {

using namespace std::chrono_literals;
using testing_support::FileBytes;
using testing_support::Station;
using testing_support::WriteFileBytes;
using vb::FileStatus;

std::string Rec(char tag, int n) { return testing_support::TaggedRecord(tag, n); }

class LockLivenessTest : public ::testing::Test {
 protected:
  LockLivenessTest() : dir_(QDir::tempPath() + QStringLiteral("/liveness-XXXXXX")) {}
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  void TearDown() override {
    vb::SetLocksRefusedForTesting(false);
    vb::SetStaleLockAgeForTesting(std::nullopt);
  }
  std::string PathOf(const std::string& name) const {
    return dir_.path().toStdString() + "/" + name;
  }
  std::string Data() const { return PathOf("RECORDS.DAT"); }
  QStringList Made() const {
    return QDir(dir_.path()).entryList({"RECORDS.DAT.~lock~.~made~*"}, QDir::Files | QDir::Hidden);
  }
  // The records of the data file, in any order.
  std::multiset<std::string> Records() const {
    const std::string bytes = FileBytes(Data());
    std::multiset<std::string> records;
    for (size_t at = 0; at + 25 <= bytes.size(); at += 25) records.insert(bytes.substr(at, 25));
    return records;
  }

  QTemporaryDir dir_;
};

// Stations whose share keeps each computer's own file times, an hour or a minute behind or an hour
// ahead of the others: a lock file one of them is still making (under a name of its own, while it
// waits for another station paused mid-step) is never taken for a leftover by another that makes
// its own, and no store is refused. Beside each other, every record stored is in the file.
TEST_F(LockLivenessTest, StationsWhoseFileTimesAreOffLoseNoLockFileBeingMade) {
  struct Row {
    const char* what;
    long off;          // seconds the skewed station's file times are off
    bool skewedFirst;  // the skewed station makes its lock file first (else the other does)
  };
  const Row rows[] = {
      {"an hour behind", -3600, true},
      {"a minute behind", -60, true},
      {"an hour ahead", 3600, false},
  };
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    WriteFileBytes(Data(), Rec('A', 0));
    // The holder stands paused in the middle of its append, holding its lock file.
    Station holder({"--no-fcntl", "--host", "holder.example", "--stop-at", "AppendOpened",
                    "append", Data(), Rec('H', n)});
    ASSERT_TRUE(holder.WaitUntilStopped());
    const auto waiter = [&](const std::string& host, bool skewed, const std::string& record) {
      std::vector<std::string> args = {"--no-fcntl", "--host", host, "--tell-at", "LockFileInUse",
                                       "--patience-ms", "20000"};
      if (skewed) args.insert(args.end(), {"--file-times-off", std::to_string(row.off)});
      args.insert(args.end(), {"append", Data(), record});
      return std::make_unique<Station>(args);
    };
    const auto first = waiter("first.example", row.skewedFirst, Rec('F', n));
    ASSERT_EQ(first->Line(), "LockFileInUse");
    ASSERT_EQ(Made().size(), 1) << "the first waiter's lock file is being made";
    const auto second = waiter("second.example", !row.skewedFirst, Rec('S', n));
    ASSERT_EQ(second->Line(), "LockFileInUse");
    EXPECT_EQ(Made().size(), 2) << "the second waiter, making its own, removed none";
    holder.Continue();
    EXPECT_EQ(holder.ExitCode(), 0);
    EXPECT_EQ(first->ExitCode(), 0) << "a store was refused";
    EXPECT_EQ(second->ExitCode(), 0) << "a store was refused";
    EXPECT_EQ(Records(), (std::multiset<std::string>{Rec('A', 0), Rec('H', n), Rec('F', n),
                                                     Rec('S', n)}));
    ++n;
  }

  // Four stations appending at once, three of them with their times off.
  constexpr int kEach = 100;
  WriteFileBytes(Data(), "");
  const long offs[] = {-3600, -60, 3600, 0};
  std::vector<std::unique_ptr<Station>> stations;
  for (size_t s = 0; s < std::size(offs); ++s) {
    stations.push_back(std::make_unique<Station>(std::vector<std::string>{
        "--no-fcntl", "--host", "station" + std::to_string(s) + ".example", "--file-times-off",
        std::to_string(offs[s]), "--patience-ms", "20000", "append-numbered", Data(),
        std::string(1, static_cast<char>('a' + s)), "25", std::to_string(kEach)}));
  }
  for (const auto& station : stations) EXPECT_EQ(station->ExitCode(), 0) << "a store was refused";
  EXPECT_EQ(FileBytes(Data()).size(), std::size(offs) * kEach * 25) << "every record is there";
}

// A holder in a time namespace of its own (its steady and boot clocks a day ahead), on this
// computer, held up while it beats in the instant between its last check that its lock is its own
// and its rename: the others read its process's start by their own clocks and so never as it wrote
// it, yet it is not taken for gone. The writer, whose share refuses file locks, waits for it,
// whether the holder's share grants them or not, and its record is not lost to that rename.
TEST_F(LockLivenessTest, AHolderInATimeNamespaceOfItsOwnIsNotTakenForGone) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can make a time namespace";
  vb::SetLocksRefusedForTesting(true);
  vb::SetStaleLockAgeForTesting(1000ms);
  int n = 0;
  for (const bool holderLocks : {false, true}) {
    SCOPED_TRACE(holderLocks ? "the holder's share grants file locks" : "both refuse file locks");
    WriteFileBytes(Data(), Rec('A', 1) + Rec('A', 2));
    std::vector<std::string> args = {"--time-space", "86400", "--stale-ms", "1000", "--tell-at",
                                     "RewriteChecked", "--pause-at", "RewriteChecked", "700"};
    if (!holderLocks) args.push_back("--no-fcntl");
    args.insert(args.end(), {"erase", Data(), "25", Rec('A', 2)});
    Station holder(args);
    const std::string told = holder.Line();
    if (told.empty() && holder.ExitCode() == 90)
      GTEST_SKIP() << "this system gives no time namespaces";
    ASSERT_EQ(told, "RewriteChecked");
    EXPECT_EQ(vb::AppendRecord(Data(), Rec('B', n)), FileStatus::Ok) << LastFileProblemWords();
    EXPECT_EQ(holder.ExitCode(), 0) << "the holder's erase was made";
    EXPECT_EQ(FileBytes(Data()), Rec('A', 1) + Rec('B', n));
    ++n;
  }
}

// A station that may make no file in the folder (another account's, 0755) and whose share refuses
// file locks has no lock of its own. While another station's live lock file is there, here a
// holder paused mid-step, it does not write: it waits within its patience and then gives up,
// naming the lock file, whose it is and its holder; and once the holder goes on within its
// patience, it stores after the holder's change, so that the change's new file loses nothing.
TEST_F(LockLivenessTest, AStationThatMayMakeNoFileWaitsForAnothersLiveLockFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can act as other accounts";
  const std::string folder = PathOf("share"), data = folder + "/RECORDS.DAT";
  ASSERT_EQ(::chmod(dir_.path().toUtf8().constData(), 0755), 0);
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  const std::vector<std::string> nobody = {"--as-user", "65534", "--no-fcntl"};
  const auto start = [&](const std::vector<std::string>& holding) {
    WriteFileBytes(data, Rec('A', 1) + Rec('A', 2));
    EXPECT_EQ(::chmod(data.c_str(), 0666), 0);
    std::vector<std::string> args = holding;
    args.insert(args.end(), {"erase", data, "25", Rec('A', 2)});
    return std::make_unique<Station>(args);
  };

  // The holder stays paused past the other's patience.
  auto holder = start({"--stop-at", "RewriteWritten"});
  ASSERT_TRUE(holder->WaitUntilStopped());
  std::vector<std::string> args = nobody;
  args.insert(args.end(),
              {"--patience-ms", "1000", "--expect", "locked", "--expect-problem",
               "another computer or program is using it: its lock file RECORDS.DAT.~lock~ (of the "
               "account root) says it is held by process " +
                   std::to_string(holder->pid()) +
                   " on this computer; try again in a moment, and if it stays, ask the account "
                   "root or the administrator to end that program or remove that file",
               "append", data, Rec('B', 1)});
  Station refused(args);
  int code = -1;
  EXPECT_TRUE(refused.EndsWithin(5000, code)) << "it gave up within its patience";
  EXPECT_EQ(code, 0);
  EXPECT_EQ(FileBytes(data), Rec('A', 1) + Rec('A', 2)) << "it wrote nothing";
  holder->Continue();
  EXPECT_EQ(holder->ExitCode(), 0);
  EXPECT_EQ(FileBytes(data), Rec('A', 1));

  // The holder goes on within the other's patience.
  holder = start({"--tell-at", "RewriteRead", "--pause-at", "RewriteWritten", "1000"});
  ASSERT_EQ(holder->Line(), "RewriteRead");
  args = nobody;
  args.insert(args.end(), {"--expect-unlocked", "append", data, Rec('B', 2)});
  Station waiting(args);
  EXPECT_EQ(waiting.ExitCode(), 0);
  EXPECT_EQ(holder->ExitCode(), 0);
  EXPECT_EQ(FileBytes(data), Rec('A', 1) + Rec('B', 2)) << "the record stored is there";
}

}  // namespace lock_liveness_test
