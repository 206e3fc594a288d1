// Displaying a large shared records file: 20,000, 100,000 and 1,000,000 session records of 99
// students.
//   BM_DisplayAllStudents/<records>/<sort field>: the whole display (read, name look-up, keys,
//     sort, list)
//   BM_DisplayDamaged/<records>: the same for a file of which about a tenth is damaged: among every
//     ten records a record of two letters followed by a slot beginning with a digit, a torn record
//     and a torn letter
//   BM_EraseWithQuestionDamaged/<records>: the question before erasing one student's records and
//     the erase, of the damaged file (laid anew, untimed, before each): to be no dearer than 1.5
//     of BM_DisplayDamaged of the same file
//   BM_ReadRecords/<records>/<damaged>: the reading of the records file alone (its pieces, as the
//     display gets them), of the clean or the damaged file: bytes_per_second (1e9 over it, the
//     nanoseconds a byte takes)
//   BM_Sort*: the sort of 20,000 keys by name, against the exchange loop the lists were always
//     ordered by (same order, checked once before timing)
//   BM_Names*: the record names, from one roster read against a roster read per record
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/site.h"
#include "records/erase_records.h"
#include "platform/vb.h"
#include "records/frmDisplay.h"
#include "records/lesson_titles.h"
#include "records/record_lines.h"
#include "records/records_display.h"
#include "records/records_file.h"
#include "records/roster_fields.h"
#include "records/sort_strings.h"
#include "records/student_names.h"

