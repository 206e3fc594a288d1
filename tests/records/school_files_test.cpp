// Whose files in a class folder students may write the program goes by: the class and student lists
// only when they are the school's own file, and a records file with another name elsewhere only
// when it is the school's or the group's shared one, and the folder's own (not another class's);
// what it says when it goes by none, without advice that would open up anyone's file. The other
// accounts are real ones: stations (support/station.h) running as a teacher and as students of
// one group, or of two.

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>

#include "app/wiring.h"
#include "engine/logged_in.h"
#include "engine/session_record.h"
#include "engine/site.h"
#include "engine/student_screens.h"
#include "platform/data_files/data_file_trust.h"
#include "records/network_lists.h"
#include "records/roster_fields.h"
#include "support/file_bytes.h"
#include "support/records_fixture.h"
#include "support/station.h"

using namespace testing_support;

namespace {

// A class folder `class/` of root's, of the students' group, with the set-group-id bit, as the
// README sets it up; the teacher's account and three students' are real accounts of that group.
class SchoolFilesTest : public WiredRecordsTest {
 protected:
  void SetUp() override {
    WiredRecordsTest::SetUp();
    umask_ = ::umask(022);
    group = UnusedGroup(47000);
    teacher = UnusedUser(47000);
    forger = UnusedUser(teacher + 1);
    reader = UnusedUser(forger + 1);
    third = UnusedUser(reader + 1);
    ASSERT_EQ(::chmod(Folder().c_str(), 0755), 0);
    for (const char* sub : {"class", "aside", "home"})
      ASSERT_EQ(::mkdir(PathOf(sub).c_str(), 0700), 0);
    ASSERT_EQ(::chown(PathOf("class").c_str(), 0, group), 0);
  }
  void TearDown() override {
    ::umask(umask_);
    WiredRecordsTest::TearDown();
  }

  // Runs `args` as `uid` of the students' group; its exit code (0: as expected).
  int As(uid_t uid, std::vector<std::string> args) const {
    args.insert(args.begin(), {"--as", std::to_string(uid), std::to_string(group), "-"});
    return Station(args).ExitCode();
  }

  gid_t group = 0;
  uid_t teacher = 0, forger = 0, reader = 0, third = 0;

