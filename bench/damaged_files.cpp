// How the records manager reads and changes damaged records files, judged on files made by the
// damage generators of tests/support/damaged_records.h, through the manager's own steps: the
// display's list of all students, a one-student erase of every student of the file (and of one
// without records), and a store.
//   BM_Damage/damage:<d>/seeds:<s>/files:<n>/values:<v>: <n> files of damage kind <d> (kDamages),
//   from seed <s> (1: the seeds readings were tried on; 1000000: the judging seeds, kJudgingSeeds;
//   3000000 and 7000000: judging seeds no reading was ever looked at on),
//   of records of this series' values (<v> 0) or of any values the layout allows (<v> 1:
//   testing_support::Values::Any)
// Counters, summed over the files:
//   records, entries: what the stations wrote that no damage touched (entries: of another shape,
//     edited by hand or written by another program)
//   lost: records not listed at all; moved: records listed under another student; entries_lost:
//     entries with a student number not listed; false_lines: lines listed that nobody wrote
//   of the records lost (testing_support::LeftoutDamage): lost_to_damage, where every reading that
//     holds the record in its place needs more damage than the reading taken; lost_to_values,
//     where one needs as much (the values chose); hidden, where one needs less (must be 0)
//   cut: records or entries of other students that a one-student erase did not leave whole, in
//     their order (must be 0); kept_own: records and entries of the erased student an erase left;
//     erases: the one-student erases made
//   store_changed: stores after which the lines listed before it were not all listed as before
//   store_cut: records or entries anyone wrote that a store did not leave whole
// Run one kind alone: --benchmark_filter='BM_Damage/damage:2/'.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/session_record.h"
#include "engine/site.h"
#include "records/erase_records.h"
#include "records/record_lines.h"
#include "records/records_display.h"
#include "records/records_file.h"
#include "records/roster_fields.h"
#include "support/damaged_records.h"

using testing_support::DamagedFile;

