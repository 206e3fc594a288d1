// Two copies of the program changing one roster at the same time: every add, rename and delete
// reads and rewrites the file under one exclusive lock, so no student is lost or overwritten and
// no two students get one number.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "engine/site.h"
#include "platform/vb.h"
#include "records/frmStudents.h"
#include "records/roster_fields.h"
#include "records/roster_file.h"
#include "support/records_fixture.h"

using namespace testing_support;

namespace {

std::string Name(char tag, int i) { return tag + std::to_string(100 + i).substr(1); }

// One copy of the program: a list of roster operations run in a child process.
using Writer = std::function<bool()>;

Writer Adding(char tag, int count) {
  return [tag, count] {
    for (int i = 0; i < count; ++i)
      if (frmStudents::FileAddStudent(Name(tag, i)) != RosterResult::Ok) return false;
    return true;
  };
}

// Deletes the students numbered first..last, one by one.
Writer Deleting(int first, int last) {
  return [first, last] {
    for (int n = first; n <= last; ++n)
      if (frmStudents::FileDeleteStudent(n, 1) != RosterResult::Ok) return false;
    return true;
  };
}

// Renames the students numbered first..last to tag + their number.
Writer Renaming(char tag, int first, int last) {
  return [tag, first, last] {
    for (int n = first; n <= last; ++n)
      if (frmStudents::FileEditStudent(n, Name(tag, n)) != RosterResult::Ok) return false;
    return true;
  };
}

Writer Both(Writer a, Writer b) {
  return [a, b] { return a() && b(); };
}

// Starts the writer in a child process that waits until `go` is closed, so both begin together.
pid_t Start(const Writer& writer, const int go[2]) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(go[1]);
    char c;
    while (::read(go[0], &c, 1) > 0) {
    }
    ::_exit(writer() ? 0 : 1);
  }
  return pid;
}

int ExitCode(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Memory-backed when the system has one, so the many flushes cost little.
QString TempBase() {
  const QString shm = QStringLiteral("/dev/shm");
  if (QFileInfo(shm).isDir() && QFileInfo(shm).isWritable()) return shm;
  return QDir::tempPath();
}

class ConcurrentRosterTest : public RecordsTest {};

TEST_F(ConcurrentRosterTest, TwoWritersNeverLoseAStudentNorShareANumber) {
  QTemporaryDir shared(TempBase() + QStringLiteral("/roster-XXXXXX"));
  ASSERT_TRUE(shared.isValid());
  gDataPath = shared.path().toStdString() + "/";

  // The roster the writers start from: D00..D29 numbered 1..30.
  std::string start;
  for (int i = 0; i < 30; ++i) start += FormatStudentRecord(Name('D', i), i + 1);

  struct Row {
    const char* what;
    Writer first, second;
    std::map<std::string, int> expected;  // name -> number, where the number is known; -1 any
  };
  std::vector<Row> rows;
  {
    Row r{"two adders", Adding('A', 30), Adding('B', 30), {}};
    for (int i = 0; i < 30; ++i) r.expected[Name('D', i)] = i + 1;
    for (int i = 0; i < 30; ++i) r.expected[Name('A', i)] = r.expected[Name('B', i)] = -1;
    rows.push_back(r);
  }
  {
    Row r{"an adder and a deleter", Adding('A', 40), Deleting(1, 30), {}};
    for (int i = 0; i < 40; ++i) r.expected[Name('A', i)] = -1;
    rows.push_back(r);
  }
  {
    Row r{"a renamer and a deleter", Renaming('R', 16, 30), Deleting(1, 15), {}};
    for (int n = 16; n <= 30; ++n) r.expected[Name('R', n)] = n;
    rows.push_back(r);
  }
  {
    Row r{"a renamer and an adder-deleter", Renaming('R', 1, 15),
          Both(Deleting(16, 30), Adding('B', 30)), {}};
    for (int n = 1; n <= 15; ++n) r.expected[Name('R', n)] = n;
    for (int i = 0; i < 30; ++i) r.expected[Name('B', i)] = -1;
    rows.push_back(r);
  }

  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    {
      std::ofstream out(gDataPath + "STUDENTS.DAT", std::ios::binary | std::ios::trunc);
      out << start;
    }
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    const pid_t a = Start(row.first, go);
    const pid_t b = Start(row.second, go);
    ::close(go[0]);
    ::close(go[1]);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    EXPECT_EQ(ExitCode(a), 0);
    EXPECT_EQ(ExitCode(b), 0);

    std::map<std::string, int> found;
    std::set<int> numbers;
    for (const std::string& record : ReadRoster()) {
      const std::string name = vb::RTrim(StudentNameField(record));
      const int number = StudentNumberOfRecord(record);
      EXPECT_TRUE(found.emplace(name, number).second) << name << " is on the roster twice";
      EXPECT_TRUE(numbers.insert(number).second) << "number " << number << " is shared";
      EXPECT_GE(number, 1);
      EXPECT_LE(number, kMaxStudentNumber);
    }
    EXPECT_EQ(found.size(), row.expected.size());
    for (const auto& [name, number] : row.expected) {
      const auto it = found.find(name);
      if (it == found.end()) {
        ADD_FAILURE() << name << " was lost";
      } else if (number != -1) {
        EXPECT_EQ(it->second, number) << name;
      }
    }
  }
}

