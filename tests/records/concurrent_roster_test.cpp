// Two copies of the program changing one roster at the same time: every add, rename and delete
// reads and rewrites the file under one exclusive lock, so no student is lost or overwritten and
// no two students get one number.
#include <gtest/gtest.h>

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
#include "support/station.h"

using namespace testing_support;

namespace {

std::string Name(char tag, int i) { return tag + std::to_string(100 + i).substr(1); }

// One copy of the program: a list of roster operations, as commands of another station (a
// program started afresh, support/station/) on the folder of gDataPath.
using Writer = std::vector<std::string>;

// Adds `command` to the writer's list.
void Then(Writer& writer, std::initializer_list<std::string> command) {
  if (!writer.empty()) writer.push_back(";");
  writer.insert(writer.end(), command);
}

Writer Adding(char tag, int count) {
  Writer w;
  for (int i = 0; i < count; ++i) Then(w, {"add-roster-student", gDataPath, Name(tag, i)});
  return w;
}

// Deletes the students numbered first..last, one by one.
Writer Deleting(int first, int last) {
  Writer w;
  for (int n = first; n <= last; ++n)
    Then(w, {"delete-roster-student", gDataPath, std::to_string(n), "1"});
  return w;
}

// Renames the students numbered first..last to tag + their number.
Writer Renaming(char tag, int first, int last) {
  Writer w;
  for (int n = first; n <= last; ++n)
    Then(w, {"edit-roster-student", gDataPath, std::to_string(n), Name(tag, n)});
  return w;
}

Writer Both(Writer a, const Writer& b) {
  a.push_back(";");
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Starts the writer as a station that waits for Go, so that both begin together.
std::unique_ptr<Station> Start(const Writer& writer) {
  Writer args = {"--wait-for-go"};
  args.insert(args.end(), writer.begin(), writer.end());
  return std::make_unique<Station>(args);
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
    const auto a = Start(row.first), b = Start(row.second);
    ASSERT_TRUE(a->started() && b->started());
    a->Go();
    b->Go();
    EXPECT_EQ(a->ExitCode(), 0);
    EXPECT_EQ(b->ExitCode(), 0);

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
    std::vector<std::string> command;  // the station's
    std::function<bool(const Roster&)> isIn;
  };
  const auto deleting = [](int n) {
    return Change{{"delete-roster-student", gDataPath, std::to_string(n), "1"}, [n](const Roster& r) {
                    for (const auto& [number, name] : r)
                      if (name == Name('D', n - 1)) return false;
                    return true;
                  }};
  };
  const auto adding = [](char tag, int i) {
    return Change{{"add-roster-student", gDataPath, Name(tag, i)},
                  [tag, i](const Roster& r) {
                    for (const auto& [number, name] : r)
                      if (name == Name(tag, i)) return true;
                    return false;
                  }};
  };
  const auto renaming = [](char tag, int n) {
    return Change{{"edit-roster-student", gDataPath, std::to_string(n), Name(tag, n)},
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

  // Runs the changes as a station without locks that reports each one's result in a byte.
  const auto startCopy = [](const std::vector<Change>& changes) {
    std::vector<std::string> args = {"--no-fcntl", "--wait-for-go", "--report"};
    for (const Change& change : changes) {
      if (args.size() > 3) args.push_back(";");
      args.insert(args.end(), change.command.begin(), change.command.end());
    }
    return std::make_unique<Station>(args);
  };
  const auto resultsOf = [](Station& copy, size_t count) {
    std::string results;
    while (results.size() < count) {
      const std::string got = copy.Bytes();  // the results it wrote so far
      if (got.empty()) break;
      results += got;
    }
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
      const auto a = startCopy(row.first), b = startCopy(row.second);
      ASSERT_TRUE(a->started() && b->started());
      a->Go();
      b->Go();
      const std::string resultsA = resultsOf(*a, row.first.size()),
                        resultsB = resultsOf(*b, row.second.size());
      EXPECT_EQ(a->ExitCode(), 0);
      EXPECT_EQ(b->ExitCode(), 0);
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
