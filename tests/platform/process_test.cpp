#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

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
  ASSERT_EQ(::poll(&p, 1, 5000), 1) << "the program did not run";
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
