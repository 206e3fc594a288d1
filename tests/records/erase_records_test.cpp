#include "records/erase_records.h"

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>

#include "platform/data_files/recordfile.h"
#include "records/frmStudents.h"
#include "support/problem_words.h"
#include "support/file_size_limit.h"
#include "support/records_fixture.h"

using namespace testing_support;

namespace {

class EraseRecordsTest : public RecordsTest {
 protected:
  void TearDown() override {
    vb::SetLocksRefusedForTesting(false);
    RecordsTest::TearDown();
  }
};

std::string With(std::string record, size_t at, const std::string& bytes) {
  return record.replace(at, bytes.size(), bytes);
}

TEST_F(EraseRecordsTest, OneStudentsRecordsGoWhateverTheirProductAndClass) {
  std::string other = SessionRecordFor(99, 3);
  other.replace(0, 2, "Q1");
  WriteFile("RECORDS.DAT",
            Join({SessionRecordFor(99, 1), SessionRecordFor(99, 3), SessionRecordFor(99, 13), other,
                  SessionRecordFor(4, 3), SessionRecordFor(99, 2, 7)}));
  WriteFile("RECORDS.TMP", Join(std::vector<std::string>(10, SessionRecordFor(99, 5))));
  EXPECT_TRUE(DeleteStudentRecords(3, 1));
  EXPECT_EQ(ReadFile("RECORDS.DAT"),
            Join({SessionRecordFor(99, 1), SessionRecordFor(99, 13), SessionRecordFor(99, 2, 7)}));
}

TEST_F(EraseRecordsTest, AStudentWithoutRecordsLeavesTheFileAsItWas) {
  const std::string records = Join({SessionRecordFor(99, 1), SessionRecordFor(99, 2)}) + "K7990";
  WriteFile("records.dat", records);
  EXPECT_TRUE(DeleteStudentRecords(7, 1));
  // The partial last record is nobody's record: it stays too.
  EXPECT_EQ(ReadFile("records.dat"), records);
  EXPECT_FALSE(Exists("RECORDS.DAT"));
}

TEST_F(EraseRecordsTest, ModeTwoEmptiesTheFileAndOtherModesDoNothing) {
  const std::string records = Join({SessionRecordFor(99, 1), SessionRecordFor(99, 2)});
  WriteFile("RECORDS.DAT", records);
  WriteFile("RECORDS.TMP", SessionRecordFor(99, 8));
  EXPECT_TRUE(DeleteStudentRecords(1, 3));
  EXPECT_EQ(ReadFile("RECORDS.DAT"), records);
  EXPECT_TRUE(DeleteStudentRecords(0, 2));
  EXPECT_EQ(ReadFile("RECORDS.DAT"), "");
  EXPECT_EQ(ReadFile("RECORDS.TMP"), SessionRecordFor(99, 8));
}

// Emptying the records file needs nothing of it, so one too large to read (a sparse 100 MiB file)
// is emptied too, by the records manager and with the whole roster, as one with the roster.
TEST_F(EraseRecordsTest, ErasingAllEmptiesAFileTooLargeToRead) {
  for (const bool withRoster : {false, true}) {
    SCOPED_TRACE(withRoster ? "with the roster" : "alone");
    WriteFile("STUDENTS.DAT", RosterRecord("Ann", "1"));
    WriteFile("RECORDS.DAT", SessionRecordFor(99, 1));
    ASSERT_EQ(::truncate(PathOf("RECORDS.DAT").c_str(), off_t{100} << 20), 0);
    if (withRoster) {
      EXPECT_EQ(frmStudents::FileDeleteEveryone(), RosterResult::Ok);
      EXPECT_EQ(ReadFile("STUDENTS.DAT"), "");
    } else {
      EXPECT_TRUE(DeleteStudentRecords(0, 2)) << LastFileProblemWords();
    }
    struct stat after {};
    ASSERT_EQ(::stat(PathOf("RECORDS.DAT").c_str(), &after), 0);
    EXPECT_EQ(after.st_size, 0);
  }
}

TEST_F(EraseRecordsTest, AMissingFileIsCreatedEmpty) {
  EXPECT_TRUE(DeleteStudentRecords(1, 1));
  EXPECT_TRUE(Exists("RECORDS.DAT"));
  EXPECT_EQ(ReadFile("RECORDS.DAT"), "");
}

TEST_F(EraseRecordsTest, AnEraseThatCannotWriteLosesNothing) {
  const std::string records = Join({SessionRecordFor(99, 1), SessionRecordFor(99, 2)});
  WriteFile("RECORDS.DAT", records);
  {
    const FileSizeLimit fullDisk(10);
    EXPECT_FALSE(DeleteStudentRecords(1, 1));
  }
  EXPECT_EQ(ReadFile("RECORDS.DAT"), records);
  EXPECT_EQ(FileNames(), std::vector<std::string>{"RECORDS.DAT"}) << "no scratch file is left";
}

// Erasing one student takes a record or an entry of another shape only when its student field
// (characters 5-6) reads as that student; everything else stays where it is, byte for byte: a
// record of a shape the program cannot read, an entry whose student field holds blanks or zero
// bytes (nobody's, which could be anybody's), torn writes.
TEST_F(EraseRecordsTest, ARecordGoesOnlyWhenItIsTheStudents) {
  const std::string s1 = SessionRecordFor(99, 1), s2 = SessionRecordFor(99, 2, 7);
  const std::string s3 = SessionRecordFor(99, 3, 4), s4 = SessionRecordFor(99, 4, 5);
  const std::string s3EndsInBlank = With(s3, 24, " "), s4WithABlank = With(s4, 14, " ");
  const std::string s2WithABlankDate = With(s2, 8, " "),
                    torn = SessionRecordFor(99, 1, 9).substr(0, 17);
  struct Row {
    const char* what;
    std::string before;
    int student;
    std::string after;
  };
  const Row rows[] = {
      {"another student's record ending in a blank, or with a blank inside",
       s1 + s3EndsInBlank + s4WithABlank + s2, 2, s1 + s3EndsInBlank + s4WithABlank},
      {"the same file, erasing the student whose record ends in a blank",
       s1 + s3EndsInBlank + s4WithABlank + s2, 3, s1 + s4WithABlank + s2},
      {"the erased student's record with a blank in its date", s1 + s2WithABlankDate + s3, 2,
       s1 + s3},
      {"another shape beside a torn record", s1 + torn + s3EndsInBlank + s2, 2,
       s1 + torn + s3EndsInBlank},
      {"another shape before a torn record at the end", s1 + s3EndsInBlank + torn, 1,
       s3EndsInBlank + torn},
      {"blanks where the student stands", s1 + With(s3, 4, "  ") + s3, 1, With(s3, 4, "  ") + s3},
      {"zero bytes where the student stands", s3 + With(s1, 4, std::string(2, '\0')) + s1, 3,
       With(s1, 4, std::string(2, '\0')) + s1},
      {"a student field that reads as the student", s1 + With(s2, 4, "2x") + s3, 2, s1 + s3},
      {"a student field that reads as another", s1 + With(s2, 4, "3 ") + s3, 2,
       s1 + With(s2, 4, "3 ") + s3},
  };
  for (const bool locksRefused : {false, true}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.what) + (locksRefused ? ", locks refused" : ""));
      vb::SetLocksRefusedForTesting(locksRefused);
      WriteFile("RECORDS.DAT", row.before);
      ASSERT_TRUE(DeleteStudentRecords(row.student, 1));
      EXPECT_EQ(ReadFile("RECORDS.DAT"), row.after);
    }
  }
}

