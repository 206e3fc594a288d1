// A change of a shared data file keeps its mode, group and owner, or is refused where the new file
// would lock out those who could use the old one.

#include <grp.h>
#include <linux/capability.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "platform/recordfile.h"

namespace {

using vb::FileStatus;

constexpr int kOwnerLen = 25;

std::string OwnerRec(char tag, int n) {
  std::string r = tag + std::to_string(1000000 + n).substr(1);
  r.resize(kOwnerLen, '.');
  return r;
}

std::string OwnerRead(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void OwnerWrite(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

const std::string kOwnerBefore = OwnerRec('A', 1) + OwnerRec('B', 2) + OwnerRec('A', 3);
const std::string kOwnerAfter = OwnerRec('A', 1) + OwnerRec('A', 3);

// Erases the B records of RECORDS.DAT in `folder`, as an erase of one student does.
FileStatus OwnerErase(const std::string& folder) {
  return vb::RewriteRecords(
      folder + "/RECORDS.DAT", kOwnerLen, [](const vb::RecordSlot& s) { return s.bytes[0] != 'B'; },
      folder + "/RECORDS.TMP");
}

class FileOwnerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  std::string Folder() const { return dir_.path().toStdString(); }
  std::string Data() const { return Folder() + "/RECORDS.DAT"; }
  QStringList Names() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden); }

  QTemporaryDir dir_;
};

TEST_F(FileOwnerTest, TheModeIsKept) {
  for (const mode_t mode : {0664, 0640, 0600, 0606}) {
    SCOPED_TRACE(mode);
    OwnerWrite(Data(), kOwnerBefore);
    ASSERT_EQ(::chmod(Data().c_str(), mode), 0);
    struct stat was {}, now {};
    ASSERT_EQ(::stat(Data().c_str(), &was), 0);
    EXPECT_EQ(OwnerErase(Folder()), FileStatus::Ok);
    ASSERT_EQ(::stat(Data().c_str(), &now), 0);
    EXPECT_EQ(OwnerRead(Data()), kOwnerAfter);
    EXPECT_EQ(now.st_mode & 07777, mode);
    EXPECT_EQ(now.st_gid, was.st_gid);
    EXPECT_EQ(now.st_uid, was.st_uid);
  }
}

// Numbers of a group and users that this computer has no name for, so the test adds nothing to it.
gid_t UnusedGroup(gid_t from) {
  while (::getgrgid(from) != nullptr) ++from;
  return from;
}
uid_t UnusedUser(uid_t from) {
  while (::getpwuid(from) != nullptr) ++from;
  return from;
}

// Who writes: the user, the group and the further groups it runs with, and whether it may give
// files away (the superuser of a container often may not).
struct OwnerWriter {
  uid_t uid;
  gid_t gid;
  std::vector<gid_t> groups;
  bool mayChown = true;
};

// What the writer's erase gave: its status and reason, or `ran` false when the child could not
// become the writer (the system did not let it).
struct OwnerOutcome {
  bool ran = false;
  FileStatus status = FileStatus::Ok;
  std::string why;
};

bool OwnerDropChown() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2] = {};
  if (::syscall(SYS_capget, &header, data) != 0) return false;
  data[0].effective &= ~(1u << CAP_CHOWN);
  data[0].permitted &= ~(1u << CAP_CHOWN);
  return ::syscall(SYS_capset, &header, data) == 0;
}

// Runs the erase of `folder` in a child process that is `writer`.
OwnerOutcome OwnerEraseAs(const OwnerWriter& writer, const std::string& folder) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeFds[0]);
    const bool became = ::setgroups(writer.groups.size(), writer.groups.data()) == 0 &&
                        ::setgid(writer.gid) == 0 && ::setuid(writer.uid) == 0 &&
                        (writer.mayChown || OwnerDropChown());
    std::string report = "x";
    if (became) {
      const FileStatus st = OwnerErase(folder);
      report = std::to_string(static_cast<int>(st)) + "\n" + vb::LastFileProblem();
    }
    const bool sent = ::write(pipeFds[1], report.data(), report.size()) ==
                      static_cast<ssize_t>(report.size());
    ::_exit(sent ? 0 : 1);
  }
  ::close(pipeFds[1]);
  std::string report;
  char buffer[512];
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
    report.append(buffer, static_cast<size_t>(n));
  ::close(pipeFds[0]);
  ::waitpid(pid, nullptr, 0);
  OwnerOutcome outcome;
  const auto newline = report.find('\n');
  if (newline == std::string::npos) return outcome;
  outcome.ran = true;
  outcome.status = static_cast<FileStatus>(std::stoi(report.substr(0, newline)));
  outcome.why = report.substr(newline + 1);
  return outcome;
}

