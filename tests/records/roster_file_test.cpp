/*
 * Tests the fixed-width student roster: how number fields are parsed, how records and list entries
 * are laid out, and how adding, editing and deleting rewrite STUDENTS.DAT through frmStudents. The
 * field tests touch no files. Each RosterFileTest case runs in the RecordsTest fixture's folder:
 * it seeds files with WriteFile, calls one frmStudents method, then compares the file's bytes.
 * Every roster record is 25 bytes, so the sizes and offsets in the checks are multiples of 25.
 */
#include "records/roster_file.h"

#include <gtest/gtest.h>

#include "records/frmStudents.h"
#include "records/roster_fields.h"
#include "support/file_size_limit.h"
#include "support/records_fixture.h"

using namespace testing_support;

namespace {

// Only spaces are skipped; digits are then read up to the first non-digit. A tab, a sign or a
// letter in front gives 0, as does a field with no digit.
TEST(RosterFields, FieldValueReadsLeadingDigitsAfterBlanks) {
  const struct {
    const char* field;
    int value;
  } cases[] = {{"7 ", 7}, {" 7", 7}, {"07", 7}, {"12", 12}, {"  ", 0},  {"", 0},
               {"x7", 0}, {"7x", 7}, {"-5", 0}, {"+5", 0},  {"\t7", 0}, {"99", 99}};
  for (const auto& c : cases) EXPECT_EQ(FieldValue(c.field), c.value) << '"' << c.field << '"';
}

TEST(RosterFields, RecordsAndEntriesKeepTheirLayout) {
  // PadToWidth cuts a longer string and pads a shorter one with spaces. So FormatStudentRecord
  // gives 21 name bytes, a 2-byte left-aligned number, then "99": 21 + 2 + 2 = 25 bytes.
  EXPECT_EQ(PadToWidth("abc", 2), "ab");
  EXPECT_EQ(PadToWidth("", 3), "   ");
  EXPECT_EQ(FormatStudentRecord("Ann", 1), "Ann                  1 99");
  EXPECT_EQ(FormatStudentRecord("Zed", 12).substr(21), "1299");
  // A 30-character name keeps its first 21 characters, and a leading blank is kept rather than
  // trimmed.
  EXPECT_EQ(FormatStudentRecord(std::string(30, 'n'), 5), std::string(21, 'n') + "5 99");
  EXPECT_EQ(FormatStudentRecord(" Lee", 3).substr(0, 4), " Lee");

  const std::string entry = RosterListItem(FormatStudentRecord("Kim", 7));
  // The list entry ends with the record's 2-byte number field, at bytes 121 and 122 of 123.
  EXPECT_EQ(entry.size(), 123u);
  EXPECT_EQ(entry.substr(121), "7 ");
  EXPECT_EQ(RosterEntryNumber(entry), 7);
  EXPECT_EQ(RosterEntryName(entry), PadToWidth("Kim", 21));

  // The network student's number is at 122-123, before the password field.
  const std::string student = NetworkStudentListItem(NetworkStudentRecord("Max", "5 ", "12", ""));
  EXPECT_EQ(student.size(), 129u);
  EXPECT_EQ(NetworkEntryNumber(student), 5);
  EXPECT_EQ(NetworkEntryPasswordField(student), "      ");
  const std::string cls = ClassListItem(ClassRecord("Algebra", "4"));
  // The class name takes 25 bytes here, not the 21 that student names take.
  EXPECT_EQ(cls.size(), 127u);
  EXPECT_EQ(ClassEntryNumber(cls), 4);
  EXPECT_EQ(ClassEntryName(cls), PadToWidth("Algebra", 25));
}

class RosterFileTest : public RecordsTest {};

TEST_F(RosterFileTest, AddingToAMissingRosterCreatesIt) {
  // With no STUDENTS.DAT present, the add creates it, and the first record gets number 1.
  EXPECT_EQ(frmStudents::FileAddStudent("Ann"), RosterResult::Ok);
  EXPECT_EQ(ReadFile("STUDENTS.DAT"), "Ann                  1 99");
  EXPECT_TRUE(StudentNumberExists(1));
  EXPECT_FALSE(StudentNumberExists(2));
}

TEST_F(RosterFileTest, ADeletedNumberIsGivenAgainAtTheEnd) {
  WriteFile("STUDENTS.DAT",
            Join({RosterRecord("A", "1"), RosterRecord("B", "2"), RosterRecord("C", "3")}));
  EXPECT_EQ(frmStudents::FileDeleteStudent(2, 1), RosterResult::Ok);
  EXPECT_EQ(ReadFile("STUDENTS.DAT"), Join({RosterRecord("A", "1"), RosterRecord("C", "3")}));
  // The lowest free number, 2, is given, but the record goes after C's, so the file is no longer
  // in number order.
  EXPECT_EQ(frmStudents::FileAddStudent("D"), RosterResult::Ok);
  EXPECT_EQ(ReadFile("STUDENTS.DAT"),
            Join({RosterRecord("A", "1"), RosterRecord("C", "3"), RosterRecord("D", "2")}));
}

TEST_F(RosterFileTest, TheFileNameIsMatchedWithoutRegardToCase) {
  // Only the lowercase spelling exists, so the add must write into it and must not make an
  // uppercase file.
  WriteFile("students.dat", RosterRecord("Ann", "1"));
  EXPECT_EQ(frmStudents::FileAddStudent("Bob"), RosterResult::Ok);
  EXPECT_EQ(ReadFile("students.dat"), Join({RosterRecord("Ann", "1"), RosterRecord("Bob", "2")}));
  EXPECT_FALSE(Exists("STUDENTS.DAT"));
}

TEST_F(RosterFileTest, AHundredthStudentIsRefused) {
  std::vector<std::string> records;
  for (int n = 1; n <= 99; ++n) records.push_back(FormatStudentRecord("S" + std::to_string(n), n));
  WriteFile("STUDENTS.DAT", Join(records));
  // At 99 records the add is refused, and the file is left byte for byte as it was.
  EXPECT_EQ(frmStudents::FileAddStudent("Extra"), RosterResult::Full);
  EXPECT_EQ(ReadFile("STUDENTS.DAT"), Join(records));
  // Freeing a number makes room again, under that number.
  EXPECT_EQ(frmStudents::FileDeleteStudent(10, 1), RosterResult::Ok);
  EXPECT_EQ(frmStudents::FileAddStudent("Extra"), RosterResult::Ok);
  // After number 10 is deleted, 98 records of 25 bytes come first. The new record therefore starts
  // at byte 2450 and carries the freed number 10.
  EXPECT_EQ(ReadFile("STUDENTS.DAT").substr(98 * 25), FormatStudentRecord("Extra", 10));
}

// Only the record that alone carries a number is renamed; a number that several records carry
// stands for no one student, and a number-0 record never matches.
TEST_F(RosterFileTest, EditRenamesTheOneRecordOfTheNumberAndNothingElse) {
  const std::string roster = RosterRecord("Other", "1") + RosterRecord("Cy", "3") +
                             RosterRecord("Zero", "") + RosterRecord("Cy2", "3x") +
                             RosterRecord("Twin", "4") + RosterRecord("Twin2", "4") + "\x01\x02";
  WriteFile("STUDENTS.DAT", roster);
  // Two records carry 4, so the edit reports Damaged. Like the number-0 edit after it, it leaves
  // every byte in place, as the next check shows.
  EXPECT_EQ(frmStudents::FileEditStudent(4, "New"), RosterResult::Damaged);
  EXPECT_EQ(frmStudents::FileEditStudent(0, "New"), RosterResult::Ok);
  EXPECT_EQ(ReadFile("STUDENTS.DAT"), roster);
  // The 26 z's are cut to 21. The rewrite also drops the two-byte tail, which is not a whole
  // record.
  EXPECT_EQ(frmStudents::FileEditStudent(3, std::string(26, 'z')), RosterResult::Ok);
  const std::string renamed = std::string(21, 'z') + "3 99";
  EXPECT_EQ(ReadFile("STUDENTS.DAT"),
            RosterRecord("Other", "1") + renamed + RosterRecord("Zero", "") +
                RosterRecord("Cy2", "3x") + RosterRecord("Twin", "4") + RosterRecord("Twin2", "4"));
}

TEST_F(RosterFileTest, DeletingKeepsOrderIgnoresStaleScratchAndDropsAPartialRecord) {
  // Five stale records in STUDENTS.TMP must not end up in the roster. The 3 trailing bytes "par"
  // are dropped as a partial record.
  WriteFile("STUDENTS.TMP", Join(std::vector<std::string>(5, RosterRecord("Stale", "9"))));
  WriteFile("STUDENTS.DAT",
            Join({RosterRecord("A", "1"), RosterRecord("B", "2"), RosterRecord("C", "3")}) + "par");
  EXPECT_EQ(frmStudents::FileDeleteStudent(2, 1), RosterResult::Ok);
  EXPECT_EQ(ReadFile("STUDENTS.DAT"), Join({RosterRecord("A", "1"), RosterRecord("C", "3")}));
  // A number nobody carries rewrites the same records.
  EXPECT_EQ(frmStudents::FileDeleteStudent(42, 1), RosterResult::Ok);
  EXPECT_EQ(ReadFile("STUDENTS.DAT"), Join({RosterRecord("A", "1"), RosterRecord("C", "3")}));
  // Other cases do nothing.
  EXPECT_EQ(frmStudents::FileDeleteStudent(1, 3), RosterResult::Ok);
  EXPECT_EQ(ReadFile("STUDENTS.DAT").size(), 50u);
}

TEST_F(RosterFileTest, EraseAllEmptiesTheRosterAndLeavesTheScratchFile) {
  WriteFile("STUDENTS.TMP", RosterRecord("Stale", "9"));
  WriteFile("STUDENTS.DAT", RosterRecord("A", "1"));
  // Mode 2 empties the roster whatever number is passed, and it does not touch STUDENTS.TMP.
  EXPECT_EQ(frmStudents::FileDeleteStudent(0, 2), RosterResult::Ok);
  EXPECT_EQ(ReadFile("STUDENTS.DAT"), "");
  EXPECT_EQ(ReadFile("STUDENTS.TMP"), RosterRecord("Stale", "9"));
}

// The new roster is written beside the old one and renamed over it: when it cannot be written,
// the old roster is untouched (it used to be emptied first and copied back).
TEST_F(RosterFileTest, ADeletionThatCannotWriteLeavesTheRosterWhole) {
  const std::string roster = Join({RosterRecord("A", "1"), RosterRecord("B", "2")});
  WriteFile("STUDENTS.DAT", roster);
  {
    // The 10-byte limit, smaller than one 25-byte record, makes the rewrite fail while fullDisk is
    // in scope.
    const FileSizeLimit fullDisk(10);
    EXPECT_EQ(frmStudents::FileDeleteStudent(1, 1), RosterResult::FileError);
  }
  EXPECT_EQ(ReadFile("STUDENTS.DAT"), roster);
  EXPECT_EQ(FileNames(), std::vector<std::string>{"STUDENTS.DAT"}) << "no scratch file is left";
}

}  // namespace
