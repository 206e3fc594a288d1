// How long a print server that does not answer holds the window, with the program's own patience:
// when the default printer is looked for, and when a finished document is sent (the server falls
// silent in between). Each should stay well under 15 seconds. Runs a print server of its own
// (cupsd) and says so when none is installed.
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "platform/printing/printer.h"
#include "support/print_server.h"

namespace {

void PrintTwoPages(vb::Printer& printer) {
  printer.Print("STUDENT RECORDS: All Students");
  printer.Print("\f");
  printer.Print("Page 2");
}

void BM_SilentServer(benchmark::State& state) {
  const bool silentWhenLookedFor = state.range(0) == 0;
  if (!testing_support::PrintServer::Installed()) {
    state.SkipWithError("no print server installed (scripts/install-deps)");
    return;
  }
  for (auto _ : state) {
    QTemporaryDir folder;
    testing_support::PrintServer server;
    if (!server.Problem().empty()) {
      state.SkipWithError(server.Problem().c_str());
      return;
    }
    QElapsedTimer clock;
    if (silentWhenLookedFor) {
      server.Suspend();
      clock.start();
    }
    vb::Printer printer(folder.path().toStdString(), "report");
    PrintTwoPages(printer);
    if (!silentWhenLookedFor) {
      server.Suspend();
      clock.start();
    }
    printer.EndDoc();
    state.counters["window_held_s"] = clock.elapsed() / 1000.0;
    state.counters["to_pdf"] = printer.PrintsToPdf();
  }
}
BENCHMARK(BM_SilentServer)
    ->ArgName("silent_when_sent")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