 private:
  mode_t umask_ = 022;
};

// What a student's login check reads of the lists, as a station of another student: for Ann of the
// school's list and for Eve, whom only the forged list has, why she cannot log in ("" when she
// can).
struct SchoolListsRead {
  std::string ann, eve;
};

// The lists are the school's (root's, or the data folder owner's, written by nobody else, with any
// number of names) or nobody's: a student's STUDENTS.DAT or CLASSES.DAT is never read, beside the
// teacher's tool's file or alone, and neither is the teacher's own or one that its group may
// write. The message names the file (the program's own spelling first), its owner and who must
// own it; the spellings notice names every other file's owner.
TEST_F(SchoolFilesTest, TheListsAreTheSchoolsOrNobodys) {
  if (::geteuid() != 0) GTEST_SKIP() << "other accounts' files and sessions need root";
  gSiteMode = 3;
  const std::string cls = PathOf("class/");
  const std::string classes = ClassRecord("Algebra", "1");
  const std::string ann = NetworkStudentRecord("Ann", "1", "1", "CAT7");
  const std::string eve = NetworkStudentRecord("Eve", "7", "1", "");
  const std::string forgedClasses = Join({classes, ClassRecord("Algebra", "2")});
  const std::string forgedStudents = Join({NetworkStudentRecord("Ann", "1", "1", ""), eve});
  const std::string teacherWords = "user number " + std::to_string(teacher);
  const std::string forgerWords = "user number " + std::to_string(forger);
  const std::string toDo =
      "ask the administrator to have the school's list tool save it as root, or to copy it into "
      "the data folder as root (install -o root -g root -m 0644)";
  const std::vector<std::string> lists = {"students.dat", "classes.dat", "STUDENTS.DAT",
                                          "CLASSES.DAT"};

  for (const mode_t folderMode : {02770, 03770}) {
    SCOPED_TRACE(folderMode == 02770 ? "set-group-id folder" : "sticky folder too");
    ASSERT_EQ(::chmod(cls.c_str(), folderMode), 0);
    for (const std::string& name : lists) {
      ::unlink((cls + name).c_str());
      ::unlink(PathOf("aside/" + name).c_str());
    }
    // Made as the accounts themselves, with their tools' and the program's own calls.
    ASSERT_EQ(As(teacher, {"append", cls + "classes.dat", classes, ";", "append",
                           cls + "students.dat", ann}),
              0);
    ASSERT_EQ(As(forger, {"append", cls + "CLASSES.DAT", forgedClasses, ";", "append",
                          cls + "STUDENTS.DAT", forgedStudents}),
              0);
    for (const std::string& name : lists)
      ASSERT_EQ(::rename((cls + name).c_str(), PathOf("aside/" + name).c_str()), 0);

    struct Scene {
      const char* what;
      std::vector<std::string> placed;  // of the accounts' files
      const char* schoolsStudents;      // root's students.dat: "" none, "0644", "0664", "linked"
      std::string ann, eve;             // in what the check says; "" for a student who may log in
    };
    const std::string studentList = "the student list | " + cls;
    const std::string classList = "the class list | " + cls;
    const std::vector<Scene> scenes = {
        {"a student's STUDENTS.DAT beside the teacher's students.dat",
         {"students.dat", "STUDENTS.DAT"},
         "",
         studentList + "students.dat | could not be read (it belongs to " + teacherWords +
             ", not to root, so the program does not read it as a list: whoever wrote it could "
             "let anyone log in as anyone; " + toDo + ")",
         studentList + "students.dat | could not be read (it belongs to " + teacherWords},
        {"the student's STUDENTS.DAT alone",
         {"STUDENTS.DAT"},
         "",
         studentList + "STUDENTS.DAT | could not be read (it belongs to " + forgerWords,
         studentList + "STUDENTS.DAT | could not be read (it belongs to " + forgerWords},
        {"the teacher's students.dat alone",
         {"students.dat"},
         "",
         studentList + "students.dat | could not be read (it belongs to " + teacherWords +
             ", not to root, so the program does not read it as a list: whoever wrote it could "
             "let anyone log in as anyone; " + toDo + ")",
         studentList + "students.dat | could not be read (it belongs to " + teacherWords},
        {"a student's CLASSES.DAT beside the teacher's classes.dat",
         {"classes.dat", "CLASSES.DAT"},
         "0644",
         classList + "classes.dat | could not be read (it belongs to " + teacherWords,
         classList + "classes.dat | could not be read (it belongs to " + teacherWords},
        {"a student's STUDENTS.DAT beside root's students.dat",
         {"STUDENTS.DAT"},
         "0644",
         "",
         "is no longer in class"},
        {"root's students.dat that its group may write",
         {},
         "0664",
         studentList + "students.dat | could not be read (it belongs to the account root, but its "
                       "mode, 0664, lets its group write it, so the program does not read it as "
                       "a list: whoever wrote it could let anyone log in as anyone; ask the "
                       "administrator to let only its owner write it (chmod go-w))",
         "could not be read"},
        // A second name made by the school (a backup kept with ln) harms no one: only accounts
        // that may write a file can give it one.
        {"root's students.dat with a second name",
         {},
         "linked",
         "",
         "is no longer in class"},
    };
    std::vector<std::string> placedBefore;
    for (const Scene& scene : scenes) {
      SCOPED_TRACE(scene.what);
      for (const std::string& name : placedBefore)
        ASSERT_EQ(::rename((cls + name).c_str(), PathOf("aside/" + name).c_str()), 0) << name;
      for (const std::string& name : lists) ::unlink((cls + name).c_str());
      placedBefore = scene.placed;
      ::unlink(PathOf("home/students.bak").c_str());
      const bool teachersClasses =
          std::find(scene.placed.begin(), scene.placed.end(), "classes.dat") != scene.placed.end();
      if (!teachersClasses) {
        WriteFile("class/classes.dat", classes);
        ASSERT_EQ(::chmod((cls + "classes.dat").c_str(), 0644), 0);
      }
      for (const std::string& name : scene.placed)
        ASSERT_EQ(::rename(PathOf("aside/" + name).c_str(), (cls + name).c_str()), 0) << name;
      const std::string schools = scene.schoolsStudents;
      if (!schools.empty()) {
        WriteFile("class/students.dat", ann);
        ASSERT_EQ(::chmod((cls + "students.dat").c_str(), schools == "0664" ? 0664 : 0644), 0);
        if (schools == "linked") {
          ASSERT_EQ(::link((cls + "students.dat").c_str(), PathOf("home/students.bak").c_str()), 0);
        }
      }

      Station check({"--as", std::to_string(reader), std::to_string(group), "-", "--patience-ms",
                     "0", "listed-student", cls, "Algebra", "1", "Ann", "1", ";",
                     "listed-student", cls, "Algebra", "1", "Eve", "7"});
      const std::string said = check.Output();
      const size_t lineEnd = said.find('\n');
      const SchoolListsRead read{said.substr(0, lineEnd),
                                 lineEnd == std::string::npos ? "" : said.substr(lineEnd + 1)};
      EXPECT_EQ(check.ExitCode(), 0);
      if (scene.ann.empty())
        EXPECT_EQ(read.ann, "");
      else
        EXPECT_NE(read.ann.find(scene.ann), std::string::npos) << read.ann;
      EXPECT_NE(read.eve, "") << "the forged list was read";
      EXPECT_NE(read.eve.find(scene.eve), std::string::npos) << read.eve;
    }
    for (const std::string& name : placedBefore)
      ASSERT_EQ(::rename((cls + name).c_str(), PathOf("aside/" + name).c_str()), 0) << name;
  }

  // The login's own reading says the same, and the spellings notice names each file's owner.
  ASSERT_EQ(::rename(PathOf("aside/students.dat").c_str(), (cls + "students.dat").c_str()), 0);
  ASSERT_EQ(::rename(PathOf("aside/STUDENTS.DAT").c_str(), (cls + "STUDENTS.DAT").c_str()), 0);
  ::unlink((cls + "classes.dat").c_str());
  ASSERT_EQ(::rename(PathOf("aside/classes.dat").c_str(), (cls + "classes.dat").c_str()), 0);
  gDataPath = cls;
  MessageLog messages;
  EXPECT_TRUE(ReadClassStudents(1).empty());
  EXPECT_EQ(messages.Count(":\n" + cls + "STUDENTS.DAT, made by " + forgerWords +
                           "\n\nThe program uses none of them"),
            1)
      << ::testing::PrintToString(messages.Texts());
  EXPECT_EQ(messages.Count("The student list\n" + cls + "students.dat\ncould not be opened (it "
                           "belongs to " +
                           teacherWords + ", not to root, so the program does not read it as a "
                                          "list: whoever wrote it could let anyone log in as "
                                          "anyone; " +
                           toDo + ")."),
            1)
      << ::testing::PrintToString(messages.Texts());
}

// Two spellings of the class list, both root's and written by nobody else: the current CLASSES.DAT
// and a stale Classes.dat. Which is read goes by name and owner alone: a second name that root
// gives either (a backup kept with ln, which only the school may make of such a file) changes
// nothing.
TEST_F(SchoolFilesTest, ASecondNameOfTheSchoolsListChangesNotWhichSpellingIsRead) {
  if (::geteuid() != 0) GTEST_SKIP() << "other accounts' files and sessions need root";
  gSiteMode = 3;
  const std::string cls = PathOf("class/");
  ASSERT_EQ(::chmod(cls.c_str(), 02770), 0);
  const std::vector<std::pair<std::string, std::string>> files = {
      {"CLASSES.DAT", ClassRecord("Algebra", "1")},
      {"Classes.dat", ClassRecord("Geometry", "1")},
      {"students.dat", NetworkStudentRecord("Ann", "1", "1", "")}};
  for (const auto& [name, bytes] : files) {
    WriteFile("class/" + name, bytes);
    ASSERT_EQ(::chmod((cls + name).c_str(), 0644), 0);
  }
  for (const char* linked : {"", "CLASSES.DAT", "Classes.dat"}) {
    SCOPED_TRACE(*linked ? std::string(linked) + " with a second name" : "no second name");
    ::unlink(PathOf("aside/kept").c_str());
    if (*linked) {
      ASSERT_EQ(::link((cls + linked).c_str(), PathOf("aside/kept").c_str()), 0);
    }
    Station check({"--as", std::to_string(reader), std::to_string(group), "-", "--patience-ms",
                   "0", "listed-student", cls, "Algebra", "1", "Ann", "1"});
    EXPECT_EQ(check.Line(), "") << "the current list was read";
    EXPECT_EQ(check.ExitCode(), 0);
  }
}

// The school's lists, each with a second name (a backup kept with ln), are read with the check's
// one listing of the folder: a file's other names are looked for among the names listed already.
TEST_F(SchoolFilesTest, ListsWithBackupNamesAreReadWithOneListing) {
  if (::geteuid() != 0) GTEST_SKIP() << "other accounts' sessions need root";
  const std::string cls = PathOf("class/");
  ASSERT_EQ(::chmod(cls.c_str(), 02770), 0);
  WriteFile("class/classes.dat", ClassRecord("Algebra", "1"));
  WriteFile("class/students.dat", NetworkStudentRecord("Ann", "1", "1", ""));
  for (const std::string list : {"classes.dat", "students.dat"}) {
    ASSERT_EQ(::chmod((cls + list).c_str(), 0644), 0);
    ASSERT_EQ(::link((cls + list).c_str(), PathOf("aside/" + list).c_str()), 0);
  }
  Station check({"--as", std::to_string(reader), std::to_string(group), "-", "--say-listings",
                 "listed-student", cls, "Algebra", "1", "Ann", "1"});
  EXPECT_EQ(check.Line(), "") << "Ann may log in";
  EXPECT_EQ(check.Line(), "listings 1");
  EXPECT_EQ(check.ExitCode(), 0);
}

// A file of the user's own that another student gave a second name in the class folder, where the
// system does not guard hard links: no store or erase of the user's writes a byte of it, whatever
// the spelling, and the message advises no change of its permissions.
TEST_F(SchoolFilesTest, ASecondNameOfAStudentsOwnFileGetsNoByte) {
  if (::geteuid() != 0) GTEST_SKIP() << "other accounts' files and sessions need root";
  const std::string cls = PathOf("class/");
  ASSERT_EQ(::chmod(cls.c_str(), 02770), 0);
  ASSERT_EQ(::chown(PathOf("home").c_str(), reader, group), 0);
  const std::string notes = "my notes: a line that is no record\n";
  const std::string record = SessionRecordFor(1, 2);
  struct Case {
    const char* what;
    const char* name;
    std::vector<std::string> call;
  };
  const std::vector<Case> cases = {
      {"a store, as RECORDS.DAT", "RECORDS.DAT", {"append", cls + "RECORDS.DAT", record}},
      {"a store, as records.dat", "records.dat", {"append-named", cls, "RECORDS.DAT", record}},
      {"an erase, as RECORDS.DAT", "RECORDS.DAT", {"erase", cls + "RECORDS.DAT", "25", record}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* name : {"RECORDS.DAT", "records.dat"}) ::unlink((cls + name).c_str());
    const std::string own = PathOf("home/notes");
    WriteFile("home/notes", notes);
    ASSERT_EQ(::chown(own.c_str(), reader, reader), 0);
    ASSERT_EQ(::chmod(own.c_str(), 0644), 0);
    ASSERT_EQ(::link(own.c_str(), (cls + c.name).c_str()), 0);
    std::vector<std::string> args = {
        "--patience-ms", "0", "--expect", "refused", "--expect-problem",
        "it is another name of a file elsewhere (it has 2 names), which belongs to user number " +
            std::to_string(reader) +
            ", so the program does not write it. Do not change its permissions: they keep that "
            "file safe. Ask the administrator to remove this name; the program then makes a new "
            "file here"};
    args.insert(args.end(), c.call.begin(), c.call.end());
    EXPECT_EQ(As(reader, args), 0);
    EXPECT_EQ(FileBytes(own), notes);
    struct stat after {};
    ASSERT_EQ(::stat(own.c_str(), &after), 0);
    EXPECT_EQ(after.st_nlink, 2u) << "nothing renamed over the name";
    ::unlink((cls + c.name).c_str());
  }
}

// The records file every student's session writes has second names that any of them may make (the
// system lets whoever may write a file name it): the group's shared file, as the program makes it
// in the set-group-id folder, and the school's own, as the README makes it, store on for everyone,
// its owner too.
TEST_F(SchoolFilesTest, TheSharedRecordsFileWithASecondNameStillStores) {
  if (::geteuid() != 0) GTEST_SKIP() << "other accounts' files and sessions need root";
  const std::string cls = PathOf("class/");
  ASSERT_EQ(::chmod(cls.c_str(), 02770), 0);
  const std::string data = cls + "RECORDS.DAT";
  for (const uid_t owner : {reader, uid_t{0}}) {
    SCOPED_TRACE(owner == 0 ? "root's" : "the first student's");
    ::unlink(data.c_str());
    ::unlink(PathOf("aside/kept").c_str());
    WriteFile("class/RECORDS.DAT", SessionRecordFor(1, 1));
    ASSERT_EQ(::chown(data.c_str(), owner, group), 0);
    ASSERT_EQ(::chmod(data.c_str(), 0660), 0);
    ASSERT_EQ(::link(data.c_str(), PathOf("aside/kept").c_str()), 0);
    std::string expected = SessionRecordFor(1, 1);
    int n = 2;
    for (const uid_t student : {reader, forger, third}) {
      EXPECT_EQ(As(student, {"--patience-ms", "2000", "append", data, SessionRecordFor(1, n)}), 0)
          << "student " << student;
      expected += SessionRecordFor(1, n++);
    }
    EXPECT_EQ(FileBytes(data), expected);
  }
}

// A student gives the school's empty RECORDS.DAT a second name in her home and puts in the class
// folder Records.dat, a second name of another class's records file (one the class may write, or
// not): neither name changes where records go. Every student's store goes into the school's file,
// at once, and the other class's file keeps its bytes.
TEST_F(SchoolFilesTest, SecondNamesLeaveEveryRecordInTheSchoolsFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "other accounts' files and sessions need root";
  const std::string cls = PathOf("class/"), other = PathOf("aside/RECORDS.DAT");
  const gid_t otherClass = UnusedGroup(group + 1);
  const std::string theirs = SessionRecordFor(9, 1);
  for (const mode_t folderMode : {02770, 03770}) {
    for (const gid_t otherGroup : {group, otherClass}) {
      SCOPED_TRACE(std::string(folderMode == 02770 ? "set-group-id folder" : "sticky folder too") +
                   (otherGroup == group ? ", the other file writable by the class" : ""));
      ASSERT_EQ(::chmod(cls.c_str(), folderMode), 0);
      for (const char* name : {"RECORDS.DAT", "Records.dat"}) ::unlink((cls + name).c_str());
      ::unlink(PathOf("home/kept").c_str());
      WriteFile("class/RECORDS.DAT", "");
      ASSERT_EQ(::chown((cls + "RECORDS.DAT").c_str(), 0, group), 0);
      ASSERT_EQ(::chmod((cls + "RECORDS.DAT").c_str(), 0660), 0);
      WriteFile("aside/RECORDS.DAT", theirs);
      ASSERT_EQ(::chown(other.c_str(), 0, otherGroup), 0);
      ASSERT_EQ(::chmod(other.c_str(), 0660), 0);
      ASSERT_EQ(::link((cls + "RECORDS.DAT").c_str(), PathOf("home/kept").c_str()), 0);
      ASSERT_EQ(::link(other.c_str(), (cls + "Records.dat").c_str()), 0);

      std::string stored;
      int n = 1;
      for (const uid_t student : {forger, reader, third}) {
        Station store({"--as", std::to_string(student), std::to_string(group), "-",
                       "--say-counts", "store", cls, SessionRecordFor(1, n)});
        EXPECT_EQ(store.Line(), "tries 2 opens 1") << "stored at once, by student " << student;
        EXPECT_EQ(store.ExitCode(), 0) << "student " << student;
        stored += SessionRecordFor(1, n++);
      }
      EXPECT_EQ(FileBytes(cls + "RECORDS.DAT"), stored);
      EXPECT_EQ(FileBytes(other), theirs);
    }
  }
}

// A student of two classes gives the other class's records file (root's, of that class's group,
// kept in that class's folder) the name RECORDS.DAT in this class's folder: an empty one with the
// sticky bit, one where the school's file is spelt Records.dat, one without the sticky bit whose
// RECORDS.DAT she removed first. The other class's file gets no record, hers or a student's of this
// class alone: beside the school's file the records go there; otherwise every store is refused at
// once, with words that name the name for what it is and ask for it to be removed, never for a
// change of permissions.
TEST_F(SchoolFilesTest, AnotherClasssFileNamedHereGetsNoRecord) {
  if (::geteuid() != 0) GTEST_SKIP() << "other accounts' files and sessions need root";
  const std::string cls = PathOf("class/"), theirs = PathOf("aside/RECORDS.DAT");
  const gid_t otherClass = UnusedGroup(group + 1);
  const uid_t twoClasses = forger;
  const std::string kept = SessionRecordFor(13, 1);
  const std::string words =
      "it is another name of a file kept elsewhere (it has 2 names, and its group, " +
      std::to_string(otherClass) + ", is not the folder's, " + std::to_string(group) +
      "), which belongs to the account root, so a student could have put this name here. Do not "
      "change its permissions: they keep that file safe. Ask the administrator to remove this "
      "name; the program then makes a new file here";
  struct Case {
    const char* what;
    mode_t folderMode;
    bool schoolsSpelling;  // the school's file is there as Records.dat
  };
  const Case cases[] = {{"an empty folder with the sticky bit", 03770, false},
                        {"beside the school's Records.dat", 03770, true},
                        {"in place of the school's RECORDS.DAT", 02770, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(::chmod(cls.c_str(), c.folderMode), 0);
    for (const char* name : {"RECORDS.DAT", "Records.dat"}) ::unlink((cls + name).c_str());
    ::unlink(theirs.c_str());
    WriteFile("aside/RECORDS.DAT", kept);
    ASSERT_EQ(::chown(theirs.c_str(), 0, otherClass), 0);
    ASSERT_EQ(::chmod(theirs.c_str(), 0660), 0);
    if (c.schoolsSpelling) {
      WriteFile("class/Records.dat", "");
      ASSERT_EQ(::chown((cls + "Records.dat").c_str(), 0, group), 0);
      ASSERT_EQ(::chmod((cls + "Records.dat").c_str(), 0660), 0);
    }
    ASSERT_EQ(::link(theirs.c_str(), (cls + "RECORDS.DAT").c_str()), 0);

    std::string stored;
    int n = 0;
    for (const uid_t student : {twoClasses, reader}) {
      std::vector<std::string> args = {
          "--as", std::to_string(student), std::to_string(group),
          student == twoClasses ? std::to_string(otherClass) : "-", "--say-counts"};
      if (!c.schoolsSpelling)
        args.insert(args.end(), {"--expect", "refused", "--expect-problem", words});
      const std::string record = SessionRecordFor(12, ++n);
      args.insert(args.end(), {"store", cls, record});
      Station store(args);
      const std::string counts = store.Line();
      if (!c.schoolsSpelling) {
        EXPECT_EQ(counts, "tries 0 opens 1") << "refused at once";
      }
      EXPECT_EQ(store.ExitCode(), 0) << "student " << student;
      if (c.schoolsSpelling) stored += record;
    }
    EXPECT_EQ(FileBytes(theirs), kept) << "the other class's file";
    if (c.schoolsSpelling) {
      EXPECT_EQ(FileBytes(cls + "Records.dat"), stored);
    }
  }
}

// A student of two classes writes a student list into the other class's records file and gives
// it the name students.dat in this class's folder. It is never read, and what the login's check
// says names it for what it is and advises no change of its permissions: neither while the other
// class may write it, nor once it is made unwritable (as the words for a list others may write
// would have had it), which leaves in it what she wrote.
TEST_F(SchoolFilesTest, AListUnderAnotherClasssFileIsNamedForWhatItIs) {
  if (::geteuid() != 0) GTEST_SKIP() << "other accounts' files and sessions need root";
  const std::string cls = PathOf("class/"), theirs = PathOf("aside/RECORDS.DAT");
  const gid_t otherClass = UnusedGroup(group + 1);
  ASSERT_EQ(::chmod(cls.c_str(), 03770), 0);
  WriteFile("class/classes.dat", ClassRecord("Algebra", "1"));
  ASSERT_EQ(::chmod((cls + "classes.dat").c_str(), 0644), 0);
  WriteFile("aside/RECORDS.DAT", NetworkStudentRecord("Eve", "7", "1", ""));
  ASSERT_EQ(::chown(theirs.c_str(), 0, otherClass), 0);
  ASSERT_EQ(::link(theirs.c_str(), (cls + "students.dat").c_str()), 0);
  const std::string elsewhere = "is another name of a file kept elsewhere (it has 2 names, and its "
                                "group, " + std::to_string(otherClass) + ", is not the folder's, " +
                                std::to_string(group) + "), which belongs to the account root";
  for (const mode_t mode : {0660, 0640}) {
    SCOPED_TRACE(mode == 0660 ? "as the other class may write it" : "made unwritable");
    ASSERT_EQ(::chmod(theirs.c_str(), mode), 0);
    Station check({"--as", std::to_string(reader), std::to_string(group), "-", "--patience-ms",
                   "0", "listed-student", cls, "Algebra", "1", "Eve", "7"});
    const std::string said = check.Line();
    EXPECT_EQ(check.ExitCode(), 0);
    EXPECT_NE(said.find("students.dat | could not be read"), std::string::npos) << said;
    EXPECT_NE(said.find(elsewhere), std::string::npos) << said;
    EXPECT_NE(said.find("the administrator to remove this name"), std::string::npos) << said;
    for (const char* advice : {"chmod", "access", "let only its owner"})
      EXPECT_EQ(said.find(advice), std::string::npos) << advice << " in: " << said;
  }
}

// The group's shared RECORDS.DAT that another account made (a student's store, as the program
// makes it in the set-group-id folder; a teacher, as the README's step 5 run by a teacher makes it)
// is the file every store uses, and no notice says otherwise: none where it is the only spelling;
// beside another student's Records.dat, one that names only that. The store looked at is the
// program's own, with its wiring, run as a student of the group.
TEST_F(SchoolFilesTest, TheGroupsSharedFileOfAnotherAccountsMakingBringsNoNotice) {
  if (::geteuid() != 0) GTEST_SKIP() << "other accounts' files and sessions need root";
  const std::string cls = PathOf("class/"), data = cls + "RECORDS.DAT";
  ASSERT_EQ(::chmod(cls.c_str(), 02770), 0);
  gDataPath = cls;
  struct Case {
    const char* what;
    uid_t maker;          // the teacher's file is made as step 5 does; a student's by a store
    bool othersSpelling;  // a third student's own Records.dat, holding data, beside it
  };
  const Case cases[] = {{"made by another student's store", forger, false},
                        {"made by the teacher", teacher, false},
                        {"made by the teacher, beside a student's Records.dat", teacher, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* name : {"RECORDS.DAT", "Records.dat"}) ::unlink((cls + name).c_str());
    std::string expected;
    if (c.maker == teacher) {
      WriteFile("class/RECORDS.DAT", "");
      ASSERT_EQ(::chown(data.c_str(), teacher, group), 0);
      ASSERT_EQ(::chmod(data.c_str(), 0660), 0);
    } else {
      ASSERT_EQ(As(c.maker, {"store", cls, SessionRecordFor(1, 1)}), 0);
      expected = SessionRecordFor(1, 1);
    }
    if (c.othersSpelling) {
      WriteFile("class/Records.dat", SessionRecordFor(1, 9));
      ASSERT_EQ(::chown((cls + "Records.dat").c_str(), third, group), 0);
      ASSERT_EQ(::chmod((cls + "Records.dat").c_str(), 0600), 0);
    }
    MessageLog messages;
    {
      // This process as the student, as far as files are concerned, for the one store.
      ASSERT_EQ(::setegid(group), 0);
      ASSERT_EQ(::seteuid(reader), 0);
      const RecordSaved saved = SaveInRecordsFile(SessionRecordFor(1, 2));
      ASSERT_EQ(::seteuid(0), 0);
      ASSERT_EQ(::setegid(0), 0);
      EXPECT_EQ(saved.status, vb::FileStatus::Ok);
    }
    if (c.othersSpelling) {
      ASSERT_EQ(messages.Texts().size(), 1u) << ::testing::PrintToString(messages.Texts());
      const std::string& text = messages.Texts()[0];
      EXPECT_NE(text.find("who may write it:\n" + cls + "Records.dat, made by user number " +
                          std::to_string(third) + "\n\nThe program uses only\n" + data),
                std::string::npos)
          << text;
    } else {
      EXPECT_EQ(messages.Texts(), std::vector<std::string>{});
    }
    EXPECT_EQ(FileBytes(data), expected + SessionRecordFor(1, 2));
  }
}

// The records file a student's store makes appears at its name only whole, the group's to write
// whatever the maker's umask: another student's store while the maker is held up right after
// making it (or was killed there) stores at once, in a file of its own making, and the maker's
// record then goes into that one. A killed maker's file is gone once another store makes the file.
TEST_F(SchoolFilesTest, ARecordsFileBeingMadeRefusesNobody) {
  if (::geteuid() != 0) GTEST_SKIP() << "other accounts' files and sessions need root";
  const std::string cls = PathOf("class/"), data = cls + "RECORDS.DAT";
  ASSERT_EQ(::chmod(cls.c_str(), 02770), 0);
  const auto storeAs = [this, &cls](uid_t student, int n, std::vector<std::string> options = {}) {
    options.insert(options.begin(), {"--as", std::to_string(student), std::to_string(group), "-",
                                     "--umask", "077"});
    options.insert(options.end(), {"store", cls, SessionRecordFor(1, n)});
    return options;
  };
  for (const bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "the maker killed" : "the maker held up");
    ::unlink(data.c_str());
    Station maker(storeAs(forger, 1, {"--stop-at", "DataFileMade"}));
    ASSERT_TRUE(maker.WaitUntilStopped());
    if (killed) {
      ::kill(maker.pid(), SIGKILL);
      EXPECT_EQ(maker.ExitCode(), -1);
    }
    EXPECT_EQ(Station(storeAs(reader, 2)).ExitCode(), 0) << "the other student's store";
    if (!killed) {
      maker.Continue();
      EXPECT_EQ(maker.ExitCode(), 0);
    }
    EXPECT_EQ(FileBytes(data), SessionRecordFor(1, 2) + (killed ? "" : SessionRecordFor(1, 1)));
    struct stat made {};
    ASSERT_EQ(::stat(data.c_str(), &made), 0);
    EXPECT_EQ(made.st_mode & 07777, 0660u);
    EXPECT_EQ(made.st_gid, group);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(cls))
      names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"RECORDS.DAT"}) << "nothing left beside it";
  }
}

