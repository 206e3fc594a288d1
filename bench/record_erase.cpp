// Erasing one student's records from a large records file, against reading it once.
//   BM_ReadRecordsFile/<records>/<damaged>: one read of every slot (the display's read)
//   BM_EraseQuestion/<records>/<damaged>: what the question before an erase counts
//   BM_EraseStudent/<records>/<damaged>: the erase itself (read, new file, rename)
// Records of 99 students; a damaged file has, among every ten records, a record of two letters
// followed by a slot beginning with a digit, a torn record and a torn letter. The counter
// peak_rss_MB is the process's peak memory so far: run one benchmark alone to read its own
// (--benchmark_filter='BM_EraseStudent/records:1000000/damaged:1$').
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engine/site.h"
#include "platform/data_files/recordfile.h"
#include "records/erase_records.h"
#include "records/records_file.h"

namespace {

long long gFileSize = 0;

std::string OriginalPath() { return RecordsPath() + ".orig"; }

// Written straight to the file, so that making it costs the process no memory of its size.
void MakeRecordsFile(long count, bool damaged) {
  std::mt19937 random(56);
  auto pick = [&random](int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(random);
  };
  std::ofstream out(OriginalPath(), std::ios::binary | std::ios::trunc);
  for (long i = 0; i < count; ++i) {
    char record[32];
    const bool twoLetters = damaged && i % 10 == 3;
    std::snprintf(record, sizeof record, "%s99%02d%02d%02d%02d%02d%02d%03d%03d%03d",
                  twoLetters ? "ZZ" : "K7", pick(1, 99), pick(1, 12), pick(1, 28), 24,
                  pick(98, 99), pick(0, 27), pick(0, 40), pick(0, 40), pick(1, 60));
    out << record;
    if (twoLetters) out << "0099031111111111111111111";
    if (damaged && i % 10 == 6) out << std::string(record).substr(0, 11);
    if (damaged && i % 10 == 8) out << "K";
  }
  gFileSize = out.tellp();
}

// On disk before the timing goes on, so that the erase's own flush does not write it too.
void WriteRecordsFile() {
  std::filesystem::copy_file(OriginalPath(), RecordsPath(),
                             std::filesystem::copy_options::overwrite_existing);
  const int fd = ::open(RecordsPath().c_str(), O_RDONLY);
  ::fsync(fd);
  ::close(fd);
}

void Prepare(const benchmark::State& state) {
  MakeRecordsFile(state.range(0), state.range(1) != 0);
  WriteRecordsFile();
}

// peak_rss_MB: the process's peak memory so far; file_MB: the file's size.
void Finish(benchmark::State& state) {
  struct rusage usage {};
  ::getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  state.counters["file_MB"] = static_cast<double>(gFileSize) / (1024.0 * 1024.0);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * gFileSize);
}

void BM_ReadRecordsFile(benchmark::State& state) {
  Prepare(state);
  for (auto _ : state) {
    long records = 0;
    vb::ReadRecordSlots(RecordsPath(), RecordsFileFormat(), [&records](const vb::RecordSlot& s) {
      records += s.kind == vb::RecordSlot::Kind::Record;
    });
    benchmark::DoNotOptimize(records);
  }
  Finish(state);
}

void BM_EraseQuestion(benchmark::State& state) {
  Prepare(state);
  for (auto _ : state) benchmark::DoNotOptimize(RecordsErasedWith(1));
  Finish(state);
}

void BM_EraseStudent(benchmark::State& state) {
  Prepare(state);
  for (auto _ : state) {
    if (!DeleteStudentRecords(1, 1)) state.SkipWithError("the erase failed");
    state.PauseTiming();
    WriteRecordsFile();
    state.ResumeTiming();
  }
  Finish(state);
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"records", "damaged"});
  for (const long records : {100000L, 1000000L})
    for (const long damaged : {0L, 1L}) b->Args({records, damaged});
  b->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_ReadRecordsFile)->Apply(Sizes);
BENCHMARK(BM_EraseQuestion)->Apply(Sizes);
BENCHMARK(BM_EraseStudent)->Apply(Sizes);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  if (!dir.isValid()) return 1;
  gDataPath = dir.path().toStdString() + "/";
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
