// RECORDS.DAT and STUDENTS.DAT as symbolic links into another folder: erasing and roster changes
// change the files the links lead to, and the links stay.

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>

#include <gtest/gtest.h>

#include <functional>

#include "records/erase_records.h"
#include "records/frmStudents.h"
#include "records/roster_file.h"
#include "support/records_fixture.h"

using namespace testing_support;

namespace {

// Reads the text stored in the link itself rather than the file it leads to. A change that
// replaced the link with a plain file fails readlink, so the result is "(no link)". readlink does
// not end the text with a null, so only the n characters it reports are kept.
std::string LinkedDataLinkText(const std::string& path) {
  char text[4096];
  const ssize_t n = ::readlink(path.c_str(), text, sizeof text);
  return n < 0 ? "(no link)" : std::string(text, static_cast<size_t>(n));
}

class LinkedDataFilesTest : public RecordsTest {};

TEST_F(LinkedDataFilesTest, ErasesAndRosterChangesKeepTheLinks) {
  const std::string ann = RosterRecord("Ann", "1"), bob = RosterRecord("Bob", "2");
  const std::string roster = Join({ann, bob});
  const std::string records =
      Join({SessionRecordFor(99, 1), SessionRecordFor(99, 2), SessionRecordFor(99, 1, 7)});
  struct Case {
    const char* what;
    std::function<bool()> change;
    std::string rosterAfter, recordsAfter;
  };
  // Each case starts from the same roster and records, which are written afresh in the loop. For
  // example, DeleteStudentRecords(2, 1) drops student 2's single record, keeps both records of
  // student 1 and leaves the roster as it was. The roster cases leave the records file byte for
  // byte as written.
  const Case cases[] = {
      {"erase student 2", [] { return DeleteStudentRecords(2, 1); }, roster,
       Join({SessionRecordFor(99, 1), SessionRecordFor(99, 1, 7)})},
      {"erase all", [] { return DeleteStudentRecords(0, 2); }, roster, ""},
      {"add a student", [] { return frmStudents::FileAddStudent("Cy") == RosterResult::Ok; },
       Join({ann, bob, RosterRecord("Cy", "3")}), records},
      {"rename a student",
       [] { return frmStudents::FileEditStudent(2, "Bea") == RosterResult::Ok; },
       Join({ann, RosterRecord("Bea", "2")}), records},
      {"delete a student", [] { return frmStudents::FileDeleteStudent(2, 1) == RosterResult::Ok; },
       ann, records},
  };
  // The folder the links lead into, beside the links in the fixture's folder.
  ASSERT_TRUE(QDir(QString::fromStdString(Folder())).mkdir("real"));
  // Relative targets resolve against the folder holding the link. The links are made once, before
  // the loop, so every case also checks that the cases before it left them in place.
  ASSERT_EQ(::symlink("real/records.dat", PathOf("RECORDS.DAT").c_str()), 0);
  ASSERT_EQ(::symlink("real/students.dat", PathOf("STUDENTS.DAT").c_str()), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Resets go through the real paths, not the links, so a case that turned a link into a plain
    // file cannot mask its own damage on the next round.
    WriteFile("real/students.dat", roster);
    WriteFile("real/records.dat", records);

    EXPECT_TRUE(c.change());
    EXPECT_EQ(LinkedDataLinkText(PathOf("RECORDS.DAT")), "real/records.dat");
    EXPECT_EQ(LinkedDataLinkText(PathOf("STUDENTS.DAT")), "real/students.dat");
    EXPECT_EQ(ReadFile("real/students.dat"), c.rosterAfter);
    EXPECT_EQ(ReadFile("real/records.dat"), c.recordsAfter);
    // Only the two links and the folder remain: no temporary or backup file is left next to them.
    EXPECT_EQ(FileNames(), (std::vector<std::string>{"real", "RECORDS.DAT", "STUDENTS.DAT"}));
    // The real folder still holds exactly the two target files after the change.
    EXPECT_EQ(QDir(QString::fromStdString(PathOf("real"))).entryList(QDir::Files),
              (QStringList{"records.dat", "students.dat"}));
  }
}

}  // namespace
