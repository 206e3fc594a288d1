#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "support/hang_guard.h"
#include "support/started_program.h"

namespace {

class ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  std::string PathOf(const std::string& name) const { return dir_.path().toStdString() + "/" + name; }
  std::string MakeFile(const std::string& name, mode_t mode, const std::string& text = "#!/bin/sh\n") {
    const std::string path = PathOf(name);
    std::ofstream(path) << text;
    ::chmod(path.c_str(), mode);
    return path;
  }

  QTemporaryDir dir_;
};

TEST_F(ProcessTest, SafeExecutables) {
  MakeFile("safe", 0755);
  MakeFile("owner-only", 0700);
  MakeFile("not-executable", 0644);
  MakeFile("group-writable", 0775);
  MakeFile("world-writable", 0757);
  ASSERT_TRUE(QDir(dir_.path()).mkdir("folder"));
  ASSERT_EQ(::symlink(PathOf("safe").c_str(), PathOf("link-to-safe").c_str()), 0);
  ASSERT_EQ(::symlink(PathOf("world-writable").c_str(), PathOf("link-to-writable").c_str()), 0);
  ASSERT_EQ(::symlink(PathOf("folder").c_str(), PathOf("link-to-folder").c_str()), 0);
  ASSERT_EQ(::symlink(PathOf("gone").c_str(), PathOf("dangling").c_str()), 0);

  const struct {
    const char* name;
    bool safe;
  } cases[] = {
      {"safe", true},           {"owner-only", true},        {"link-to-safe", true},
      {"not-executable", false}, {"group-writable", false},  {"world-writable", false},
      {"folder", false},        {"link-to-writable", false}, {"link-to-folder", false},
      {"dangling", false},      {"missing", false},
  };
  for (const auto& c : cases) EXPECT_EQ(vb::IsSafeExecutable(PathOf(c.name)), c.safe) << c.name;
  EXPECT_FALSE(vb::IsSafeExecutable(""));
}

// Who owns a file or link of a scene below.
enum class Owner { Me, Other, Root };

// A folder holding what stands at a launcher's path. Each program, when it runs, writes its own
// name into the folder's pipe. Files are given to their owners with chown, which takes root; as
// another user every file stays the tester's own, and a scene made only of other users' files is
// checked as if someone else ran the program.
class LauncherScene {
 public:
  explicit LauncherScene(const std::string& dir) : dir_(dir), pipe_(dir + "/ran") {
    EXPECT_EQ(::mkfifo(pipe_.c_str(), 0600), 0);
    reader_ = ::open(pipe_.c_str(), O_RDONLY | O_NONBLOCK);
    EXPECT_GE(reader_, 0);
  }
  ~LauncherScene() { ::close(reader_); }

  std::string PathOf(const std::string& name) const { return dir_ + "/" + name; }
  std::string Launcher() const { return PathOf("ZorvaneMenu.exe"); }

  void Program(const std::string& name, mode_t mode, Owner owner) {
    std::ofstream(PathOf(name)) << "#!/bin/sh\necho " << name << " > '" << pipe_ << "'\n";
    ASSERT_EQ(::chmod(PathOf(name).c_str(), mode), 0);
    Give(name, owner);
  }
  void Link(const std::string& name, const std::string& target, Owner owner) {
    ASSERT_EQ(::symlink(target.c_str(), PathOf(name).c_str()), 0);
    Give(name, owner);
  }
  void Folder(const std::string& name, Owner owner) {
    ASSERT_EQ(::mkdir(PathOf(name).c_str(), 0755), 0);
    Give(name, owner);
  }

  // The user the check is told runs the program; nothing when this scene cannot be made here.
  std::optional<uid_t> User() const {
    if (AsRoot()) return kMe;
    if (owners_.count(Owner::Root) || (owners_.count(Owner::Me) && owners_.count(Owner::Other)))
      return std::nullopt;
    return owners_.count(Owner::Other) ? ::geteuid() + 1 : ::geteuid();
  }

  // The name the started program wrote, or "" when none ran (within the hang guard).
  std::string Ran() const { return testing_support::LineFromStartedProgram(reader_); }

 private:
  static constexpr uid_t kMe = 4242;  // as root: the user running the program is not root
  static constexpr uid_t kOther = 65534;
  static bool AsRoot() { return ::geteuid() == 0; }

  void Give(const std::string& name, Owner owner) {
    owners_.insert(owner);
    if (!AsRoot()) return;
    const uid_t uid = owner == Owner::Me ? kMe : owner == Owner::Other ? kOther : 0;
    ASSERT_EQ(::lchown(PathOf(name).c_str(), uid, static_cast<gid_t>(-1)), 0);
  }

  std::string dir_, pipe_;
  int reader_ = -1;
  std::set<Owner> owners_;
};

