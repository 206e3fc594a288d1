#include "records/erase_records.h"

#include <gtest/gtest.h>

#include "support/file_size_limit.h"
#include "support/records_fixture.h"

using namespace testing_support;

namespace {

class EraseRecordsTest : public RecordsTest {};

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
  // The partial last record is not a record.
  EXPECT_EQ(ReadFile("records.dat"), records.substr(0, 50));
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

}  // namespace
