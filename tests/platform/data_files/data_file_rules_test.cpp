// What the data-file calls use and what they refuse in a folder other accounts may write: links,
// and folders after the data folder, only of root, this user or the data folder's owner; only
// regular files, never blocking on a named pipe; no whole read of a file beyond the size bound, and
// an append that reads only the end; a records file made in a group's folder is the group's.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/data_files/data_file_trust.h"
#include "platform/data_files/recordfile.h"
#include "support/problem_words.h"
#include "support/file_bytes.h"
#include "support/hang_guard.h"
#include "support/pipe_watch.h"
#include "support/station.h"
#include "support/slot_changes.h"

namespace {

using testing_support::FileBytes;
using testing_support::WriteFileBytes;
using vb::FileStatus;

constexpr uid_t kStranger = 12345;  // no account of the test machine has it

// A record of the shape session records have: "K7" and 23 digits.
std::string RulesRec(int n) {
  std::string digits = std::to_string(n);
  return "K7" + std::string(23 - digits.size(), '0') + digits;
}
bool IsRulesRec(std::string_view b) {
  if (b.size() != 25 || b[0] != 'K' || b[1] != '7') return false;
  for (size_t i = 2; i < b.size(); ++i)
    if (b[i] < '0' || b[i] > '9') return false;
  return true;
}

// Every call a station makes on a data file, each with what it gives back.
struct RulesCall {
  const char* what;
  std::function<FileStatus(const std::string& path)> run;
};
std::vector<RulesCall> RulesCalls() {
  return {{"read",
           [](const std::string& path) {
             FileStatus st = FileStatus::Ok;
             vb::ReadAllRecords(path, 25, &st, std::chrono::milliseconds(0));
             return st;
           }},
          {"append",
           [](const std::string& path) {
             return vb::AppendRecord(path, RulesRec(9), std::chrono::milliseconds(0), IsRulesRec);
           }},
          {"erase",
           [](const std::string& path) {
             return testing_support::KeepSlots(
                 path, 25, [](const vb::RecordSlot&) { return false; }, "", nullptr,
                 std::chrono::milliseconds(0));
           }},
          {"create", [](const std::string& path) {
             return vb::CreateIfMissing(path) ? FileStatus::Ok : FileStatus::Refused;
           }}};
}

class DataFileRulesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  std::string At(const std::string& name) const { return dir_.path().toStdString() + "/" + name; }
  QTemporaryDir dir_;
};