// A store that waiting cannot help is told at once, with its true cause, and no advice that would
// open up a file anyone but the school could have put there: the school's file that the students'
// group may only read (give the group access); another student's own file, with one name or two
// (its owner's own: put the school's file in its place), as a store makes it and its owner then
// closes it; another account's file with a second name in a folder others may write (a teacher's
// class file with a backup name, say: another name of a file kept elsewhere, never advice to open
// it up); the class's shared file, for a student not in the class's group (whose group it is).
TEST_F(SchoolFilesTest, AStoreRefusedForPermissionIsToldAtOnce) {
  if (::geteuid() != 0) GTEST_SKIP() << "other accounts' files and sessions need root";
  const std::string cls = PathOf("class/"), data = cls + "RECORDS.DAT";
  struct Case {
    const char* what;
    uid_t owner;
    mode_t mode;
    std::string words;  // in what the store says
    mode_t folderMode = 02770;
    bool backup = false;  // the file has a second name elsewhere
    const char* status = "cannot-open";
    bool inGroup = true;  // the student's session has the class's group
  };
  const auto ownOf = [](uid_t owner, const char* mode) {
    return "permission denied: it belongs to user number " + std::to_string(owner) +
           " and its mode, " + mode +
           ", does not let this account write it. It is that account's own file, not the "
           "school's, so the program asks nobody to open it to others: ask the administrator to "
           "put the school's own file in its place";
  };
  const std::vector<Case> cases = {
      {"the school's file, 0640", 0, 0640,
       "permission denied: it belongs to the account root and its mode, 0640, does not let this "
       "account write it; ask the administrator to give the students' group read and write "
       "access to it"},
      {"another student's file, 0600", forger, 0600, ownOf(forger, "0600")},
      {"another student's file, 0600, with a second name", third, 0600, ownOf(third, "0600"),
       02770, true},
      {"a teacher's file, 0640, with a backup name, in a 0770 folder", teacher, 0640,
       "it is another name of a file kept elsewhere (it has 2 names, and accounts other than the "
       "school may write the folder), which belongs to user number " + std::to_string(teacher) +
           ", so a student could have put this name here. Do not change its permissions: they "
           "keep that file safe. Ask the administrator to remove this name; the program then "
           "makes a new file here",
       0770, true, "refused"},
      {"the class's shared file, for a student not in the class's group", 0, 0660,
       "permission denied: it belongs to the account root and its mode, 0660, lets its group, " +
           std::to_string(group) + ", write it, and user number " + std::to_string(reader) +
           " is not a member of that group; ask the administrator to add this account to that "
           "group if it is a student of this class",
       02771, false, "cannot-open", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(::chmod(cls.c_str(), c.folderMode), 0);
    ::unlink(PathOf("aside/backup").c_str());
    WriteFile("class/RECORDS.DAT", "");
    ASSERT_EQ(::chown(data.c_str(), c.owner, group), 0);
    ASSERT_EQ(::chmod(data.c_str(), c.mode), 0);
    if (c.backup) {
      ASSERT_EQ(::link(data.c_str(), PathOf("aside/backup").c_str()), 0);
    }
    Station store({"--as", std::to_string(reader),
                   std::to_string(c.inGroup ? group : UnusedGroup(group + 1)), "-", "--say-counts",
                   "--expect", c.status, "--expect-problem", c.words, "store", cls,
                   SessionRecordFor(1, 1)});
    EXPECT_EQ(store.Line(), "tries 0 opens 1") << "tried once, not again";
    EXPECT_EQ(store.ExitCode(), 0);
    EXPECT_EQ(FileBytes(data), "");
  }
}

// A student whose account is a member of the class's group by the account database, but whose
// session started before it became one (a session keeps the groups it started with), is told to
// log out and in again, whatever keeps the session out: the file, in a folder others may enter;
// the folder itself, where only the group may enter it (set-group-id, with the sticky bit or
// without); the folder, where others may enter it but only the group may make the missing file.
TEST_F(SchoolFilesTest, AStudentWhoJoinedTheGroupSinceTheSessionBeganIsToldToLogInAgain) {
  if (::geteuid() != 0) GTEST_SKIP() << "other accounts' files and sessions need root";
  // An account that the account database lists in a group (a system account here, as the test
  // makes no accounts) and a session without that group.
  setgrent();
  const struct group* found = nullptr;
  const passwd* member = nullptr;
  while ((found = ::getgrent()) != nullptr) {
    for (char** name = found->gr_mem; *name && !member; ++name) {
      const passwd* pw = ::getpwnam(*name);
      if (pw && pw->pw_uid != 0 && pw->pw_gid != found->gr_gid) member = pw;
    }
    if (member) break;
  }
  if (!member) {
    endgrent();
    GTEST_SKIP() << "no account here is listed as a member of a group";
  }
  const gid_t listed = found->gr_gid;
  const std::string groupName = found->gr_name, account = member->pw_name;
  const uid_t uid = member->pw_uid;
  const gid_t primary = member->pw_gid;
  endgrent();
  const std::string cls = PathOf("class/"), data = cls + "RECORDS.DAT";
  const std::string folder = cls.substr(0, cls.size() - 1);
  const std::string late = "; the account " + account +
                           " is a member of that group, but this session started before it "
                           "became one: log out and log in again";
  struct Case {
    mode_t folderMode;
    bool file;  // the school's RECORDS.DAT, 0660, of the group, is there
    std::string words;
  };
  const Case cases[] = {
      {02771, true,
       "permission denied: it belongs to the account root and its mode, 0660, lets its group, " +
           groupName + ", write it" + late},
      {02770, true,
       "permission denied: the folder " + folder +
           " belongs to the account root and its mode, 2770, lets its group, " + groupName +
           ", go into it" + late},
      {03770, true,
       "permission denied: the folder " + folder +
           " belongs to the account root and its mode, 3770, lets its group, " + groupName +
           ", go into it" + late},
      {02775, false,
       "permission denied: the folder " + folder +
           " does not let the program create files in it; its mode, 2775, lets its group, " +
           groupName + ", create files in it" + late},
  };
  ASSERT_EQ(::chown(cls.c_str(), 0, listed), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    ASSERT_EQ(::chmod(cls.c_str(), c.folderMode), 0);
    ::unlink(data.c_str());
    if (c.file) {
      WriteFile("class/RECORDS.DAT", "");
      ASSERT_EQ(::chown(data.c_str(), 0, listed), 0);
      ASSERT_EQ(::chmod(data.c_str(), 0660), 0);
    }
    Station store({"--as", std::to_string(uid), std::to_string(primary), "-", "--say-counts",
                   "--expect", "cannot-open", "--expect-problem", c.words, "store", cls,
                   SessionRecordFor(1, 1)});
    const std::string counts = store.Line();
    EXPECT_EQ(counts.rfind("tries 0 opens ", 0), 0u) << "told at once, not after waits: " << counts;
    EXPECT_EQ(store.ExitCode(), 0);
  }
}

}  // namespace
