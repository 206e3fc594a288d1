// Names that another account can put in a shared data folder: a link of its own beside the
// school's empty RECORDS.DAT, a named pipe under a data file's name. The program's sessions and
// erases keep to the school's files and say at once what they refuse.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/session_record.h"
#include "records/erase_records.h"
#include "records/network_lists.h"
#include "support/hang_guard.h"
#include "support/pipe_watch.h"
#include "support/records_fixture.h"

using namespace testing_support;

namespace {

class PlantedNamesTest : public RecordsTest {};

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

  // The link alone under the name: nothing is stored or erased through it, and the message names
  // it and its owner.
  ::unlink(PathOf("RECORDS.DAT").c_str());
  const std::string why =
      PathOf("Records.dat") +
      " is a link owned by user number 12345, not by root, the folder's "
      "owner or the user running the program, so the program does not follow it";
  EXPECT_FALSE(AppendSessionRecord(SessionRecordFor(99, 4)));
  EXPECT_EQ(messages.Count(why), 1) << ::testing::PrintToString(messages.Texts());
  EXPECT_FALSE(DeleteStudentRecords(0, 2));
  EXPECT_EQ(vb::LastFileProblem(), why);
  EXPECT_EQ(ReadFile("bashrc"), theirs);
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
