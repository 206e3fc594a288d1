// The data files' reference (docs/data-files.md) is what a school writes its own lists by: every
// example record there must be what the program writes, or read by the program as it says, and
// every field table must cover the record length the program uses. The README's commands that
// write the network lists must write those example records.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "display/routines.h"
#include "engine/logged_in.h"
#include "engine/session_record.h"
#include "engine/session_record_format.h"
#include "engine/settings.h"
#include "platform/clock.h"
#include "records/frmStudents.h"
#include "records/network_lists.h"
#include "records/record_lines.h"
#include "records/roster_fields.h"
#include "records/roster_file.h"
#include "support/file_bytes.h"
#include "support/records_fixture.h"
#include "support/station.h"

#if !defined(LUMARETH_README) || !defined(LUMARETH_DATA_FILES_DOC)
#error "LUMARETH_README and LUMARETH_DATA_FILES_DOC must name the README and docs/data-files.md"
#endif

using namespace testing_support;

namespace {

struct FieldRow {
  int first, last, width;
};

// One "## " section of the data files' reference: its field table and its example records (the
// text between the bars of each "record |...|" line).
struct Subsection {
  std::vector<FieldRow> fields;
  std::vector<std::string> examples;
};

std::vector<std::string> LinesOf(const char* path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The sections of the reference, by the heading's text up to its colon.
std::map<std::string, Subsection> DataFileSections() {
  std::map<std::string, Subsection> sections;
  Subsection* current = nullptr;
  for (const std::string& line : LinesOf(LUMARETH_DATA_FILES_DOC)) {
    if (line.rfind("## ", 0) == 0) {
      current = &sections[line.substr(3, line.find(':') - 3)];
      continue;
    }
    if (!current) continue;
    if (line.rfind("record ", 0) == 0) {
      const auto open = line.find('|');
      const auto close = line.rfind('|');
      if (open != std::string::npos && close > open)
        current->examples.push_back(line.substr(open + 1, close - open - 1));
      continue;
    }
    FieldRow row{};
    if (std::sscanf(line.c_str(), "| %d-%d | %d |", &row.first, &row.last, &row.width) == 3)
      current->fields.push_back(row);
  }
  return sections;
}

const Subsection& Section(const std::string& heading) {
  static const std::map<std::string, Subsection> sections = DataFileSections();
  static const Subsection none;
  const auto it = sections.find(heading);
  EXPECT_NE(it, sections.end()) << "no section \"## " << heading << ":\" in "
                                << LUMARETH_DATA_FILES_DOC;
  return it == sections.end() ? none : it->second;
}

class DataFilesReadmeTest : public RecordsTest {
 protected:
  void TearDown() override {
    vb::SetClockForTesting(std::nullopt);
    gLoggedInStudent = nullptr;
    gScrambleOffset = savedOffset_;
    RecordsTest::TearDown();
  }

 private:
  int savedOffset_ = gScrambleOffset;
};

// The field tables name every position of the record once, in order, as wide as the program's
// records.
TEST_F(DataFilesReadmeTest, FieldTablesCoverTheRecordLengths) {
  const struct {
    std::string heading;
    int length;
  } files[] = {
      {"Session records", kSessionRecordLength},
      {"Roster", kStudentRecordLength},
      {"Class list", kClassRecordLength},
      {"Network student list", kNetworkStudentRecordLength},
  };
  for (const auto& file : files) {
    SCOPED_TRACE(file.heading);
    const Subsection& s = Section(file.heading);
    ASSERT_FALSE(s.fields.empty()) << "no field table";
    int next = 1;
    for (const FieldRow& row : s.fields) {
      EXPECT_EQ(row.first, next) << "fields " << row.first << "-" << row.last;
      EXPECT_EQ(row.width, row.last - row.first + 1) << "fields " << row.first << "-" << row.last;
      next = row.last + 1;
    }
    EXPECT_EQ(next - 1, file.length);
    ASSERT_FALSE(s.examples.empty()) << "no example record";
    for (const std::string& example : s.examples)
      EXPECT_EQ(example.size(), static_cast<size_t>(file.length)) << "|" << example << "|";
  }
}

// Student 5 of class 12 practised problem type 17 on 5 March 2024: 20 attempted, 17 correct, for 13
// minutes and some seconds. The practice driver's record, appended to the records file, is the
// README's byte for byte, and the records display reads the README's record back as that session.
TEST_F(DataFilesReadmeTest, SessionRecordExampleIsWhatThePracticeDriverWrites) {
  const auto& examples = Section("Session records").examples;
  ASSERT_EQ(examples.size(), 1u);
  const std::string& example = examples.front();

  vb::SetClockForTesting(QDateTime(QDate(2024, 3, 5), QTime(10, 30, 0)));
  gLoggedInStudent = [] { return LoggedInStudent{"Algebra 2 - Period 3", "Maria Lopez", 12, 5}; };
  const int minutes = SessionMinutes(36000, 36000 + 13 * 60 + 25);
  const std::string record = BuildSessionRecord(kPracticeSessionKind, 17, 20, 17, minutes);
  EXPECT_EQ(record, example);
  ASSERT_TRUE(AppendSessionRecord(record));
  EXPECT_EQ(ReadFile("RECORDS.DAT"), example);

  EXPECT_TRUE(IsSessionRecord(example));
  const std::string named = MakeNamedRecord(example, PadToWidth("Maria Lopez", kStudentNameWidth));
  const RecordCounts counts = CountsOf(named);
  EXPECT_EQ(counts.attempted, 20);
  EXPECT_EQ(counts.correct, 17);
  EXPECT_EQ(counts.minutes, 14);
}

// Ann Becker, added to a roster whose students 1-6 are taken, gets number 7: the roster editor's
// record is the README's, and the login's list entry reads it as student 7.
TEST_F(DataFilesReadmeTest, RosterExampleIsWhatTheRosterEditorWrites) {
  const auto& examples = Section("Roster").examples;
  ASSERT_EQ(examples.size(), 1u);
  const std::string& example = examples.front();

  std::string others;
  for (int n = 1; n <= 6; ++n) others += FormatStudentRecord("Student " + std::to_string(n), n);
  WriteFile("STUDENTS.DAT", others);
  ASSERT_EQ(frmStudents::FileAddStudent("Ann Becker"), RosterResult::Ok);
  EXPECT_EQ(ReadFile("STUDENTS.DAT"), others + example);

  const auto roster = ReadRoster();
  ASSERT_EQ(roster.size(), 7u);
  EXPECT_EQ(roster.back(), example);
  const std::string entry = RosterListItem(example);
  EXPECT_EQ(RosterEntryName(entry), PadToWidth("Ann Becker", kStudentNameWidth));
  EXPECT_EQ(RosterEntryNumber(entry), 7);
  EXPECT_TRUE(CheckRoster(roster).Usable(6));
}

// The class list and the network student list in the folder, as the login reads them: class 12
// "Algebra 2 - Period 3" with Maria Lopez (student 5, password CAT7 under the default offset) and
// Tom Ngata (student 6, no password).
void ExpectTheExampleClassAndStudents() {
  gScrambleOffset = InstallSettings{}.scrambleOffset;
  const auto classes = ReadClassList();
  ASSERT_EQ(classes.size(), 1u);
  EXPECT_EQ(ClassEntryName(classes[0]), PadToWidth("Algebra 2 - Period 3", kClassNameWidth));
  EXPECT_EQ(ClassEntryNumber(classes[0]), 12);
  EXPECT_TRUE(CheckClassEntries(classes).Usable(0));

  const auto students = ReadClassStudents(12);
  ASSERT_EQ(students.size(), 2u);
  const struct {
    std::string name;
    int number;
    std::string password;
  } expected[] = {{"Maria Lopez", 5, "CAT7"}, {"Tom Ngata", 6, ""}};
  const ListCheck check = CheckStudentEntries(students);
  for (size_t i = 0; i < students.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(RosterEntryName(students[i]), PadToWidth(expected[i].name, kStudentNameWidth));
    EXPECT_EQ(NetworkEntryNumber(students[i]), expected[i].number);
    EXPECT_EQ(UnscrambleText(NetworkEntryPasswordField(students[i])), expected[i].password);
    EXPECT_TRUE(check.Usable(i));
  }
  EXPECT_TRUE(ReadClassStudents(4).empty());
}

// The class list and the network student list are written by the school's tool: the reference's
// records, put in the shared folder, are read by the login as it says.
TEST_F(DataFilesReadmeTest, NetworkListExamplesReadAsTheReadmeSays) {
  const auto& classExamples = Section("Class list").examples;
  const auto& studentExamples = Section("Network student list").examples;
  ASSERT_EQ(classExamples.size(), 1u);
  ASSERT_EQ(studentExamples.size(), 2u);

  WriteFile("classes.dat", classExamples.front());
  WriteFile("students.dat", studentExamples[0] + studentExamples[1]);
  ExpectTheExampleClassAndStudents();
}

// A school without a tool of its own writes the lists with the README's printf commands: run as
// they stand in the shared folder, they write the reference's example records byte for byte.
TEST_F(DataFilesReadmeTest, ReadmePrintfCommandsWriteTheExampleLists) {
  std::vector<std::string> commands;
  for (const std::string& line : LinesOf(LUMARETH_README)) {
    const auto start = line.find_first_not_of(' ');
    if (start != std::string::npos && line.compare(start, 8, "printf '") == 0)
      commands.push_back(line.substr(start));
  }
  ASSERT_EQ(commands.size(), 2u) << "the README's printf commands for the two lists";
  for (const std::string& command : commands) {
    QProcess sh;
    sh.setWorkingDirectory(QString::fromStdString(Folder()));
    sh.start("/bin/sh", {"-c", QString::fromStdString(command)});
    ASSERT_TRUE(sh.waitForFinished(10000)) << command;
    EXPECT_EQ(sh.exitCode(), 0) << command << "\n" << sh.readAllStandardError().toStdString();
  }

  const auto& studentExamples = Section("Network student list").examples;
  ASSERT_EQ(studentExamples.size(), 2u);
  EXPECT_EQ(ReadFile("classes.dat"), Section("Class list").examples.at(0));
  EXPECT_EQ(ReadFile("students.dat"), studentExamples[0] + studentExamples[1]);
  ExpectTheExampleClassAndStudents();
}

// The README's lines of a shell block that begin with `prefix`, without their indent.
std::vector<std::string> ReadmeCommands(const std::string& prefix) {
  std::vector<std::string> commands;
  for (const std::string& line : LinesOf(LUMARETH_README)) {
    const auto start = line.find_first_not_of(' ');
    if (start != std::string::npos && line.compare(start, prefix.size(), prefix) == 0)
      commands.push_back(line.substr(start));
  }
  return commands;
}

// Runs a command in the test's folder; its standard output.
std::string RunInFolder(const std::string& folder, const std::string& command) {
  QProcess sh;
  sh.setWorkingDirectory(QString::fromStdString(folder));
  sh.start("/bin/sh", {"-c", QString::fromStdString(command)});
  EXPECT_TRUE(sh.waitForFinished(10000)) << command;
  EXPECT_EQ(sh.exitCode(), 0) << command << "\n" << sh.readAllStandardError().toStdString();
  return sh.readAllStandardOutput().toStdString();
}

// The README's commands that set the mode of one computer (2) and of a class network (3), run on
// a copy of the setting file a build ships, set that mode and the default offset, and the program
// reads the file without a word on the standard error stream.
TEST_F(DataFilesReadmeTest, ReadmeCommandsSetTheModeTheySay) {
  const std::string readme = LUMARETH_README;
  const std::string shipped = readme.substr(0, readme.rfind('/') + 1) + "lumareth.ini";
  const std::vector<std::string> commands = ReadmeCommands("sed -i ");
  ASSERT_EQ(commands.size(), 2u) << "the README's sed commands for modes 2 and 3";
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    const int mode = command.find("/Mode=3/") != std::string::npos ? 3 : 2;
    ASSERT_TRUE(QFile::copy(QString::fromStdString(shipped),
                            QString::fromStdString(PathOf("lumareth.ini"))));
    // The path the README gives, the copy here.
    RunInFolder(Folder(), command.substr(0, command.rfind(' ') + 1) + "lumareth.ini");
    ::testing::internal::CaptureStderr();
    const InstallSettings settings = ReadInstallSettings(PathOf("lumareth.ini"));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(settings.siteMode, mode);
    EXPECT_EQ(settings.scrambleOffset, InstallSettings{}.scrambleOffset);
    ASSERT_TRUE(QFile::remove(QString::fromStdString(PathOf("lumareth.ini"))));
  }
}

// The README's code blocks that follow the first line starting with `marker` (after its indent),
// `count` of them: their lines, without their indent, one after another.
std::vector<std::string> ReadmeBlocksAfter(const std::string& marker, int count = 1) {
  std::vector<std::string> lines;
  bool seen = false, inside = false;
  for (const std::string& line : LinesOf(LUMARETH_README)) {
    const auto start = line.find_first_not_of(' ');
    const std::string text = start == std::string::npos ? "" : line.substr(start);
    if (!seen) {
      seen = text.rfind(marker, 0) == 0;
      continue;
    }
    if (text.rfind("```", 0) == 0) {
      if (inside && --count == 0) return lines;
      inside = !inside;
      continue;
    }
    if (inside) lines.push_back(text);
  }
  return {};
}

// Root runs the README's steps 4 and 5, and the teacher's hand-over of the lists, in a class folder
// that students may write already, where one of them put links of her own at every name they
// make: to a file of root's elsewhere, and at the class list's name to a folder. No command follows
// a link: the file elsewhere keeps its bytes, owner and mode, nothing goes into the folder, and
// each name is then root's file as the step says.
TEST_F(DataFilesReadmeTest, ReadmeStepsFollowNoLinkAStudentPutThere) {
  if (::geteuid() != 0) GTEST_SKIP() << "the README's steps and another account's links need root";
  const uid_t student = UnusedUser(48000);
  const gid_t group = UnusedGroup(48000);
  const std::string school = PathOf("school"), secret = PathOf("secret");
  const std::string elsewhere = PathOf("elsewhere"), own = PathOf("own");
  ASSERT_EQ(::mkdir(school.c_str(), 0), 0);
  ASSERT_EQ(::chown(school.c_str(), 0, group), 0);
  ASSERT_EQ(::chmod(school.c_str(), 03770), 0);
  ASSERT_EQ(::mkdir(elsewhere.c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(own.c_str(), 0700), 0);
  WriteFile("secret", "root's own\n");
  ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
  const auto plant = [&] {
    for (const char* name : {"classes.dat", "students.dat", ".classes.dat.new",
                             ".students.dat.new", "RECORDS.DAT"}) {
      const std::string at = school + "/" + name;
      ::unlink(at.c_str());
      const std::string to = std::string(name) == "classes.dat" ? elsewhere : secret;
      ASSERT_EQ(::symlink(to.c_str(), at.c_str()), 0) << name;
      ASSERT_EQ(::lchown(at.c_str(), student, group), 0) << name;
    }
  };
  // The commands as root runs them, in the class folder, from a folder of root's own.
  const auto run = [&](std::vector<std::string> commands, const std::string& from) {
    std::string script;
    for (std::string command : commands) {
      if (command.rfind("sudo ", 0) == 0) command.erase(0, 5);
      for (size_t at; (at = command.find("/srv/school")) != std::string::npos;)
        command.replace(at, 11, school);
      if (command.rfind("group=", 0) == 0) command = "group=" + std::to_string(group);
      script += command + "\n";
    }
    QProcess sh;
    sh.setWorkingDirectory(QString::fromStdString(from));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", QString::fromStdString(own));
    sh.setProcessEnvironment(environment);
    sh.start("/bin/sh", {"-c", QString::fromStdString(script)});
    ASSERT_TRUE(sh.waitForFinished(10000)) << script;
    EXPECT_EQ(sh.exitCode(), 0) << script << sh.readAllStandardError().toStdString();
  };
  // Each name root's own file as the steps make it, and nothing else changed.
  const auto expectMade = [&](bool records) {
    struct stat st {};
    ASSERT_EQ(::stat(secret.c_str(), &st), 0);
    EXPECT_EQ(FileBytes(secret), "root's own\n");
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(st.st_gid, 0u);
    EXPECT_TRUE(QDir(QString::fromStdString(elsewhere)).isEmpty()) << "something went into it";
    const std::string classes = Section("Class list").examples.at(0);
    const auto& students = Section("Network student list").examples;
    struct Made {
      std::string name, bytes;
      mode_t mode;
      gid_t group;
    };
    std::vector<Made> made = {{"classes.dat", classes, 0644, 0},
                              {"students.dat", students.at(0) + students.at(1), 0644, 0}};
    if (records) made.push_back({"RECORDS.DAT", "", 0660, group});
    for (const Made& m : made) {
      SCOPED_TRACE(m.name);
      const std::string at = school + "/" + m.name;
      ASSERT_EQ(::lstat(at.c_str(), &st), 0);
      EXPECT_TRUE(S_ISREG(st.st_mode)) << "still a link";
      EXPECT_EQ(st.st_uid, 0u);
      EXPECT_EQ(st.st_gid, m.group);
      EXPECT_EQ(st.st_mode & 07777, m.mode);
      EXPECT_EQ(FileBytes(at), m.bytes);
    }
    for (const char* aside : {".classes.dat.new", ".students.dat.new"})
      EXPECT_NE(::lstat((school + "/" + aside).c_str(), &st), 0) << aside << " left";
  };

  const std::vector<std::string> lists = ReadmeBlocksAfter("4. Put", 2);
  const std::vector<std::string> records = ReadmeBlocksAfter("5. Make");
  ASSERT_FALSE(lists.empty() || records.empty()) << "the README's steps 4 and 5";
  const auto byTeacher = std::find_if(lists.begin(), lists.end(), [](const std::string& line) {
    return line.rfind("sudo ", 0) == 0;
  });
  ASSERT_NE(byTeacher, lists.end()) << "the teacher's hand-over of the lists";
  std::vector<std::string> steps(lists.begin(), byTeacher);
  steps.insert(steps.end(), records.begin(), records.end());
  {
    SCOPED_TRACE("steps 4 and 5");
    plant();
    run(steps, Folder());
    expectMade(true);
  }
  {
    SCOPED_TRACE("the teacher's hand-over");
    plant();
    RunInFolder(own, "printf '%s' '" + Section("Class list").examples.at(0) + "' > classes.dat");
    const auto& students = Section("Network student list").examples;
    RunInFolder(own, "printf '%s' '" + students.at(0) + students.at(1) + "' > students.dat");
    run({byTeacher, lists.end()}, own);
    expectMade(false);
  }
}

// The README's look at one class's records in mode 3 lists that class's sessions, one a line, and
// no other class's (a student number equal to the class number included), in a file that also
// holds a slot of zero bytes, as a station that stopped while storing can leave.
TEST_F(DataFilesReadmeTest, ReadmeFoldCommandListsOneClasssRecords) {
  const std::vector<std::string> commands = ReadmeCommands("fold ");
  ASSERT_EQ(commands.size(), 1u);
  std::string command = commands.front();
  const std::string shared = "/srv/school/RECORDS.DAT";
  ASSERT_NE(command.find(shared), std::string::npos);
  command.replace(command.find(shared), shared.size(), "RECORDS.DAT");
  WriteFile("RECORDS.DAT", SessionRecordFor(12, 5) + SessionRecordFor(99, 12) +
                               std::string(25, '\0') + SessionRecordFor(4, 12) +
                               SessionRecordFor(12, 6, 3));
  EXPECT_EQ(RunInFolder(Folder(), command),
            SessionRecordFor(12, 5) + "\n" + SessionRecordFor(12, 6, 3) + "\n");
}

}  // namespace