namespace {

constexpr int kRecords = 20000;

std::vector<std::string> gFileRecords;  // of the folder of kRecords records
std::map<int, std::string> gFolders;    // by the number of records
std::map<int, std::string> gDamagedFolders;

void WriteDataFolder(const std::string& folder, int count, bool damaged = false) {
  std::mt19937 random(2013);
  auto pick = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  std::ofstream roster(folder + "STUDENTS.DAT", std::ios::binary);
  for (int n = 1; n <= kMaxStudentNumber; ++n)
    roster << FormatStudentRecord("Student " + std::to_string(pick(1, 60)), n);
  std::ofstream records(folder + "RECORDS.DAT", std::ios::binary);
  for (int i = 0; i < count; ++i) {
    const int attempted = pick(0, 40);
    const bool test = pick(0, 9) == 0;
    char record[32];
    std::snprintf(record, sizeof record, "K799%02d%02d%02d%02d%02d%02d%03d%03d%03d", pick(1, 99),
                  pick(1, 12), pick(1, 28), pick(10, 14), test ? 98 : 99, test ? 0 : pick(1, 27),
                  attempted, pick(0, attempted), pick(1, 60));
    if (damaged && i % 10 == 3) record[1] = 'Z';
    records << record;
    if (damaged && i % 10 == 3) records << "0099031111111111111111111";
    if (damaged && i % 10 == 6) records << std::string(record).substr(0, 11);
    if (damaged && i % 10 == 8) records << "K";
    if (count == kRecords && !damaged) gFileRecords.emplace_back(record);
  }
}

void ExchangeSort(std::vector<std::string>& keys, std::vector<std::string>& other, int last) {
  for (int i = 0; i < last - 1; ++i) {
    for (int j = i + 1; j < last; ++j) {
      const auto a = static_cast<size_t>(i), b = static_cast<size_t>(j);
      if (keys[a] > keys[b]) {
        std::swap(keys[a], keys[b]);
        std::swap(other[a], other[b]);
      }
    }
  }
}

// The name-sort keys and lines of every record, in file order.
void NameKeys(std::vector<std::string>& keys, std::vector<std::string>& lines) {
  gDataPath = gFolders[kRecords];
  CollectStudentRecords(-1);
  lines = gRecordLines.NamedRecords();
  keys.clear();
  for (const std::string& named : lines) keys.push_back(RecordSortKey(named, 1));
}

void BM_DisplayAllStudents(benchmark::State& state) {
  const auto records = static_cast<int>(state.range(0));
  gDataPath = gFolders[records];
  gSortBy = static_cast<int>(state.range(1));
  gSortDirection = 1;
  for (auto _ : state) DisplayStudentRecords(-1);
  if (gRecordCount != records || frmDisplay::Get().lstRecords->count() != records)
    state.SkipWithError("not every record was listed");
  frmDisplay::Get().Unload();
}
BENCHMARK(BM_DisplayAllStudents)
    ->ArgsProduct({{kRecords, 100000, 1000000}, {1, 2, 3, 4}})
    ->Unit(benchmark::kMillisecond);

void BM_DisplayDamaged(benchmark::State& state) {
  const auto records = static_cast<int>(state.range(0));
  gDataPath = gDamagedFolders[records];
  gSortBy = 1;
  gSortDirection = 1;
  for (auto _ : state) DisplayStudentRecords(-1);
  // The slots beginning with a digit are student 3's.
  if (gRecordCount != records + records / 10) state.SkipWithError("not every record was listed");
  frmDisplay::Get().Unload();
}
BENCHMARK(BM_DisplayDamaged)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_EraseWithQuestionDamaged(benchmark::State& state) {
  const auto records = static_cast<int>(state.range(0));
  gDataPath = gDamagedFolders[records];
  const std::string path = gDataPath + "RECORDS.DAT";
  const auto copy = [](const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream(to, std::ios::binary | std::ios::trunc) << in.rdbuf();
  };
  copy(path, path + ".kept");
  for (auto _ : state) {
    state.PauseTiming();
    copy(path + ".kept", path);
    state.ResumeTiming();
    const std::optional<ErasedRecords> taken = RecordsErasedWith(1);
    if (!taken || taken->records == 0 || !DeleteStudentRecords(1, 1))
      state.SkipWithError("the erase failed");
  }
  copy(path + ".kept", path);
  std::remove((path + ".kept").c_str());
}
BENCHMARK(BM_EraseWithQuestionDamaged)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_ReadRecords(benchmark::State& state) {
  const auto records = static_cast<int>(state.range(0));
  const std::string folder = state.range(1) ? gDamagedFolders[records] : gFolders[records];
  std::ifstream in(folder + "RECORDS.DAT", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const vb::RecordFormat format = RecordsFileFormat();
  size_t pieces = 0;
  for (auto _ : state) {
    pieces = 0;
    vb::ForEachSlot(bytes, format, [&pieces](const vb::RecordSlot&) { ++pieces; });
  }
  benchmark::DoNotOptimize(pieces);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_ReadRecords)->ArgsProduct({{1000000}, {0, 1}})->Unit(benchmark::kMillisecond);

void BM_SortParallelStrings(benchmark::State& state) {
  std::vector<std::string> keys0, lines0;
  NameKeys(keys0, lines0);
  {
    std::vector<std::string> k1 = keys0, l1 = lines0, k2 = keys0, l2 = lines0;
    SortParallelStrings(k1, l1, 1, kRecords);
    ExchangeSort(k2, l2, kRecords);
    if (l1 != l2) state.SkipWithError("the orders differ");
  }
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::string> keys = keys0, lines = lines0;
    state.ResumeTiming();
    SortParallelStrings(keys, lines, 1, kRecords);
  }
}
BENCHMARK(BM_SortParallelStrings)->Unit(benchmark::kMillisecond);

void BM_SortByExchangeLoop(benchmark::State& state) {
  std::vector<std::string> keys0, lines0;
  NameKeys(keys0, lines0);
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::string> keys = keys0, lines = lines0;
    state.ResumeTiming();
    ExchangeSort(keys, lines, kRecords);
  }
}
BENCHMARK(BM_SortByExchangeLoop)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_NamesFromOneRosterRead(benchmark::State& state) {
  gDataPath = gFolders[kRecords];
  for (auto _ : state) {
    const StudentNames names;
    for (const std::string& r : gFileRecords)
      benchmark::DoNotOptimize(names.Name(FieldValue(vb::Mid(r, 5, 2))));
  }
}
BENCHMARK(BM_NamesFromOneRosterRead)->Unit(benchmark::kMillisecond);

void BM_NamesFromARosterReadPerRecord(benchmark::State& state) {
  gDataPath = gFolders[kRecords];
  for (auto _ : state) {
    for (const std::string& r : gFileRecords)
      benchmark::DoNotOptimize(GetStudentName(FieldValue(vb::Mid(r, 5, 2))));
  }
}
BENCHMARK(BM_NamesFromARosterReadPerRecord)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir dir;
  if (!dir.isValid()) return 1;
  for (const int records : {kRecords, 100000, 1000000}) {
    const std::string folder = dir.path().toStdString() + "/" + std::to_string(records) + "/";
    if (!QDir().mkpath(QString::fromStdString(folder))) return 1;
    WriteDataFolder(folder, records);
    gFolders[records] = folder;
    if (records == kRecords) continue;
    const std::string damaged =
        dir.path().toStdString() + "/damaged" + std::to_string(records) + "/";
    if (!QDir().mkpath(QString::fromStdString(damaged))) return 1;
    WriteDataFolder(damaged, records, true);
    gDamagedFolders[records] = damaged;
  }
  gDataPath = gFolders[kRecords];
  LoadLessonTitles();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