// On a share that refuses locks two copies changing the roster at the same moment take turns
// through the lock file: every change is saved and reported done, and nobody is on the roster
// twice.
TEST_F(ConcurrentRosterTest, WithoutLocksTwoWritersTakeTurnsAndLoseNothing) {
  QTemporaryDir shared(TempBase() + QStringLiteral("/roster-XXXXXX"));
  ASSERT_TRUE(shared.isValid());
  gDataPath = shared.path().toStdString() + "/";
  std::string start;
  for (int i = 0; i < 30; ++i) start += FormatStudentRecord(Name('D', i), i + 1);

  using Roster = std::map<int, std::string>;  // number -> name
  struct Change {
    std::function<RosterResult()> run;
    std::function<bool(const Roster&)> isIn;
  };
  const auto deleting = [](int n) {
    return Change{[n] { return frmStudents::FileDeleteStudent(n, 1); }, [n](const Roster& r) {
                    for (const auto& [number, name] : r)
                      if (name == Name('D', n - 1)) return false;
                    return true;
                  }};
  };
  const auto adding = [](char tag, int i) {
    return Change{[tag, i] { return frmStudents::FileAddStudent(Name(tag, i)); },
                  [tag, i](const Roster& r) {
                    for (const auto& [number, name] : r)
                      if (name == Name(tag, i)) return true;
                    return false;
                  }};
  };
  const auto renaming = [](char tag, int n) {
    return Change{[tag, n] { return frmStudents::FileEditStudent(n, Name(tag, n)); },
                  [tag, n](const Roster& r) { return r.count(n) && r.at(n) == Name(tag, n); }};
  };
  struct Row {
    const char* what;
    std::vector<Change> first, second;
  };
  std::vector<Row> rows(3);
  rows[0].what = "two deleters";
  rows[1].what = "an adder and a deleter";
  rows[2].what = "two renamers";
  for (int n = 1; n <= 15; ++n) {
    rows[0].first.push_back(deleting(n));
    rows[0].second.push_back(deleting(n + 15));
    rows[1].first.push_back(adding('A', n));
    rows[1].second.push_back(deleting(n));
    rows[2].first.push_back(renaming('R', n));
    rows[2].second.push_back(renaming('S', n + 15));
  }

  // Runs the changes in a child process without locks; it reports each one's result in a byte.
  const auto start_copy = [](const std::vector<Change>& changes, const int go[2], int report[2]) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(go[1]);
      ::close(report[0]);
      vb::SetLocksRefusedForTesting(true);
      char c;
      while (::read(go[0], &c, 1) > 0) {
      }
      std::string results;
      for (const Change& change : changes) results += change.run() == RosterResult::Ok ? '1' : '0';
      ::_exit(::write(report[1], results.data(), results.size()) ==
                      static_cast<ssize_t>(results.size())
                  ? 0
                  : 1);
    }
    ::close(report[1]);
    return pid;
  };
  const auto results_of = [](int report) {
    std::string results;
    char buffer[64];
    ssize_t n;
    while ((n = ::read(report, buffer, sizeof buffer)) > 0)
      results.append(buffer, static_cast<size_t>(n));
    ::close(report);
    return results;
  };

  constexpr int kRounds = 5;
  for (const Row& row : rows) {
    for (int round = 0; round < kRounds; ++round) {
      SCOPED_TRACE(std::string(row.what) + ", round " + std::to_string(round));
      for (const auto& name : QDir(shared.path()).entryList(QDir::Files))
        QFile::remove(shared.path() + "/" + name);
      {
        std::ofstream out(gDataPath + "STUDENTS.DAT", std::ios::binary | std::ios::trunc);
        out << start;
      }
      int go[2], first[2], second[2];
      ASSERT_EQ(::pipe(go), 0);
      ASSERT_EQ(::pipe(first), 0);
      ASSERT_EQ(::pipe(second), 0);
      const pid_t a = start_copy(row.first, go, first);
      const pid_t b = start_copy(row.second, go, second);
      ::close(go[0]);
      ::close(go[1]);
      const std::string resultsA = results_of(first[0]), resultsB = results_of(second[0]);
      EXPECT_EQ(ExitCode(a), 0);
      EXPECT_EQ(ExitCode(b), 0);
      ASSERT_EQ(resultsA.size(), row.first.size());
      ASSERT_EQ(resultsB.size(), row.second.size());

      Roster roster;
      std::set<std::string> names;
      for (const std::string& record : ReadRoster()) {
        const std::string name = vb::RTrim(StudentNameField(record));
        EXPECT_TRUE(names.insert(name).second) << name << " is on the roster twice";
        EXPECT_TRUE(roster.emplace(StudentNumberOfRecord(record), name).second)
            << "number " << StudentNumberOfRecord(record) << " is shared";
      }
      for (const auto& [changes, results] :
           {std::pair{&row.first, resultsA}, std::pair{&row.second, resultsB}}) {
        for (size_t i = 0; i < changes->size(); ++i) {
          EXPECT_EQ(results[i], '1') << "change " << i << " of a copy was reported failed";
          EXPECT_TRUE((*changes)[i].isIn(roster)) << "change " << i << " of a copy was lost";
        }
      }
    }
  }
}

}  // namespace
