// The program's wiring: start-up shows the login of the record-keeping mode, the roster items of
// the main menu open the student screens, and the session records carry the logged-in student.
#include <unistd.h>

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/wiring.h"
#include "engine/data_file_names.h"
#include "engine/frmLogo.h"
#include "engine/frmMainMenu.h"
#include "engine/logged_in.h"
#include "engine/session_record.h"
#include "engine/settings.h"
#include "engine/site.h"
#include "engine/student_screens.h"
#include "platform/data_files/lock_file.h"
#include "platform/data_files/recordfile.h"
#include "records/erase_records.h"
#include "records/frmLogin.h"
#include "records/frmNetworkLogin.h"
#include "records/login_state.h"
#include "support/problem_words.h"
#include "support/records_fixture.h"
#include "support/scripted_user.h"

using namespace testing_support;

class Wiring : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    gProgramFolderForTesting = dir_.path().toStdString() + "/program/";
    QDir().mkpath(QString::fromStdString(gProgramFolderForTesting));
    WireProgram();
  }
  void TearDown() override {
    frmMainMenu::UnloadIfLoaded();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    gStudentScreens = {};
    gLoggedInStudent = nullptr;
    gSessionRecordRefusal = nullptr;
    gUnlockedStoreNotice = nullptr;
    gSpellingsNotice = nullptr;
    gProgramFolderForTesting.clear();
    gSiteMode = 1;
    gClassName.clear();
    gStudentName.clear();
    gClassNumber = gStudentNumber = 0;
  }
  void Write(const std::string& path, const std::string& bytes) { std::ofstream(path) << bytes; }
  std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  QTemporaryDir dir_;
};

TEST_F(Wiring, SingleUserModeLogsInThroughTheRosterLogin) {
  gSiteMode = 2;
  Write(gProgramFolderForTesting + "STUDENTS.DAT", RosterRecord("Ada", "01"));
  ScriptedUser user;
  user.ClickInModal("Click to Continue");
  ClickIn(user, "Student Login", "&Skip Login");
  user.Start();
  frmMainMenu& menu = frmMainMenu::Get();
  EXPECT_TRUE(user.Finished());
  EXPECT_FALSE(frmLogin::Loaded());
  EXPECT_EQ(gDataPath, gProgramFolderForTesting);
  EXPECT_TRUE(menu.mnuRecordsStudents->isEnabled());
}

TEST_F(Wiring, NetworkModeShowsTheNetworkLoginWithDataOneFolderUp) {
  gSiteMode = 3;
  Write(dir_.path().toStdString() + "/classes.dat", ClassRecord("Period 1", "01"));
  ScriptedUser user;
  user.ClickInModal("Click to Continue");
  user.Then("the network login is up", [] {
    return frmNetworkLogin::Loaded() && QApplication::activeModalWidget() == &frmNetworkLogin::Get();
  });
  user.ClickInModal("&Skip Login");
  user.Start();
  frmMainMenu& menu = frmMainMenu::Get();
  EXPECT_TRUE(user.Finished());
  EXPECT_EQ(gDataPath, gProgramFolderForTesting + "../");
  EXPECT_FALSE(menu.mnuRecordsStudents->isEnabled());
  EXPECT_TRUE(gStudentName.empty());
}

TEST_F(Wiring, SessionRecordsCarryWhoTheLoginsLoggedIn) {
  const struct {
    int mode;
    const char* className;
    const char* studentName;
    int classNumber, studentNumber;
    const char* expectedNumbers;
    bool kept;
  } rows[] = {
      {2, "", "Ann", 99, 7, "9907", true},
      {3, "Room 4", "Bo", 4, 12, "0412", true},
      {3, "Room 4", "", 4, 0, "0400", false},
      {2, "", "", 0, 0, "0000", false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.expectedNumbers);
    gSiteMode = r.mode;
    gClassName = r.className;
    gStudentName = r.studentName;
    gClassNumber = r.classNumber;
    gStudentNumber = r.studentNumber;
    EXPECT_EQ(BuildSessionRecord(kPracticeSessionKind, 2, 1, 1, 1).substr(2, 4), r.expectedNumbers);
    EXPECT_EQ(RecordsFileKeepsThisStudent(), r.kept);
  }

  // Without the wiring the engine sees nobody, whatever the logins hold.
  gLoggedInStudent = nullptr;
  gSiteMode = 2;
  gStudentName = "Ann";
  gClassNumber = 99;
  EXPECT_EQ(BuildSessionRecord(kPracticeSessionKind, 2, 1, 1, 1).substr(2, 4), "0000");
  EXPECT_FALSE(RecordsFileKeepsThisStudent());
}

