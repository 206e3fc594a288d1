// Two copies of the program changing one roster at the same time: every add, rename and delete
// reads and rewrites the file under one exclusive lock, so no student is lost or overwritten and
// no two students get one number.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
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

}  // namespace
