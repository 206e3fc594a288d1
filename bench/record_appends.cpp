// Appending session records to a shared records file, as the stations of a class do.
//   BM_Append/<locks>: one station's appends, one after another (locks 1: fcntl locks work, with
//     the lock file beside them; 0: the folder refuses fcntl locks, the lock file alone)
//   BM_EightStations/<locks>: eight station processes appending 1,000 records each at once; the
//     time is the wall time until every record is in the file (checked: all 8,000, whole); locks
//     2: neither fcntl locks nor a lock file (a folder that refuses both)
//   BM_AppendAfterTornEnd/<KB>: one append to a file of that size (sparse, records at its end)
//     that ends in a torn record, which the append cuts: 1 KB and 300 MB cost the same, since
//     only the file's end is read (the counter: bytes read by each append)
//   BM_EightStationsBesideErasers: the same eight stations, half of them with fcntl locks and half
//     without (as mounts of one share can differ), beside two stations that erase (rewrite the
//     file) again and again, one with fcntl locks and one without; counted: the appends that gave
//     up (patience 8 s; expected 0) and the longest wait of a single append
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data_files/lock_file.h"
#include "platform/data_files/recordfile.h"

namespace {

constexpr int kLength = 25;

std::string Record(int station, int n) {
  char text[32];
  std::snprintf(text, sizeof text, "S%02d%06d", station, n);
  std::string record(text);
  record.resize(kLength, '.');
  return record;
}

void BM_Append(benchmark::State& state) {
  QTemporaryDir folder;
  const std::string path = folder.path().toStdString() + "/RECORDS.DAT";
  vb::SetLocksRefusedForTesting(state.range(0) == 0);
  int n = 0;
  for (auto _ : state) {
    if (vb::AppendRecord(path, Record(0, n++)) != vb::FileStatus::Ok)
      state.SkipWithError("an append failed");
  }
  vb::SetLocksRefusedForTesting(false);
}
BENCHMARK(BM_Append)->Arg(1)->Arg(0);

void BM_EightStations(benchmark::State& state) {
  constexpr int kStations = 8, kEach = 1000;
  for (auto _ : state) {
    QTemporaryDir folder;
    const std::string path = folder.path().toStdString() + "/RECORDS.DAT";
    std::vector<pid_t> stations;
    for (int s = 0; s < kStations; ++s) {
      const pid_t pid = ::fork();
      if (pid == 0) {
        vb::SetLocksRefusedForTesting(state.range(0) != 1);
        vb::SetLockFilesRefusedForTesting(state.range(0) == 2);
        for (int i = 0; i < kEach; ++i)
          if (vb::AppendRecord(path, Record(s, i)) != vb::FileStatus::Ok) ::_exit(1);
        ::_exit(0);
      }
      stations.push_back(pid);
    }
    bool ok = true;
    for (const pid_t pid : stations) {
      int status = 0;
      ok = ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0 && ok;
    }
    if (!ok || vb::ReadAllRecords(path, kLength).size() != kStations * kEach)
      state.SkipWithError("a record was lost");
  }
}
BENCHMARK(BM_EightStations)
    ->Arg(1)
    ->Arg(0)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

bool IsStationRecord(std::string_view bytes) {
  if (bytes.size() != kLength || bytes[0] != 'S') return false;
  for (size_t i = 1; i < 9; ++i)
    if (bytes[i] < '0' || bytes[i] > '9') return false;
  return true;
}

void BM_AppendAfterTornEnd(benchmark::State& state) {
  QTemporaryDir folder;
  const std::string path = folder.path().toStdString() + "/RECORDS.DAT";
  const off_t size = static_cast<off_t>(state.range(0)) * 1024 / kLength * kLength;
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0644);
  std::string records;
  for (int i = 0; i < 40; ++i) records += Record(1, i);
  if (fd < 0 || ::ftruncate(fd, size - static_cast<off_t>(records.size())) != 0 ||
      ::pwrite(fd, records.data(), records.size(), size - static_cast<off_t>(records.size())) !=
          static_cast<ssize_t>(records.size())) {
    state.SkipWithError("the file could not be made");
    return;
  }
  std::uint64_t read = 0;
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    struct stat info {};
    ::fstat(fd, &info);
    const std::string torn = Record(2, n).substr(0, 7);
    (void)!::pwrite(fd, torn.data(), torn.size(), info.st_size);
    const std::uint64_t before = vb::BytesReadForTesting();
    state.ResumeTiming();
    if (vb::AppendRecord(path, Record(0, n++), vb::kDefaultLockPatience, IsStationRecord) !=
        vb::FileStatus::Ok)
      state.SkipWithError("an append failed");
    read += vb::BytesReadForTesting() - before;
  }
  ::close(fd);
  state.counters["bytes_read"] =
      benchmark::Counter(static_cast<double>(read), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AppendAfterTornEnd)->Arg(1)->Arg(300 * 1024);