// Where the data folder refuses byte-range locks and lock files alike, records are still appended,
// and the user is told once in the run, for each file, that it cannot be locked and what that may
// cost: no program can promise that nothing is lost when two computers write at once without
// locks. Erasing is refused there. Where only byte-range locks are refused, the lock file takes
// their place and nothing is said.
TEST_F(Wiring, AFileThatCannotBeLockedIsReportedOncePerRun) {
  gDataPath = dir_.path().toStdString() + "/";
  MessageLog messages;
  vb::SetLocksRefusedForTesting(true);
  EXPECT_TRUE(AppendSessionRecord(SessionRecordFor(99, 5)));
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{});
  vb::SetLockFilesRefusedForTesting(true);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(AppendSessionRecord(SessionRecordFor(99, 1 + i)));
  EXPECT_FALSE(DeleteStudentRecords(2, 1));
  vb::SetLockFilesRefusedForTesting(false);
  EXPECT_TRUE(DeleteStudentRecords(5, 1));
  vb::SetLocksRefusedForTesting(false);
  EXPECT_TRUE(AppendSessionRecord(SessionRecordFor(99, 4)));

  EXPECT_EQ(ReadAll(gDataPath + "RECORDS.DAT"),
            SessionRecordFor(99, 1) + SessionRecordFor(99, 2) + SessionRecordFor(99, 3) +
                SessionRecordFor(99, 4));
  ASSERT_EQ(messages.Texts().size(), 1u) << ::testing::PrintToString(messages.Texts());
  const std::string& text = messages.Texts()[0];
  EXPECT_NE(text.find(gDataPath + "RECORDS.DAT"), std::string::npos) << text;
  EXPECT_NE(text.find("cannot be locked"), std::string::npos) << text;
  EXPECT_NE(text.find("does not let the program create its lock file there"), std::string::npos)
      << "why: " << text;
  EXPECT_NE(text.find("at the same moment, what one of them writes may be lost"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("without overwriting"), std::string::npos) << text;
}

// Where more than one spelling of a data file's name holds data, the program uses one of them and
// says once in the run which files they are and which one it uses.
TEST_F(Wiring, SeveralFilesOfOneNameHoldingDataAreNamedOncePerRun) {
  gDataPath = dir_.path().toStdString() + "/";
  gSiteMode = 2;
  Write(gDataPath + "RECORDS.DAT", SessionRecordFor(99, 1));
  Write(gDataPath + "records.dat", SessionRecordFor(99, 2) + SessionRecordFor(99, 3));
  Write(gDataPath + "Records.dat", "");
  MessageLog messages;
  EXPECT_TRUE(AppendSessionRecord(SessionRecordFor(99, 4)));
  EXPECT_TRUE(DeleteStudentRecords(1, 1));
  EXPECT_TRUE(AppendSessionRecord(SessionRecordFor(99, 5)));

  EXPECT_EQ(ReadAll(gDataPath + "records.dat"), SessionRecordFor(99, 2) + SessionRecordFor(99, 3))
      << "the others are left as they are";
  ASSERT_EQ(messages.Texts().size(), 1u) << ::testing::PrintToString(messages.Texts());
  const std::string& text = messages.Texts()[0];
  EXPECT_NE(text.find("each of them holds data:\n" + gDataPath + "RECORDS.DAT, made by " +
                      AccountWords(::geteuid()) + "\n" + gDataPath + "records.dat, made by " +
                      AccountWords(::geteuid()) + "\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("uses only\n" + gDataPath + "RECORDS.DAT, made by " +
                      AccountWords(::geteuid()) + "\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("Records.dat"), std::string::npos) << "an empty file is not named: " << text;
}

// The program's own spelling is used even while it is empty; a file of another spelling that holds
// data beside it is named, so that nobody wonders where its records went.
TEST_F(Wiring, AnEmptyFileUsedBesideAFullOneOfAnotherSpellingIsNamed) {
  gDataPath = dir_.path().toStdString() + "/";
  gSiteMode = 2;
  Write(gDataPath + "RECORDS.DAT", "");
  Write(gDataPath + "records.dat", SessionRecordFor(99, 2));
  MessageLog messages;
  EXPECT_TRUE(AppendSessionRecord(SessionRecordFor(99, 4)));

  EXPECT_EQ(ReadAll(gDataPath + "RECORDS.DAT"), SessionRecordFor(99, 4));
  EXPECT_EQ(ReadAll(gDataPath + "records.dat"), SessionRecordFor(99, 2));
  ASSERT_EQ(messages.Texts().size(), 1u) << ::testing::PrintToString(messages.Texts());
  const std::string& text = messages.Texts()[0];
  EXPECT_NE(text.find("that holds data:\n" + gDataPath + "records.dat, made by "),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("uses only\n" + gDataPath + "RECORDS.DAT"), std::string::npos) << text;
}

// A spelling that another account made is passed over for the school's, even an empty one, and
// the message names both.
TEST_F(Wiring, AnotherAccountsSpellingIsPassedOverAndNamed) {
  if (::geteuid() != 0) GTEST_SKIP() << "making another account's file needs root";
  gDataPath = dir_.path().toStdString() + "/";
  gSiteMode = 2;
  Write(gDataPath + "RECORDS.DAT", "");
  Write(gDataPath + "Records.dat", SessionRecordFor(99, 1));
  ASSERT_EQ(::chown((gDataPath + "Records.dat").c_str(), 12345, 0), 0);
  MessageLog messages;
  EXPECT_TRUE(AppendSessionRecord(SessionRecordFor(99, 2)));

  EXPECT_EQ(ReadAll(gDataPath + "RECORDS.DAT"), SessionRecordFor(99, 2));
  EXPECT_EQ(ReadAll(gDataPath + "Records.dat"), SessionRecordFor(99, 1));
  ASSERT_EQ(messages.Texts().size(), 1u) << ::testing::PrintToString(messages.Texts());
  const std::string& text = messages.Texts()[0];
  EXPECT_NE(text.find("does not use for who made it or who may write it:\n" + gDataPath +
                      "Records.dat, made by user number 12345\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("uses only\n" + gDataPath + "RECORDS.DAT, made by " +
                      AccountWords(::geteuid()) + "\n"),
            std::string::npos)
      << text;
}
