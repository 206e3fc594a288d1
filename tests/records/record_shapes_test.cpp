// Slots of the records file that cannot be session records (near misses, damaged records, blank
// ones) are never shown; erasing a student takes exactly what the question before it counts, by
// the one rule of ErasedWithStudent, and the question says what goes besides the records.
#include <gtest/gtest.h>

#include "engine/session_record.h"
#include "platform/record_slots.h"
#include "platform/recordfile.h"
#include "records/erase_records.h"
#include "records/record_lines.h"
#include "records/records_display.h"
#include "records/records_file.h"
#include "records/roster_fields.h"
#include "support/records_fixture.h"

using namespace testing_support;

namespace {

class RecordShapesTest : public RecordsScreensTest {
 protected:
  void SetUp() override {
    RecordsScreensTest::SetUp();
    WriteFile("STUDENTS.DAT", RosterRecord("Ann", "1") + RosterRecord("Ben", "2"));
  }
};

// Student `student`'s record with the field at `at` (0-based) replaced: a near miss.
std::string ShapesNearMiss(int student, size_t at, const std::string& field) {
  return SessionRecordFor(99, student, 4).replace(at, field.size(), field);
}

// The display's lines for `student` (-1 all), in file order.
std::vector<std::string> ShapesShown(int student) {
  EXPECT_TRUE(CollectStudentRecords(student, [](const std::string& line) { return line; }));
  return gRecordLines;
}

// The lines a display shows for these records of Ann (1) and Ben (2).
std::vector<std::string> ShapesLines(const std::vector<std::pair<int, std::string>>& records) {
  std::vector<std::string> lines;
  for (const auto& [student, record] : records)
    lines.push_back(MakeNamedRecord(record, PadToWidth(student == 1 ? "Ann" : "Ben", 21)));
  return lines;
}

long ShapesWholeSlots(const std::string& bytes) {
  long n = 0;
  for (const auto& slot : vb::RecordSlots(bytes, RecordsFileFormat()))
    n += slot.kind != vb::RecordSlot::Kind::Fragment;
  return n;
}

// Each near miss stands between two records of Ann and Ben. It is not shown; the display keeps
// exactly the records, each under the student of its slot; and erasing each student takes what
// SlotsErasedWith counted for it, no more and no less.
TEST_F(RecordShapesTest, OnlyRecordsAreShownAndTheEraseTakesWhatWasCounted) {
  const std::string ann = SessionRecordFor(99, 1), ben = SessionRecordFor(99, 2, 7);
  const std::string annLater = SessionRecordOf("K7", 1, "123124", 98, 0, 20, 20, 30);
  struct Row {
    const char* what;
    std::string middle;
    ErasedSlots ann, ben;  // what erasing Ann, Ben takes: records, unreadable, nobody's
  };
  const Row rows[] = {
      {"nothing odd", "", {2, 0, 0}, {1, 0, 0}},
      {"Ann's, correct above attempted", ShapesNearMiss(1, 16, "010011"), {2, 1, 0}, {1, 0, 0}},
      {"Ben's, kind 97", ShapesNearMiss(2, 12, "97"), {2, 0, 0}, {1, 1, 0}},
      {"Ben's, 31 April", ShapesNearMiss(2, 6, "0431"), {2, 0, 0}, {1, 1, 0}},
      {"Ann's, practice type 28", ShapesNearMiss(1, 14, "28"), {2, 1, 0}, {1, 0, 0}},
      {"student 3's, month 13", ShapesNearMiss(3, 6, "13"), {2, 0, 0}, {1, 0, 0}},
      {"nobody's: blanks in the student field", ShapesNearMiss(3, 4, "  "), {2, 0, 1}, {1, 0, 1}},
      {"a crash's zeros", std::string(25, '\0'), {2, 0, 1}, {1, 0, 1}},
      // One byte of a torn record, then a damaged record of Ann's: read one byte early, it would
      // be student 90's with 300 of 101 correct.
      {"a torn byte and a damaged record",
       "K" + std::string("799901010229901101300005") + "1",
       {2, 1, 0},
       {1, 0, 0}},
  };
  for (const bool locksRefused : {false, true}) {
    vb::SetLocksRefusedForTesting(locksRefused);
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.what) + (locksRefused ? ", locks refused" : ""));
      const std::string bytes = ann + row.middle + ben + annLater;
      WriteFile("RECORDS.DAT", bytes);
      EXPECT_EQ(ShapesShown(-1), ShapesLines({{1, ann}, {2, ben}, {1, annLater}}));
      EXPECT_EQ(ShapesShown(1), ShapesLines({{1, ann}, {1, annLater}}));

