// How much processor time a wait for the user costs: the mailbox is filled after 2 seconds of
// wall time; the counter cpu_ms is the process time spent meanwhile (it should be near zero).
#include <QApplication>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <ctime>

#include "platform/wait.h"

static void BM_MailboxWaitTwoSeconds(benchmark::State& state) {
  for (auto _ : state) {
    vb::Mailbox response("0");
    QTimer::singleShot(2000, [&response] { response = "1"; });
    const std::clock_t start = std::clock();
    vb::WaitUntil([&] { return !(response == "0"); });
    const double cpuMs = 1000.0 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    state.counters["cpu_ms"] = cpuMs;
  }
}
BENCHMARK(BM_MailboxWaitTwoSeconds)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