TEST_F(DataFileRulesTest, LinksOfAnotherAccountAreNotFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "making another account's link needs root";
  const std::string victim = At("home/.bashrc");
  for (const char* folder : {"home", "data", "hop", "gone"})
    ASSERT_EQ(::mkdir(At(folder).c_str(), 0755), 0);
  const std::string bashrc = "alias ll='ls -l'\n" + RulesRec(1) + "x";

  struct Case {
    const char* what;
    std::function<void()> make;  // makes data/RECORDS.DAT
    std::string why;             // why it is refused; "" when followed
    std::string path = "data/RECORDS.DAT";
  };
  const auto link = [this](const std::string& target, const std::string& name, uid_t owner) {
    ASSERT_EQ(::symlink(target.c_str(), At(name).c_str()), 0);
    ASSERT_EQ(::lchown(At(name).c_str(), owner, 0), 0);
  };
  const auto folder = [this](const std::string& name, uid_t owner) {
    ASSERT_EQ(::mkdir(At(name).c_str(), 0755), 0);
    ASSERT_EQ(::chown(At(name).c_str(), owner, 0), 0);
  };
  const std::string notTrusted =
      " owned by user number 12345, not by root, the data folder's owner or the user running the "
      "program, so the program does not ";
  const Case cases[] = {
      {"a link of another account", [&] { link(victim, "data/RECORDS.DAT", kStranger); },
       At("data/RECORDS.DAT") + " is a link" + notTrusted + "follow it"},
      {"root's link to another account's link",
       [&] {
         link("../hop/records", "data/RECORDS.DAT", 0);
         link(victim, "hop/records", kStranger);
       },
       At("data/../hop/records") + " is a link" + notTrusted + "follow it"},
      {"another account's link in the folder it owns",
       [&] {
         ASSERT_EQ(::chown(At("data").c_str(), kStranger, 0), 0);
         link("../home/.bashrc", "data/RECORDS.DAT", kStranger);
       },
       ""},
      // The school's link into a folder it has not made yet, or one a student moved aside: the
      // folder another account made in its place is not its owner's to lead on from.
      {"root's link into a folder another account made",
       [&] {
         link("records/RECORDS.DAT", "data/RECORDS.DAT", 0);
         folder("data/records", kStranger);
         link(victim, "data/records/RECORDS.DAT", kStranger);
       },
       At("data/records") + " is a folder" + notTrusted + "go into it"},
      {"root's link through another account's folder",
       [&] {
         link("../gone/records/RECORDS.DAT", "data/RECORDS.DAT", 0);
         folder("gone/records", kStranger);
         link("../../home/.bashrc", "gone/records/RECORDS.DAT", 0);
       },
       At("data/../gone/records") + " is a folder" + notTrusted + "go into it"},
      {"the school's links and folders",
       [&] {
         link("records/RECORDS.DAT", "data/RECORDS.DAT", 0);
         folder("data/records", 0);
         link("../../home/.bashrc", "data/records/RECORDS.DAT", 0);
       },
       ""},
      // On the way to the data folder a link's owner is judged by the data folder it leads to.
      {"another account's link to the data folder",
       [&] { link(At("data"), "hop/data", kStranger); },
       At("hop/data") + " is a link" + notTrusted + "follow it", "hop/data/RECORDS.DAT"},
  };
  for (const Case& c : cases) {
    for (const RulesCall& call : RulesCalls()) {
      SCOPED_TRACE(std::string(c.what) + ", " + call.what);
      for (const char* name : {"data/RECORDS.DAT", "hop/records", "hop/data",
                               "data/records/RECORDS.DAT", "gone/records/RECORDS.DAT"})
        ::unlink(At(name).c_str());
      for (const char* name : {"data/records", "gone/records"}) ::rmdir(At(name).c_str());
      ASSERT_EQ(::chown(At("data").c_str(), 0, 0), 0);
      c.make();
      WriteFileBytes(victim, bashrc);

      const FileStatus st = call.run(At(c.path));
      if (!c.why.empty()) {
        EXPECT_EQ(st, FileStatus::Refused);
        EXPECT_EQ(LastFileProblemWords(), c.why);
        EXPECT_EQ(FileBytes(victim), bashrc) << "the linked file is left alone";
      } else {
        EXPECT_NE(st, FileStatus::Refused) << LastFileProblemWords();
      }
    }
  }
}

// Of several spellings of a name, one that another account made never wins over one that root,
// the folder's owner or this user made, whichever holds data; the notice names it. The school's
// (root's, the folder owner's) wins over this user's.
TEST_F(DataFileRulesTest, AnotherAccountsSpellingIsNotChosen) {
  if (::geteuid() != 0) GTEST_SKIP() << "making another account's file needs root";
  WriteFileBytes(At("RECORDS.DAT"), "");
  WriteFileBytes(At("Records.dat"), RulesRec(1));
  ASSERT_EQ(::chown(At("Records.dat").c_str(), kStranger, 0), 0);
  const vb::Resolved both = vb::ResolveName(At(""), "records.dat");
  EXPECT_EQ(both.path, At("RECORDS.DAT"));
  EXPECT_EQ(both.found.used, At("RECORDS.DAT"));
  EXPECT_EQ(both.found.holding, std::vector<std::string>{});
  ASSERT_EQ(both.found.passedOver.size(), 1u);
  EXPECT_EQ(PassedOverWords(both.found.passedOver[0]),
            At("Records.dat") + ", made by user number 12345");

  // Alone, another account's file is the file there is.
  ::unlink(At("RECORDS.DAT").c_str());
  const vb::Resolved alone = vb::ResolveName(At(""), "records.dat");
  EXPECT_EQ(alone.path, At("Records.dat"));
  EXPECT_FALSE(alone.found.WorthTelling()) << "nothing was passed over";

  // A student's own spelling, full, never hides the school's empty file from that student either.
  constexpr uid_t kStudent = 12346;
  ASSERT_EQ(::chmod(At("").c_str(), 0755), 0);
  WriteFileBytes(At("RECORDS.DAT"), "");
  ASSERT_EQ(::chown(At("Records.dat").c_str(), kStudent, 0), 0);
  ASSERT_EQ(::seteuid(kStudent), 0);
  const std::string chosen = vb::ResolvePath(At(""), "records.dat");
  ASSERT_EQ(::seteuid(0), 0);
  EXPECT_EQ(chosen, At("RECORDS.DAT"));
}