namespace {

constexpr int kRosterStudents = 5;  // students 1 to 5 have names; 6 has none

std::string Path(const std::string& name) { return gDataPath + name; }

void Write(const std::string& name, const std::string& bytes) {
  std::ofstream(Path(name), std::ios::binary | std::ios::trunc) << bytes;
}

std::string Read(const std::string& name) {
  std::ifstream in(Path(name), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string NameOf(int student) {
  return PadToWidth(
      student >= 1 && student <= kRosterStudents ? "Student " + std::to_string(student) : "",
      kStudentNameWidth);
}

std::vector<std::string> Listed() {
  CollectStudentRecords(-1);
  return gRecordLines.NamedRecords();
}

struct Figures {
  long records = 0, entries = 0, lost = 0, moved = 0, entriesLost = 0, falseLines = 0;
  long lostToDamage = 0, lostToValues = 0, hidden = 0;
  long cut = 0, keptOwn = 0, erases = 0, storeChanged = 0, storeCut = 0;
};

// A record the reading left out, by the damage of the reading taken against that of one that
// holds it.
void JudgeLeftout(const DamagedFile& file, size_t offset, Figures& f) {
  const testing_support::Leftout d =
      testing_support::LeftoutDamage(file.bytes, offset, RecordsFileFormat());
  ++(d.holding > d.taken ? f.lostToDamage : d.holding == d.taken ? f.lostToValues : f.hidden);
}

// The listed lines against what the stations wrote, both in file order.
void JudgeList(const DamagedFile& file, Figures& f) {
  struct Expected {
    std::string line;
    bool edited;
    size_t offset;
  };
  std::vector<Expected> expected;
  for (const auto& w : file.written) {
    if (w.student < 0) continue;  // an entry with no student number is never listed
    expected.push_back({MakeNamedRecord(w.bytes, NameOf(w.student)), w.edited, w.offset});
    ++(w.edited ? f.entries : f.records);
  }
  const auto missed = [&](const Expected& e) {
    ++(e.edited ? f.entriesLost : f.lost);
    if (!e.edited) JudgeLeftout(file, e.offset, f);
  };
  size_t next = 0;
  for (const std::string& line : Listed()) {
    bool matched = false;
    for (size_t k = next; k < expected.size() && k < next + 8 && !matched; ++k) {
      const bool same = expected[k].line == line;
      const bool elsewhere =
          expected[k].line.substr(kStudentNameWidth) == line.substr(kStudentNameWidth);
      if (!same && !elsewhere) continue;
      for (size_t m = next; m < k; ++m) missed(expected[m]);
      if (!same) ++f.moved;
      next = k + 1;
      matched = true;
    }
    if (!matched) ++f.falseLines;
  }
  for (; next < expected.size(); ++next) missed(expected[next]);
}

// Whether every piece of `pieces` stands whole in `bytes`, in their order.
long Missing(const std::vector<std::string>& pieces, const std::string& bytes) {
  long missing = 0;
  size_t at = 0;
  for (const std::string& p : pieces) {
    const size_t found = bytes.find(p, at);
    if (found == std::string::npos) {
      ++missing;
      continue;
    }
    at = found + p.size();
  }
  return missing;
}

void JudgeErases(const DamagedFile& file, Figures& f) {
  std::vector<int> students = file.students;
  students.push_back(7);  // nobody's records are under 7
  for (const int student : students) {
    Write("RECORDS.DAT", file.bytes);
    if (!DeleteStudentRecords(student, 1)) continue;
    ++f.erases;
    const std::string after = Read("RECORDS.DAT");
    std::vector<std::string> others;
    for (const auto& w : file.written) {
      if (w.student == student)
        f.keptOwn += after.find(w.bytes) != std::string::npos;
      else
        others.push_back(w.bytes);
    }
    f.cut += Missing(others, after);
  }
}

void JudgeStore(const DamagedFile& file, Figures& f) {
  Write("RECORDS.DAT", file.bytes);
  std::vector<std::string> before = Listed();
  std::mt19937 random(static_cast<unsigned>(file.bytes.size()));
  const std::string stored = testing_support::PlausibleRecord(random, 1);
  if (!AppendSessionRecord(stored)) return;
  before.push_back(MakeNamedRecord(stored, NameOf(1)));
  f.storeChanged += Listed() != before;
  std::vector<std::string> written;
  for (const auto& w : file.written) written.push_back(w.bytes);
  f.storeCut += Missing(written, Read("RECORDS.DAT"));
}

void BM_Damage(benchmark::State& state) {
  const auto damage = testing_support::kDamages[state.range(0)];
  const auto first = static_cast<std::uint32_t>(state.range(1));
  const auto files = static_cast<std::uint32_t>(state.range(2));
  const auto values =
      state.range(3) == 0 ? testing_support::Values::Plausible : testing_support::Values::Any;
  state.SetLabel(std::string(testing_support::DamageName(damage)) +
                 (values == testing_support::Values::Any ? ", any values" : ""));
  Figures f;
  for (auto _ : state) {
    f = {};
    for (std::uint32_t seed = first; seed < first + files; ++seed) {
      const DamagedFile file = testing_support::MakeDamagedFile(damage, seed, values);
      Write("RECORDS.DAT", file.bytes);
      JudgeList(file, f);
      JudgeErases(file, f);
      JudgeStore(file, f);
    }
  }
  state.counters["records"] = static_cast<double>(f.records);
  state.counters["entries"] = static_cast<double>(f.entries);
  state.counters["lost"] = static_cast<double>(f.lost);
  state.counters["moved"] = static_cast<double>(f.moved);
  state.counters["entries_lost"] = static_cast<double>(f.entriesLost);
  state.counters["false_lines"] = static_cast<double>(f.falseLines);
  state.counters["lost_to_damage"] = static_cast<double>(f.lostToDamage);
  state.counters["lost_to_values"] = static_cast<double>(f.lostToValues);
  state.counters["hidden"] = static_cast<double>(f.hidden);
  state.counters["erases"] = static_cast<double>(f.erases);
  state.counters["cut"] = static_cast<double>(f.cut);
  state.counters["kept_own"] = static_cast<double>(f.keptOwn);
  state.counters["store_changed"] = static_cast<double>(f.storeChanged);
  state.counters["store_cut"] = static_cast<double>(f.storeCut);
}

void Kinds(benchmark::internal::Benchmark* b) {
  b->ArgNames({"damage", "seeds", "files", "values"});
  for (const long values : {0L, 1L})
    for (long d = 0; d < static_cast<long>(std::size(testing_support::kDamages)); ++d)
      for (const long seeds :
           {1L, static_cast<long>(testing_support::kJudgingSeeds), 3000000L, 7000000L})
        b->Args({d, seeds, 1000, values});
  b->Iterations(1)->Unit(benchmark::kSecond);
}
BENCHMARK(BM_Damage)->Apply(Kinds);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // A folder in memory where there is one: the erases flush every file they write.
  QTemporaryDir dir(QDir("/dev/shm").exists() ? "/dev/shm/lumareth-bench-XXXXXX" : QString());
  if (!dir.isValid()) return 1;
  gDataPath = dir.path().toStdString() + "/";
  gSiteMode = 2;
  std::string roster;
  for (int n = 1; n <= kRosterStudents; ++n)
    roster += FormatStudentRecord("Student " + std::to_string(n), n);
  Write("STUDENTS.DAT", roster);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