// A file of group G erased by users of other groups, run as those users in child processes.
TEST_F(FileOwnerTest, TheGroupAndOwnerAreKeptOrTheChangeIsRefused) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "making files of another group and running a writer as another user needs "
                    "the superuser";
  const gid_t shared = UnusedGroup(54321);
  const gid_t own = UnusedGroup(shared + 1);
  const uid_t writer = UnusedUser(54321);
  const uid_t stranger = UnusedUser(writer + 1);  // an owner this computer does not know
  const struct passwd* nobody = ::getpwnam("nobody");
  const std::string group = std::to_string(shared);

  struct Case {
    const char* what;
    uid_t fileOwner;
    mode_t mode;
    OwnerWriter by;
    bool changed;
    uid_t ownerAfter;
    gid_t groupAfter;
    std::string why;
  };
  std::vector<Case> cases = {
      {"a member of the file's group, whose own group is another", 0, 0664,
       {writer, own, {shared}}, true, writer, shared, ""},
      {"the same with the file closed to others", 0, 0660, {writer, own, {shared}}, true, writer,
       shared, ""},
      {"an owner this computer does not know", stranger, 0664, {writer, own, {shared}}, true, writer,
       shared, ""},
      {"not a member, but others may do as much as the group", 0, 0666, {writer, own, {}}, true,
       writer, own, ""},
      {"not a member, and the group may do more than others", 0, 0660, {0, 0, {}, false}, false, 0,
       shared,
       "the changed file could not keep its group, " + group + ", whose members would then be "
       "refused it"},
      // Giving the owner or group, and writing, clears the set-group-id bit: the mode comes last.
      {"the superuser keeps owner, group and every bit", stranger, 02774, {0, 0, {}}, true,
       stranger, shared, ""},
      {"a member keeps the set-group-id bit", 0, 02774, {writer, own, {shared}}, true, writer,
       shared, ""},
  };
  if (nobody != nullptr)
    cases.push_back({"an owner who would be left only what others may do", nobody->pw_uid, 0664,
                     {writer, own, {shared}}, false, nobody->pw_uid, shared,
                     "the changed file could not keep its owner, nobody, who would then be "
                     "refused it"});

  ASSERT_EQ(::chmod(dir_.path().toUtf8().constData(), 0777), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::unlink(Data().c_str());
    OwnerWrite(Data(), kOwnerBefore);
    ASSERT_EQ(::chown(Data().c_str(), c.fileOwner, shared), 0);
    ASSERT_EQ(::chmod(Data().c_str(), c.mode), 0);

    const OwnerOutcome outcome = OwnerEraseAs(c.by, Folder());
    if (!outcome.ran) GTEST_SKIP() << "this system does not let a child become another user";
    EXPECT_EQ(outcome.status, c.changed ? FileStatus::Ok : FileStatus::CannotOpen);
    EXPECT_EQ(outcome.why, c.why);
    struct stat now {};
    ASSERT_EQ(::stat(Data().c_str(), &now), 0);
    EXPECT_EQ(OwnerRead(Data()), c.changed ? kOwnerAfter : kOwnerBefore);
    EXPECT_EQ(now.st_uid, c.ownerAfter);
    EXPECT_EQ(now.st_gid, c.groupAfter);
    EXPECT_EQ(now.st_mode & 07777, c.mode);
    EXPECT_EQ(Names(), QStringList{"RECORDS.DAT"}) << "no scratch file is left";
  }
}

}  // namespace