      for (const int student : {1, 2}) {
        WriteFile("RECORDS.DAT", bytes);
        const ErasedSlots expected = student == 1 ? row.ann : row.ben;
        const std::optional<ErasedSlots> taken = SlotsErasedWith(student);
        ASSERT_TRUE(taken);
        EXPECT_EQ(taken->records, expected.records) << student;
        EXPECT_EQ(taken->unreadable, expected.unreadable) << student;
        EXPECT_EQ(taken->nobodys, expected.nobodys) << student;
        ASSERT_TRUE(DeleteStudentRecords(student, 1));
        EXPECT_EQ(ShapesWholeSlots(bytes) - ShapesWholeSlots(ReadFile("RECORDS.DAT")),
                  taken->Total())
            << student;
        EXPECT_EQ(ShapesShown(student), std::vector<std::string>{});
      }
    }
  }
  vb::SetLocksRefusedForTesting(false);
}

// Before erasing, the roster editor and the records manager say what goes besides the student's
// records; where nothing else goes, their questions stand as they were.
TEST_F(RecordShapesTest, TheQuestionSaysWhatGoesBesidesTheRecords) {
  const std::string ann = SessionRecordFor(99, 1);
  const std::string others =
      "\n\nThe records file also holds 2 entries under this student's number that cannot be read "
      "as session records and 1 entry with no student number; they will be erased with this "
      "student's records.";
  const std::string one =
      "\n\nThe records file also holds 1 entry under this student's number that cannot be read "
      "as a session record; it will be erased with this student's records.";
  const std::string nearMissOfAnn = ShapesNearMiss(1, 16, "010011");
  const std::string nobodys = ShapesNearMiss(3, 4, "  ");
  const std::string editorQuestion =
      "Are you sure you want to delete this student?\n\n" + PadToWidth("Ann", kStudentNameWidth);
  const std::string managerQuestion =
      "Are you sure you want to erase this student's records?\n\nAnn";
  struct Row {
    const char* what;
    std::string records;
    std::string roster;  // Ann's entry; a damaged one is deleted by its place
    bool inManager;
    std::string question;
  };
  const Row rows[] = {
      {"editor, records only", ann + ann, RosterRecord("Ann", "1"), false, editorQuestion},
      {"editor, with others", ann + nearMissOfAnn + nobodys + nearMissOfAnn,
       RosterRecord("Ann", "1"), false, editorQuestion + others},
      {"editor, a damaged entry with records and another", ann + ann + nearMissOfAnn,
       RosterRecord("Ann", "1x"), false,
       editorQuestion + "\n\nThis student's 2 session records will be erased too." + one},
      {"manager, records only", ann, RosterRecord("Ann", "1"), true, managerQuestion},
      {"manager, with others", nobodys + ann + nearMissOfAnn + nearMissOfAnn,
       RosterRecord("Ann", "1"), true, managerQuestion + others},
      {"manager, nothing but another", nearMissOfAnn, RosterRecord("Ann", "1"), true,
       managerQuestion + one},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    WriteFile("STUDENTS.DAT", row.roster + RosterRecord("Ben", "2"));
    WriteFile("RECORDS.DAT", row.records);
    MessageLog damageReport;  // a damaged entry is reported as the screen loads
    const auto steps = [&row](ScriptedUser& user) {
      const QString screen = row.inManager ? kManager : kEditor;
      PickEntry(user, screen, row.inManager ? ManagerList : EditorList, "Ann");
      ClickIn(user, screen,
              row.inManager ? "Erase Records for Selected Student" : "Delete a Student");
      AnswerMessage(user, "", QString::fromStdString(row.question), "Yes");
    };
    if (row.inManager)
      InManager(steps);
    else
      InEditor(steps);
    EXPECT_EQ(ReadFile("RECORDS.DAT"), "");
  }
}

}  // namespace
