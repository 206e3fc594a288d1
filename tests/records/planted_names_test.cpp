// Names that another account can put in a shared data folder: a link of its own beside the
// school's empty RECORDS.DAT, a file of its own under another spelling of it, a second name of the
// records file under a list's name, a named pipe under a data file's name. The program's sessions,
// erases and lists keep to the school's files and say at once what they refuse.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "app/wiring.h"
#include "engine/logged_in.h"
#include "engine/session_record.h"
#include "engine/site.h"
#include "engine/student_screens.h"
#include "platform/data_files/data_file_trust.h"
#include "records/erase_records.h"
#include "records/network_lists.h"
#include "records/records_file.h"
#include "records/roster_fields.h"
#include "support/problem_words.h"
#include "support/hang_guard.h"
#include "support/pipe_watch.h"
#include "support/records_fixture.h"

using namespace testing_support;

namespace {

// With the program's wiring, which names the spellings passed over and the records file's name.
class PlantedNamesTest : public WiredRecordsTest {};

// Another student's link "Records.dat" to a file of theirs, beside the empty RECORDS.DAT the
// school made: sessions store into RECORDS.DAT and erases change only it.
TEST_F(PlantedNamesTest, AnotherAccountsLinkBesideTheEmptyRecordsFileIsLeftAlone) {
  if (::geteuid() != 0) GTEST_SKIP() << "making another account's link needs root";
  const std::string theirs = "export PS1='$ '\n" + SessionRecordFor(99, 1);
  WriteFile("bashrc", theirs);
  WriteFile("RECORDS.DAT", "");
  ASSERT_EQ(::symlink(PathOf("bashrc").c_str(), PathOf("Records.dat").c_str()), 0);
  ASSERT_EQ(::lchown(PathOf("Records.dat").c_str(), 12345, 0), 0);

  MessageLog messages;
  EXPECT_TRUE(AppendSessionRecord(SessionRecordFor(99, 2)));
  EXPECT_EQ(ReadFile("RECORDS.DAT"), SessionRecordFor(99, 2));
  EXPECT_TRUE(AppendSessionRecord(SessionRecordFor(99, 3)));
  EXPECT_TRUE(DeleteStudentRecords(2, 1));
  EXPECT_EQ(ReadFile("RECORDS.DAT"), SessionRecordFor(99, 3));
  EXPECT_TRUE(DeleteStudentRecords(0, 2));
  EXPECT_EQ(ReadFile("RECORDS.DAT"), "");
  EXPECT_EQ(ReadFile("bashrc"), theirs);

  // Its link under the program's own name: nothing is stored or erased through it, and the
  // message names it and its owner.
  ::unlink(PathOf("RECORDS.DAT").c_str());
  ::unlink(PathOf("Records.dat").c_str());
  ASSERT_EQ(::symlink(PathOf("bashrc").c_str(), PathOf("RECORDS.DAT").c_str()), 0);
  ASSERT_EQ(::lchown(PathOf("RECORDS.DAT").c_str(), 12345, 0), 0);
  const std::string why =
      PathOf("RECORDS.DAT") +
      " is a link owned by user number 12345, not by root, the data folder's "
      "owner or the user running the program, so the program does not follow it";
  EXPECT_FALSE(AppendSessionRecord(SessionRecordFor(99, 4)));
  EXPECT_EQ(messages.Count(why), 1) << ::testing::PrintToString(messages.Texts());
  EXPECT_FALSE(DeleteStudentRecords(0, 2));
  EXPECT_EQ(LastFileProblemWords(), why);
  EXPECT_EQ(ReadFile("bashrc"), theirs);
}

// Another student's own Records.dat, the only spelling there is (the school made no RECORDS.DAT):
// no session stores in it and no list shows what she put in it. The program makes its own
// RECORDS.DAT beside it and says what it passed over, and whose it is.
TEST_F(PlantedNamesTest, AnotherAccountsLoneSpellingDoesNotTakeTheRecords) {
  if (::geteuid() != 0) GTEST_SKIP() << "making another account's file needs root";
  const std::string forged = SessionRecordFor(99, 5);
  WriteFile("Records.dat", forged);
  ASSERT_EQ(::chmod(PathOf("Records.dat").c_str(), 0666), 0);
  ASSERT_EQ(::chown(PathOf("Records.dat").c_str(), 12345, 0), 0);

  MessageLog messages;
  EXPECT_TRUE(AppendSessionRecord(SessionRecordFor(99, 2)));
  EXPECT_EQ(ReadFile("RECORDS.DAT"), SessionRecordFor(99, 2));
  EXPECT_EQ(ReadFile("Records.dat"), forged);
  EXPECT_EQ(NumbersWithRecords(), std::optional<std::set<int>>(std::set<int>{2}));
  EXPECT_EQ(messages.Count("does not use for who made it or who may write it:\n" +
                           PathOf("Records.dat") + ", made by user number 12345\n\nThe program "
                                                   "uses only\n" +
                           PathOf("RECORDS.DAT")),
            1)
      << ::testing::PrintToString(messages.Texts());
}

// A student may write the records file, so may give it another name: `ln RECORDS.DAT
// STUDENTS.DAT`. That name never outranks the school tool's students.dat, and alone it is not read
// as the student list: the message says whose file it is.
TEST_F(PlantedNamesTest, ASecondNameOfTheRecordsFileIsNoList) {
  gSiteMode = 3;
  const std::string ann = NetworkStudentRecord("Ann", "1", "1", "secret");
  WriteFile("classes.dat", ClassRecord("Algebra", "1"));
  WriteFile("students.dat", ann);
  WriteFile("RECORDS.DAT", Join({SessionRecordFor(1, 1), SessionRecordFor(1, 2)}));
  ASSERT_EQ(::chmod(PathOf("RECORDS.DAT").c_str(), 0666), 0);  // every student writes it
  ASSERT_EQ(::link(PathOf("RECORDS.DAT").c_str(), PathOf("STUDENTS.DAT").c_str()), 0);

  MessageLog messages;
  EXPECT_EQ(ReadClassStudents(1), std::vector<std::string>{NetworkStudentListItem(ann)})
      << "the school's list, with Ann's password";
  EXPECT_EQ(messages.Count(PathOf("STUDENTS.DAT") + ", a second name of a file"), 1)
      << ::testing::PrintToString(messages.Texts());

  ::unlink(PathOf("students.dat").c_str());
  EXPECT_TRUE(ReadClassStudents(1).empty());
  EXPECT_EQ(messages.Count(PathOf("STUDENTS.DAT") + "\ncould not be opened (it is another name of " +
                           PathOf("RECORDS.DAT") +
                           " (the same file), so the program does not use it)"),
            1)
      << ::testing::PrintToString(messages.Texts());
  EXPECT_EQ(ReadFile("RECORDS.DAT"), Join({SessionRecordFor(1, 1), SessionRecordFor(1, 2)}));
}

// A named pipe under RECORDS.DAT (nobody reads it) or classes.dat (nobody writes it) is named at
// once; nothing waits on it and no record counts as saved.
TEST_F(PlantedNamesTest, ANamedPipeUnderADataFileIsToldAtOnce) {
  MessageLog messages;
  ASSERT_EQ(::mkfifo(PathOf("RECORDS.DAT").c_str(), 0666), 0);
  {
    testing_support::PipeWatch watch(PathOf("RECORDS.DAT"));
    EXPECT_FALSE(AppendSessionRecord(SessionRecordFor(99, 1)));
    EXPECT_FALSE(watch.Finish()) << "the store waited on the pipe";
  }
  EXPECT_EQ(messages.Count(PathOf("RECORDS.DAT") +
                           "\ncould not be saved (it is a named pipe, not a file of data)"),
            1)
      << ::testing::PrintToString(messages.Texts());

  gSiteMode = 3;
  ASSERT_EQ(::mkfifo(PathOf("classes.dat").c_str(), 0666), 0);
  {
    testing_support::PipeWatch watch(PathOf("classes.dat"));
    EXPECT_TRUE(ReadClassList().empty());
    EXPECT_FALSE(watch.Finish()) << "the class list waited on the pipe";
  }
  EXPECT_EQ(messages.Count(PathOf("classes.dat") +
                           "\ncould not be opened (it is a named pipe, not a file of data)"),
            1)
      << ::testing::PrintToString(messages.Texts());
}

}  // namespace