// The records file the program makes in the class folder, by whichever call: with the
// set-group-id bit on the folder it is the folder group's to write, whatever the umask, so the next
// student's record goes in too. Without it the file is its maker's, and the next student is told
// whose it is, its mode and what to do: not to open up that student's own file.
TEST_F(DataFileRulesTest, ARecordsFileMadeInAGroupFolderIsTheGroupsToWrite) {
  if (::geteuid() != 0) GTEST_SKIP() << "acting as other accounts needs root";
  constexpr uid_t kFirst = kStranger, kNext = kStranger + 1;  // the group is the next student's
  const mode_t umask = ::umask(022);
  vb::io::SetFilesEveryStudentWrites({"RECORDS.DAT"});  // as the program does
  ASSERT_EQ(::chmod(At("").c_str(), 0755), 0);
  const auto store = [this](uid_t student, const std::string& path, int n,
                            const std::string& problem = "") {
    std::vector<std::string> args = {"--as-user", std::to_string(student)};
    if (!problem.empty())
      args.insert(args.end(), {"--expect", "cannot-open", "--expect-problem", problem});
    args.insert(args.end(), {"append", path, RulesRec(n)});
    return testing_support::Station(args).ExitCode();
  };
  const std::string path = At("class/RECORDS.DAT");
  ASSERT_EQ(::mkdir(At("class").c_str(), 0), 0);
  ASSERT_EQ(::chown(At("class").c_str(), 0, kNext), 0);
  ASSERT_EQ(::chmod(At("class").c_str(), 02770), 0);
  for (const RulesCall& call : RulesCalls()) {
    if (call.what == std::string("read")) continue;
    SCOPED_TRACE(call.what);
    ::unlink(path.c_str());
    ASSERT_EQ(call.run(path), FileStatus::Ok) << LastFileProblemWords();
    struct stat made {};
    ASSERT_EQ(::stat(path.c_str(), &made), 0);
    EXPECT_EQ(made.st_mode & 07777, 0660u);
    EXPECT_EQ(made.st_gid, kNext);
  }
  EXPECT_EQ(store(kNext, path, 2), 0);
  EXPECT_EQ(FileBytes(path), RulesRec(2));

  ASSERT_EQ(::mkdir(At("plain").c_str(), 0), 0);
  ASSERT_EQ(::chmod(At("plain").c_str(), 0777), 0);
  EXPECT_EQ(store(kFirst, At("plain/RECORDS.DAT"), 1), 0);
  EXPECT_EQ(store(kNext, At("plain/RECORDS.DAT"), 2,
                  "permission denied: it belongs to user number 12345 and its mode, 0644, does not "
                  "let this account write it. It is that account's own file, not the school's, so "
                  "the program asks nobody to open it to others: ask the administrator to put the "
                  "school's own file in its place"),
            0);
  EXPECT_EQ(FileBytes(At("plain/RECORDS.DAT")), RulesRec(1));
  vb::io::SetFilesEveryStudentWrites({});
  ::umask(umask);
}

// A named pipe, a device, a socket or a folder under a data file's name is refused at once,
// whatever the call, and nothing is written anywhere.
TEST_F(DataFileRulesTest, OnlyRegularFilesAreUsed) {
  struct Case {
    const char* what;
    std::function<bool(const std::string& path)> make;
    std::string why;  // with "<path>" for where it leads
  };
  const Case cases[] = {
      {"a named pipe", [](const std::string& p) { return ::mkfifo(p.c_str(), 0666) == 0; },
       "it is a named pipe, not a file of data"},
      {"a link to /dev/null",
       [](const std::string& p) { return ::symlink("/dev/null", p.c_str()) == 0; },
       "/dev/null is a device, not a file of data"},
      {"a folder", [](const std::string& p) { return ::mkdir(p.c_str(), 0755) == 0; },
       "it is a folder, not a file of data"},
      {"a socket",
       [](const std::string& p) {
         const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         if (p.size() >= sizeof address.sun_path) return false;
         p.copy(address.sun_path, p.size());
         const bool bound = ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
         ::close(s);
         return bound;
       },
       "it is a socket, not a file of data"},
  };
  for (const Case& c : cases) {
    for (const RulesCall& call : RulesCalls()) {
      SCOPED_TRACE(std::string(c.what) + ", " + call.what);
      const std::string path = At("RECORDS.DAT");
      ::unlink(path.c_str());
      ::rmdir(path.c_str());
      ASSERT_TRUE(c.make(path));
      testing_support::PipeWatch watch(path);
      const FileStatus st = call.run(path);
      EXPECT_FALSE(watch.Finish()) << "the call blocked";
      EXPECT_EQ(st, FileStatus::Refused);
      EXPECT_EQ(LastFileProblemWords(), c.why);
      struct stat info {};
      ASSERT_EQ(::lstat(path.c_str(), &info), 0);
      EXPECT_FALSE(S_ISREG(info.st_mode)) << "nothing was put in its place";
    }
  }
}

