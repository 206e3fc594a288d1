// Test main: one QApplication on the offscreen platform for the whole test program.
#include <QApplication>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "platform/fonts.h"
#include "platform/numeric_locale.h"
#include "platform/wait.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // No test reaches the machine's own print service: the print server named is one that is not
  // there, and no printer is named, unless a test starts a print server of its own.
  setenv("CUPS_SERVER", "/nonexistent/lumareth-tests/cups.sock", 1);
  unsetenv("LPDEST");
  unsetenv("PRINTER");
  ::testing::InitGoogleTest(&argc, argv);
  // Death tests fork; threadsafe style re-runs the binary, which suits a Qt application.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  QApplication app(argc, argv);
  vb::KeepNumbersInCLocale();
  QApplication::setApplicationName("Lumareth");
  vb::InstallFontSubstitutions();
  // A stop in a test prints its message instead of waiting on a message box nobody answers.
  vb::SetStopReporter([](const std::string& message) {
    std::fprintf(stderr, "STOP: %s\n", message.c_str());
  });
  return RUN_ALL_TESTS();
}
