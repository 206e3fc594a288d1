// Test main: one QApplication on the offscreen platform for the whole test program.
#include <QApplication>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "platform/fonts.h"
#include "platform/numeric_locale.h"
#include "platform/printing/print_messages.h"
#include "platform/printing/print_server.h"
#include "platform/wait.h"

namespace {

// A test's print jobs, which the program settles in the background while it runs, and what it
// would still tell of them, end with the test: the next one has a print server of its own.
class PrintsEndWithTheTest : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override {
    vb::print_server::AbandonForTesting();
    vb::DropLateNoticesForTesting();
  }
};

}  // namespace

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
  ::testing::UnitTest::GetInstance()->listeners().Append(new PrintsEndWithTheTest);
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