// The series launcher sits in a folder that every student can write to. It is started only when
// the file and every link on the way to it belong to root or to the user running the program and
// nobody else may write the file; and what is started is the very file that was checked.
TEST_F(ProcessTest, StartsOnlyAProgramNobodyElseCouldHavePutThere) {
  using O = Owner;
  const struct {
    const char* what;
    std::function<void(LauncherScene&)> make;
    std::function<void(LauncherScene&)> afterCheck;  // between the check and the start
    const char* ran;   // the program that writes its name; nullptr: refused
    const char* why;   // for a refused one: the fault and the file or link at fault
  } rows[] = {
      {"own file 0755", [](LauncherScene& s) { s.Program("ZorvaneMenu.exe", 0755, O::Me); }, {},
       "ZorvaneMenu.exe", ""},
      {"own file 0700", [](LauncherScene& s) { s.Program("ZorvaneMenu.exe", 0700, O::Me); }, {},
       "ZorvaneMenu.exe", ""},
      {"root's file 0755", [](LauncherScene& s) { s.Program("ZorvaneMenu.exe", 0755, O::Root); },
       {}, "ZorvaneMenu.exe", ""},
      {"own links to an own file",
       [](LauncherScene& s) {
         s.Program("real", 0755, O::Me);
         s.Link("hop", s.PathOf("real"), O::Me);
         s.Link("ZorvaneMenu.exe", "hop", O::Me);
       },
       {}, "real", ""},
      {"another user's file 0755",
       [](LauncherScene& s) { s.Program("ZorvaneMenu.exe", 0755, O::Other); }, {}, nullptr,
       "/ZorvaneMenu.exe belongs to user "},
      {"group-writable", [](LauncherScene& s) { s.Program("ZorvaneMenu.exe", 0775, O::Me); }, {},
       nullptr, "/ZorvaneMenu.exe may be written by its group or by others"},
      {"world-writable", [](LauncherScene& s) { s.Program("ZorvaneMenu.exe", 0757, O::Me); }, {},
       nullptr, "/ZorvaneMenu.exe may be written by its group or by others"},
      {"not executable", [](LauncherScene& s) { s.Program("ZorvaneMenu.exe", 0644, O::Me); }, {},
       nullptr, "/ZorvaneMenu.exe is not executable"},
      {"another user's link to a good file",
       [](LauncherScene& s) {
         s.Program("real", 0755, O::Me);
         s.Link("ZorvaneMenu.exe", s.PathOf("real"), O::Other);
       },
       {}, nullptr, "/ZorvaneMenu.exe is a link owned by user "},
      {"a good link to another user's file",
       [](LauncherScene& s) {
         s.Program("real", 0755, O::Other);
         s.Link("ZorvaneMenu.exe", "real", O::Me);
       },
       {}, nullptr, "/real belongs to user "},
      {"another user's link in the middle of good ones",
       [](LauncherScene& s) {
         s.Program("real", 0755, O::Me);
         s.Link("hop", "real", O::Other);
         s.Link("ZorvaneMenu.exe", "hop", O::Me);
       },
       {}, nullptr, "/hop is a link owned by user "},
      {"a folder in its place", [](LauncherScene& s) { s.Folder("ZorvaneMenu.exe", O::Me); }, {},
       nullptr, "/ZorvaneMenu.exe is not a regular file"},
      {"a dangling link", [](LauncherScene& s) { s.Link("ZorvaneMenu.exe", "gone", O::Me); }, {},
       nullptr, "/gone cannot be opened (no such file or directory)"},
      {"a file swapped after the check",
       [](LauncherScene& s) {
         s.Program("ZorvaneMenu.exe", 0755, O::Me);
         s.Program("planted", 0755, O::Me);
       },
       [](LauncherScene& s) {
         ASSERT_EQ(::rename(s.PathOf("planted").c_str(), s.Launcher().c_str()), 0);
       },
       "ZorvaneMenu.exe", ""},
  };
  std::string notMade;
  int row = 0;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    const std::string dir = PathOf("scene" + std::to_string(++row));
    ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
    LauncherScene scene(dir);
    r.make(scene);
    const std::optional<uid_t> user = scene.User();
    if (!user) {
      notMade += std::string(notMade.empty() ? "" : ", ") + r.what;
      continue;
    }

    const vb::ProgramFile program = vb::ProgramFile::Open(scene.Launcher(), *user);
    if (r.afterCheck) r.afterCheck(scene);
    const bool started = vb::StartDetached(program);
    if (r.ran) {
      EXPECT_TRUE(program.Safe()) << program.Why();
      EXPECT_TRUE(started);
      EXPECT_EQ(scene.Ran(), r.ran);
    } else {
      EXPECT_FALSE(started);
      EXPECT_FALSE(program.Safe());
      EXPECT_NE(program.Why().find(dir + r.why), std::string::npos) << program.Why();
    }
  }
  if (!notMade.empty())
    std::fprintf(stderr, "not made without root (files cannot be given away): %s\n",
                 notMade.c_str());
}

TEST_F(ProcessTest, StartsWithoutShellInItsOwnFolder) {
  // Blanks and shell characters in the path would split or run commands if a shell saw it.
  const QString sub = QStringLiteral("a folder; touch pwned");
  ASSERT_TRUE(QDir(dir_.path()).mkdir(sub));
  const std::string fifo = PathOf("answer");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string program =
      MakeFile(sub.toStdString() + "/launch $(x) & me", 0755, "#!/bin/sh\npwd > '" + fifo + "'\n");

  const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(vb::StartDetached(program));
  pollfd p{fd, POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, testing_support::kHangGuardMs), 1) << "the program did not run";
  char buf[4096] = {};
  const ssize_t n = ::read(fd, buf, sizeof buf - 1);
  ::close(fd);
  ASSERT_GT(n, 0);
  EXPECT_EQ(std::string(buf, static_cast<size_t>(n)),
            QDir(dir_.path()).canonicalPath().toStdString() + "/" + sub.toStdString() + "\n");
  EXPECT_FALSE(QFile::exists(QDir::current().filePath("pwned")));
  EXPECT_FALSE(QFile::exists(dir_.filePath("pwned")));
}

TEST_F(ProcessTest, MissingProgramIsReported) {
  EXPECT_FALSE(vb::StartDetached(PathOf("no-such-program")));
  EXPECT_FALSE(vb::StartDetached(""));
}

}  // namespace