// An erase that keeps every whole record: a complete new file renamed over the old one.
const vb::SlotChange kRewriteAsItIs = [](std::string_view bytes, std::string& newBytes) {
  newBytes.assign(bytes.substr(0, bytes.size() / kLength * kLength));
  return true;
};

void BM_EightStationsBesideErasers(benchmark::State& state) {
  constexpr int kStations = 8, kEach = 1000, kErasers = 2;
  long gaveUp = 0;
  double longestMs = 0;
  for (auto _ : state) {
    QTemporaryDir folder;
    const std::string path = folder.path().toStdString() + "/RECORDS.DAT";
    int report[2], stop[2];
    if (::pipe(report) != 0 || ::pipe(stop) != 0) state.SkipWithError("no pipe");
    std::vector<pid_t> erasers, stations;
    for (int e = 0; e < kErasers; ++e) {
      const pid_t pid = ::fork();
      if (pid == 0) {
        ::close(stop[1]);
        ::fcntl(stop[0], F_SETFL, O_NONBLOCK);
        vb::SetLocksRefusedForTesting(e == 1);
        char c;
        while (::read(stop[0], &c, 1) != 0)
          vb::ChangeFiles({{path, kLength, kRewriteAsItIs, ""}});
        ::_exit(0);
      }
      erasers.push_back(pid);
    }
    for (int s = 0; s < kStations; ++s) {
      const pid_t pid = ::fork();
      if (pid == 0) {
        vb::SetLocksRefusedForTesting(s % 2 == 1);
        struct {
          int failed = 0;
          double longestMs = 0;
        } result;
        for (int i = 0; i < kEach; ++i) {
          const auto start = std::chrono::steady_clock::now();
          if (vb::AppendRecord(path, Record(s, i)) != vb::FileStatus::Ok) ++result.failed;
          const std::chrono::duration<double, std::milli> took =
              std::chrono::steady_clock::now() - start;
          result.longestMs = std::max(result.longestMs, took.count());
        }
        ::_exit(::write(report[1], &result, sizeof result) == sizeof result ? 0 : 1);
      }
      stations.push_back(pid);
    }
    ::close(report[1]);
    for (const pid_t pid : stations) ::waitpid(pid, nullptr, 0);
    ::close(stop[1]);
    for (const pid_t pid : erasers) ::waitpid(pid, nullptr, 0);
    ::close(stop[0]);
    struct {
      int failed = 0;
      double longestMs = 0;
    } result;
    long stored = 0;
    while (::read(report[0], &result, sizeof result) == sizeof result) {
      gaveUp += result.failed;
      stored += kEach - result.failed;
      longestMs = std::max(longestMs, result.longestMs);
    }
    ::close(report[0]);
    if (static_cast<long>(vb::ReadAllRecords(path, kLength).size()) != stored)
      state.SkipWithError("a record was lost");
  }
  state.counters["gave_up"] = static_cast<double>(gaveUp);
  state.counters["longest_wait_ms"] = longestMs;
}
BENCHMARK(BM_EightStationsBesideErasers)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