// Finding and cutting a torn end reads the file's last bytes only: an append to a 2 GB file (its
// bytes sparse, but a read of them all would still take 2 GB) reads as little as one to a 1 KB
// file, and still cuts the torn record.
TEST_F(DataFileRulesTest, AnAppendReadsOnlyTheEndOfALargeFile) {
  constexpr off_t kTwoGigabytes = off_t{85899345} * 25;  // a whole number of records
  struct Case {
    const char* what;
    off_t before;     // bytes before the last whole record
    std::string end;  // what follows it
    off_t kept;       // how many of `end` stay
  };
  const Case cases[] = {
      {"1 KB, a torn record", 1000, "K7001", 0},
      {"2 GB, a torn record", kTwoGigabytes, "K7001", 0},
      {"2 GB, a torn record after blanks of a record's length", kTwoGigabytes,
       std::string(25, ' ') + "K7", 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = At("RECORDS.DAT");
    ::unlink(path.c_str());
    {
      const int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0644);
      ASSERT_GE(fd, 0);
      const std::string tail = RulesRec(1) + c.end;
      ASSERT_EQ(::pwrite(fd, tail.data(), tail.size(), c.before),
                static_cast<ssize_t>(tail.size()));
      ::close(fd);
    }
    const std::uint64_t readBefore = vb::BytesReadForTesting();
    ASSERT_EQ(vb::AppendRecord(path, RulesRec(2), std::chrono::milliseconds(0), IsRulesRec),
              FileStatus::Ok)
        << LastFileProblemWords();
    EXPECT_LE(vb::BytesReadForTesting() - readBefore, 64u * 1024u);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    const off_t end = c.before + 25 + c.kept;
    EXPECT_EQ(info.st_size, end + 25);
    const int fd = ::open(path.c_str(), O_RDONLY);
    std::string last(50 + static_cast<size_t>(c.kept), '\0');
    ASSERT_EQ(::pread(fd, last.data(), last.size(), c.before), static_cast<ssize_t>(last.size()));
    ::close(fd);
    EXPECT_EQ(last, RulesRec(1) + c.end.substr(0, static_cast<size_t>(c.kept)) + RulesRec(2));
  }
}

// A file beyond the bound is never read whole: reads and changes refuse it, naming its size,
// and leave it as it is; an append, which reads only its end, still goes in.
TEST_F(DataFileRulesTest, AFileTooLargeToReadIsRefused) {
  const std::string path = At("classes.dat");
  const off_t size = vb::io::kLargestDataFile + 25;
  {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
  }
  for (const RulesCall& call : RulesCalls()) {
    SCOPED_TRACE(call.what);
    struct stat before {
    }, after{};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    const FileStatus st = call.run(path);
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    if (call.what == std::string("read") || call.what == std::string("erase")) {
      EXPECT_EQ(st, FileStatus::Refused);
      EXPECT_EQ(LastFileProblemWords(), "it holds " + std::to_string(before.st_size) +
                                           " bytes, more than the " +
                                           std::to_string(vb::io::kLargestDataFile) +
                                           " bytes the program reads from a data file");
      EXPECT_EQ(after.st_size, before.st_size);
      EXPECT_GE(after.st_size, size);
    } else {
      EXPECT_EQ(st, FileStatus::Ok) << LastFileProblemWords();
    }
  }
}

// A file that ends before the bytes asked for says so, not an earlier call's reason.
TEST_F(DataFileRulesTest, AShortReadSaysTheFileBecameShorter) {
  const std::string path = At("RECORDS.DAT");
  WriteFileBytes(path, RulesRec(1));
  const int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  std::string bytes;
  errno = EINVAL;
  EXPECT_FALSE(vb::io::ReadBytes(fd, bytes, 50));
  EXPECT_EQ(vb::io::FailedReading(FileStatus::IoError), FileStatus::IoError);
  EXPECT_EQ(LastFileProblemWords(), "it became shorter while it was being read");
  ::close(fd);
}

}  // namespace

namespace {

// An owner is named by the account's name, or by number where this computer has none for it.
TEST(DataFileOwnerNames, AnAccountByNameElseByNumber) {
  EXPECT_EQ(AccountWords(0), "the account root");
  EXPECT_EQ(AccountWords(kStranger), "user number 12345");
}

}  // namespace