// A rewrite's scratch file carries a mark of its own in its name; files that only look like one
// (the user's copies beside the data files, an older program's scratch names) are never removed,
// however old, by erasing records or changing the roster.
TEST_F(EraseRecordsTest, TheUsersFilesBesideTheScratchFilesStay) {
  const std::string names[] = {
      "RECORDS.TMP.backup",
      "STUDENTS.TMP.May-24",
      "records.tmp.Xy9Zq1",
      "RECORDS.DAT.new.abcdef",
      "RECORDS.TMP.~scratch~",
      "RECORDS.TMP.~scratch~host~12~0~abcdef~copy",
      "STUDENTS.TMP.~scratch~host~12x~0~abcdef",
      "STUDENTS.TMP.~scratch~host~12~0~abc",
      "STUDENTS.TMP~scratch~host~12~0~abcdef",
      "RECORDS.TMP",
  };
  const std::string records = Join({SessionRecordFor(99, 1), SessionRecordFor(99, 2)});
  for (const bool locksRefused : {false, true}) {
    SCOPED_TRACE(locksRefused ? "locks refused" : "locks working");
    vb::SetLocksRefusedForTesting(locksRefused);
    const time_t anHourAgo = std::time(nullptr) - 3600;
    for (const auto& name : names) {
      WriteFile(name, "kept " + name);
      const utimbuf times{anHourAgo, anHourAgo};
      ASSERT_EQ(::utime(PathOf(name).c_str(), &times), 0);
    }
    WriteFile("RECORDS.DAT", records);
    ASSERT_TRUE(DeleteStudentRecords(2, 1));
    EXPECT_EQ(frmStudents::FileAddStudent("Ann"), RosterResult::Ok);
    EXPECT_EQ(frmStudents::FileDeleteStudent(1, 1), RosterResult::Ok);
    for (const auto& name : names) EXPECT_EQ(ReadFile(name), "kept " + name) << name;
    std::vector<std::string> expected(std::begin(names), std::end(names));
    expected.push_back("RECORDS.DAT");
    expected.push_back("STUDENTS.DAT");
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> found = FileNames();
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected) << "no scratch file is left";
  }
}

}  // namespace
