#include "engine/settings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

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
      "Telephone=555-0100, ext. 2\n[Network]\nScrambleOffset=7\n");
  EXPECT_EQ(s.siteMode, 3);
  EXPECT_EQ(s.supportWeb, "https://example.org/help");
  EXPECT_EQ(s.supportPhone, "555-0100, ext. 2");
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
  EXPECT_EQ(ReadInstallSettings("/nonexistent/lumareth.ini").siteMode, 1);
}
