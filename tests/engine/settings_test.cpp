#include "engine/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/hang_guard.h"

namespace {

InstallSettings ReadText(const std::string& text) {
  QTemporaryDir dir;
  const std::string path = dir.path().toStdString() + "/lumareth.ini";
  std::ofstream(path) << text;
  return ReadInstallSettings(path);
}

}  // namespace

TEST(InstallSettings, ReadsEveryValue) {
  const InstallSettings s = ReadText(
      "[Site]\nMode=3\n[Support]\nWebAddress=https://example.org/help\n"
      "Telephone=\"555-0100, ext. 2; the office\"  ; a comment\n[Network]\nScrambleOffset=7\n");
  EXPECT_EQ(s.siteMode, 3);
  EXPECT_EQ(s.supportWeb, "https://example.org/help");
  EXPECT_EQ(s.supportPhone, "555-0100, ext. 2; the office");
  EXPECT_EQ(s.scrambleOffset, 7);
}

TEST(InstallSettings, MissingOrInvalidValuesFallBackToDefaults) {
  for (const char* text : {"", "[Site]\nMode=4\n", "[Site]\nMode=two\n", "[Site]\nMode=0\n"}) {
    const InstallSettings s = ReadText(text);
    EXPECT_EQ(s.siteMode, 1) << text;
    EXPECT_EQ(s.supportWeb, "");
    EXPECT_EQ(s.supportPhone, "");
    EXPECT_EQ(s.scrambleOffset, 10);
  }
}

// A missing setting file is named, so that a school that left it out learns why no records are
// kept; a file that is there and sets nothing is not.
TEST(InstallSettings, AMissingSettingFileIsNamed) {
  QTemporaryDir dir;
  const std::string path = dir.path().toStdString() + "/lumareth.ini";
  ::testing::internal::CaptureStderr();
  const InstallSettings missing = ReadInstallSettings(path);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Lumareth: " + path +
                ": there is no setting file, so every setting keeps its default (Mode=1: no "
                "student records are kept)\n");
  EXPECT_EQ(missing.siteMode, 1);
  EXPECT_EQ(missing.scrambleOffset, 10);

  std::ofstream(path) << "";
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(ReadInstallSettings(path).siteMode, 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// Every password character (A-Z, 0-9) is stored raised by the offset in one byte, so the offset
// runs from 0 to 165 ("Z" is 90). Any other value is named on stderr, with the value used instead.
TEST(InstallSettings, AnOffsetThatCannotBeUsedIsNamedInOneLine) {
  const struct {
    const char* line;  // nullptr: no such key
    int used;
    bool named;
  } rows[] = {
      {nullptr, 10, false},
      {"ScrambleOffset=0", 0, false},
      {"ScrambleOffset=7", 7, false},
      {"ScrambleOffset= 165 ", 165, false},
      {"ScrambleOffset=166", 10, true},
      {"ScrambleOffset=200", 10, true},
      {"ScrambleOffset=255", 10, true},
      {"ScrambleOffset=-5", 10, true},
      {"ScrambleOffset=abc", 10, true},
      {"ScrambleOffset=7.5", 10, true},
      {"ScrambleOffset=", 10, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.line ? r.line : "no key");
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/lumareth.ini";
    std::ofstream(path) << "[Network]\n" << (r.line ? r.line : "") << "\n";
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ReadInstallSettings(path).scrambleOffset, r.used);
    const std::string said = ::testing::internal::GetCapturedStderr();
    if (!r.named) {
      EXPECT_EQ(said, "");
      continue;
    }
    const std::string given = std::string(r.line).substr(std::string(r.line).find('=') + 1);
    const std::string value = QString::fromStdString(given).trimmed().toStdString();
    EXPECT_EQ(said, "Lumareth: " + path + ": [Network] ScrambleOffset=" + value +
                        " is not a whole number from 0 to 165; the program uses 10 instead\n");
  }
}

// A Mode the program cannot use, and a key it does not read (a misspelt key or section, which
// would otherwise leave its setting at the default), are named on stderr as a bad offset is;
// mode 1 is used in their place.
TEST(InstallSettings, AModeOrAKeyThatCannotBeUsedIsNamed) {
  const std::string settings =
      " is not a setting of the program and is left out (its settings are [Site] Mode, "
      "[Support] WebAddress, [Support] Telephone and [Network] ScrambleOffset)";
  const struct {
    const char* text;
    int mode;
    std::vector<std::string> lines;  // after "Lumareth: <path>: "
  } rows[] = {
      {"[Site]\nMode=2\n", 2, {}},
      {"[Site]\nMode=7\n", 1, {"[Site] Mode=7 is not 1, 2 or 3; the program uses 1 instead"}},
      {"[Site]\nMode=abc\n", 1, {"[Site] Mode=abc is not 1, 2 or 3; the program uses 1 instead"}},
      {"[Site]\nMode=\n", 1, {"[Site] Mode= is not 1, 2 or 3; the program uses 1 instead"}},
      {"[Site]\nMood=2\n", 1, {"[Site] Mood=2" + settings}},
      {"[Sight]\nMode=2\n", 1, {"[Sight] Mode=2" + settings}},
      {"[site]\nmode=2\n", 1, {"[site] mode=2" + settings}},
      {"Mode=2\n[Network]\nScrambleOfset=20\n", 1,
       {"Mode=2" + settings, "[Network] ScrambleOfset=20" + settings}},
      {"[Site]\nMode=9\nColour=red\n", 1,
       {"[Site] Mode=9 is not 1, 2 or 3; the program uses 1 instead",
        "[Site] Colour=red" + settings}},
      // Named as the file spells them.
      {"[General]\nMode=2\n", 1, {"[General] Mode=2" + settings}},
      {"[Site/Sub]\nMode=2\n", 1, {"[Site/Sub] Mode=2" + settings}},
      {"[Site]\nMo%20de=2\n", 1, {"[Site] Mo%20de=2" + settings}},
      {"[Site]\nMo%64e=2\n", 1, {"[Site] Mo%64e=2" + settings}},
      // A key given twice: the last counts, the first is named.
      {"[Site]\nMode=2\nMode=3\n", 3,
       {"[Site] Mode=2 is given again further down and is left out"}},
      {"[Site]\nMode=3\n[Network]\nScrambleOffset=7\n[Site]\nMode=2\n", 2,
       {"[Site] Mode=3 is given again further down and is left out"}},
      {"; a comment\r\n[Site]\r\nMode = \"2\"\r\n", 2, {}},
      {"[Site]\nMode=3            ; 3 network classes\n", 3, {}},
      // As schools write the file: a comment after a section, the mark some editors begin with.
      {"[Site] ; set by the school\nMode=3\n", 3, {}},
      {"\xEF\xBB\xBF[Site]\t# set by the school\r\nMode=2\r\n", 2, {}},
      {"[Support] ; see [Site]\nTelephone=555-0100\n[Site]\nMode=2\n", 2, {}},
      // A line that is not key=value is named, with what its setting is in the end.
      {"[Site]\nMode 3\n", 1,
       {"the line \"Mode 3\" in [Site] is not a section, a comment or key=value and is left out; "
        "the program uses [Site] Mode=1 instead"}},
      {"[Site]\nMode: 3\nMode=2\n", 2,
       {"the line \"Mode: 3\" in [Site] is not a section, a comment or key=value and is left "
        "out; the program uses [Site] Mode=2 instead"}},
      {"[Site\nMode=3\n", 1,
       {"the line \"[Site\" is not a section, a comment or key=value and is left out",
        "Mode=3" + settings}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.text);
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/lumareth.ini";
    std::ofstream(path) << r.text;
    ::testing::internal::CaptureStderr();
    const InstallSettings s = ReadInstallSettings(path);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(s.siteMode, r.mode);
    std::string expected;
    for (const std::string& line : r.lines) expected += "Lumareth: " + path + ": " + line + "\n";
    EXPECT_EQ(said, expected);
  }
}

// A named pipe in the setting file's place is told on stderr and passed over at once: the start
// never waits on it.
TEST(InstallSettings, ANamedPipeInTheSettingFilesPlaceIsPassedOver) {
  QTemporaryDir dir;
  const std::string path = dir.path().toStdString() + "/lumareth.ini";
  ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0);
  std::atomic<bool> done{false}, hung{false};
  std::thread guard([&] {
    const auto until = std::chrono::steady_clock::now() + testing_support::kHangGuard;
    while (!done && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    while (!done) {  // give a blocked reader its writer, so that the test fails instead of hanging
      hung = true;
      const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  ::testing::internal::CaptureStderr();
  const InstallSettings s = ReadInstallSettings(path);
  const std::string said = ::testing::internal::GetCapturedStderr();
  done = true;
  guard.join();
  EXPECT_FALSE(hung) << "the setting file was waited on";
  EXPECT_EQ(s.siteMode, 1);
  EXPECT_EQ(said, "Lumareth: " + path +
                      ": the settings are not read, and each keeps its default: it is a named "
                      "pipe, not a file of data\n");
}
