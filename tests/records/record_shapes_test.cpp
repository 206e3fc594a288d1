// A piece of the records file is a session record by its shape, whatever values it holds, or an
// entry of another shape that is listed as a session record whatever its fields hold, as long as
// its student field names a number; entries with none, a crash's zeros and padding are never
// shown. Erasing a student takes exactly what the question before it counts (StudentErased), and
// the question says which of the student's records stay.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QDateTime>

#include "engine/session_record.h"
#include "platform/clock.h"
#include "platform/data_files/record_slots.h"
#include "platform/data_files/recordfile.h"
#include "records/erase_records.h"
#include "records/frmDisplay.h"
#include "records/lesson_titles.h"
#include "records/record_lines.h"
#include "records/records_display.h"
#include "records/records_file.h"
#include "records/records_report.h"
#include "records/roster_fields.h"
#include "support/pdf_text.h"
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
  EXPECT_TRUE(CollectStudentRecords(student));
  return gRecordLines.NamedRecords();
}

// The lines a display shows for these records of Ann (1), Ben (2) and students not on the roster.
std::vector<std::string> ShapesLines(const std::vector<std::pair<int, std::string>>& records) {
  std::vector<std::string> lines;
  for (const auto& [student, record] : records)
    lines.push_back(MakeNamedRecord(
        record, PadToWidth(student == 1 ? "Ann" : student == 2 ? "Ben" : "", kStudentNameWidth)));
  return lines;
}

// The records and entries of the file.
long ShapesWholes(const std::string& bytes) {
  const auto slots = vb::RecordSlots(bytes, RecordsFileFormat());
  return std::count_if(slots.begin(), slots.end(),
                       [](const vb::RecordSlot& s) { return s.Whole(); });
}

// Each middle stands between two records of Ann and Ben. A record of any values, and an entry of
// another shape with a student number, is shown under its student, an entry with no student number
// is not; and erasing each student takes what RecordsErasedWith counted for it, no more and no
// less, and nothing but records and entries of the student.
TEST_F(RecordShapesTest, EntriesWithAStudentNumberAreShownAndTheEraseTakesWhatWasCounted) {
  const std::string ann = SessionRecordFor(99, 1), ben = SessionRecordFor(99, 2, 7);
  const std::string annLater = SessionRecordOf("K7", 1, "123124", 98, 0, 20, 20, 30);
  struct Row {
    const char* what;
    std::string middle;
    std::vector<std::pair<int, std::string>> shown;  // the records of `middle`, by student
    ErasedRecords ann, ben;  // what erasing Ann, Ben takes: records, and records kept
  };
  const std::string over = ShapesNearMiss(1, 16, "010011"), kind97 = ShapesNearMiss(2, 12, "97");
  const std::string april31 = ShapesNearMiss(2, 6, "0431"), type28 = ShapesNearMiss(1, 14, "28");
  const std::string month13 = ShapesNearMiss(3, 6, "13");
  // One byte of a torn record, then a damaged record of Ann's: read one byte early, the bytes are
  // a record of student 90's with 300 of 101 correct, and the byte after it is a stray byte.
  const std::string student90s = "K799901010229901101300005";
  const std::string twoLetters = SessionRecordOf("KA", 3, "010524", 99, 1, 5, 5);
  const std::string digitFirst = "7" + SessionRecordFor(99, 3).substr(1);
  const std::string blankInDate = ShapesNearMiss(1, 8, " 1");
  const std::string letterInCounts = ShapesNearMiss(2, 18, "x");
  const Row rows[] = {
      {"nothing odd", "", {}, {2, 0}, {1, 0}},
      {"Ann's, correct above attempted", over, {{1, over}}, {3, 0}, {1, 0}},
      {"Ben's, kind 97", kind97, {{2, kind97}}, {2, 0}, {2, 0}},
      {"Ben's, 31 April", april31, {{2, april31}}, {2, 0}, {2, 0}},
      {"Ann's, practice type 28", type28, {{1, type28}}, {3, 0}, {1, 0}},
      {"student 3's, month 13", month13, {{3, month13}}, {2, 0}, {1, 0}},
      {"Ann's, a blank in the date", blankInDate, {{1, blankInDate}}, {3, 0}, {1, 0}},
      {"Ben's, a letter among the counts", letterInCounts, {{2, letterInCounts}}, {2, 0}, {2, 0}},
      // Nobody's, a crash's zeros, padding and torn writes stay whoever is erased.
      {"nobody's: blanks in the student field", ShapesNearMiss(3, 4, "  "), {}, {2, 0}, {1, 0}},
      {"a crash's zeros", std::string(25, '\0'), {}, {2, 0}, {1, 0}},
      {"padding", std::string(25, ' '), {}, {2, 0}, {1, 0}},
      {"Ann's torn record, then blanks",
       ann.substr(0, 9) + std::string(16, ' '),
       {},
       {2, 0},
       {1, 0}},
      {"a torn byte and a damaged record", student90s + "1", {{90, student90s}}, {2, 0}, {1, 0}},
      // Without Ann's record between them, the slot beginning with a digit follows the record of
      // two letters: that record is still read in its place, and the slot, student 3's, stays.
      {"a slot beginning with a digit after Ann's record",
       twoLetters + ann + digitFirst,
       {{3, twoLetters}, {1, ann}, {3, digitFirst}},
       {3, 0},
       {1, 0}},
      {"a torn record", ann.substr(0, 11), {}, {2, 0}, {1, 0}},
  };
  for (const bool locksRefused : {false, true}) {
    vb::SetLocksRefusedForTesting(locksRefused);
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.what) + (locksRefused ? ", locks refused" : ""));
      const std::string bytes = ann + row.middle + ben + annLater;
      WriteFile("RECORDS.DAT", bytes);
      std::vector<std::pair<int, std::string>> all{{1, ann}};
      all.insert(all.end(), row.shown.begin(), row.shown.end());
      all.insert(all.end(), {{2, ben}, {1, annLater}});
      EXPECT_EQ(ShapesShown(-1), ShapesLines(all));
      std::vector<std::pair<int, std::string>> anns;
      for (const auto& r : all)
        if (r.first == 1) anns.push_back(r);
      EXPECT_EQ(ShapesShown(1), ShapesLines(anns));

      for (const int student : {1, 2}) {
        WriteFile("RECORDS.DAT", bytes);
        const ErasedRecords expected = student == 1 ? row.ann : row.ben;
        const std::optional<ErasedRecords> taken = RecordsErasedWith(student);
        ASSERT_TRUE(taken);
        EXPECT_EQ(taken->records, expected.records) << student;
        EXPECT_EQ(taken->kept, expected.kept) << student;
        ASSERT_TRUE(DeleteStudentRecords(student, 1));
        EXPECT_EQ(ShapesWholes(bytes) - ShapesWholes(ReadFile("RECORDS.DAT")), taken->records)
            << student;
        EXPECT_EQ(ReadFile("RECORDS.DAT").size(), bytes.size() - 25 * taken->records) << student;
        EXPECT_EQ(ShapesShown(student), std::vector<std::string>{});
      }
    }
  }
  vb::SetLocksRefusedForTesting(false);
}

// Records other programs of the series may write, and values this program never writes, are the
// records of Cy (3), whose only records they are: each is listed and printed, with the title,
// percent and grade its fields give (the screen lines in date order, as a one-student display
// opens).
TEST_F(RecordShapesTest, RecordsOfAnyValuesAreListedAndPrinted) {
  LoadLessonTitles();
  WriteFile("STUDENTS.DAT", RosterRecord("Ann", "1") + RosterRecord("Cy", "3"));
  struct Row {
    const char* what;
    std::string record;
    std::string shown, printed;
  };
  const Row rows[] = {
      {"practice lesson 00", "K799030105109900010009004",
       "Cy                010510                        10   9    90   A  4    ",
       "Cy                    010510                       10  9   90  A  4   "},
      {"practice lesson 28", "K799030105119928008008003",
       "Cy                010511 Series: Numerical      8    8    100  A  3    ",
       "Cy                    010511 Series: Numerical     8   8   100 A  3   "},
      {"another product's lesson 34", "M399030105129934020005012",
       "Cy                010512                        20   5    25   D  12   ",
       "Cy                    010512                       20  5   25  D  12  "},
      {"another product's lesson 46", "M399030105139946004003002",
       "Cy                010513                        4    3    75      2    ",
       "Cy                    010513                       4   3   75     2   "},
      {"another product's lesson 99", "Q599030105149999006006001",
       "Cy                010514                        6    6    100  A  1    ",
       "Cy                    010514                       6   6   100 A  1   "},
      {"kind 97", "K799030105159705010007009",
       "Cy                010515 Quadrants of angles    10   7    70   C  9    ",
       "Cy                    010515 Quadrants of angles   10  7   70  C  9   "},
      {"kind 01", "M399030105160102005004005",
       "Cy                010516                        5    4    80   B  5    ",
       "Cy                    010516                       5   4   80  B  5   "},
      {"kind 00, nothing attempted", "C299030105170000000000001",
       "Cy                010517                        0    0    100     1    ",
       "Cy                    010517                       0   0   100    1   "},
      {"30 February", "K799030230189903010010006",
       "Cy                023018 Elementary identities  10   10   100  A  6    ",
       "Cy                    023018 Elementary identities 10  10  100 A  6   "},
      {"month 13, 12 correct of 10", "K799031345199902010012011",
       "Cy                134519 Right triangle trigono 10   12   120  A  11   ",
       "Cy                    134519 Right triangle trigono10  12  120 A  11  "},
      {"999 correct of 1", "M399030105209800001999007",
       "Cy                010520 Test...various prob ty 1    999  99900   7    ",
       "Cy                    010520 Test...various prob ty1   999 99900   7  "},
      {"5 correct of none", "K799030105219904000005008",
       "Cy                010521 Signs of functions     0    5    100     8    ",
       "Cy                    010521 Signs of functions    0   5   100    8   "},
  };
  std::string bytes = SessionRecordFor(99, 1);
  std::vector<std::string> shown, printed;
  for (const Row& row : rows) {
    bytes += row.record;
    shown.push_back(row.shown);
    printed.push_back(row.printed);
  }
  WriteFile("RECORDS.DAT", bytes);

  MessageLog messages;
  ASSERT_TRUE(DisplayStudentRecords(3));
  EXPECT_EQ(frmDisplay::Get().RecordLines(), shown);
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{});
  ASSERT_TRUE(DisplayStudentRecords(-1));
  EXPECT_EQ(gRecordCount, 13);

  vb::SetClockForTesting(QDateTime(QDate(2024, 3, 5), QTime(9, 15, 0)));
  const std::string pdf = "student_records_2024-03-05_09-15-00.pdf";
  ScriptedUser user;
  AnswerMessage(user, "Printing Student Records",
                QString::fromStdString("The report was saved in the file " + PathOf(pdf) + "."),
                "OK");
  user.Start();
  PrintStudentRecords(3);
  EXPECT_TRUE(user.Finished());
  vb::SetClockForTesting(std::nullopt);
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{});
  const auto pages = PdfPageLines(QByteArray::fromStdString(ReadFile(pdf)));
  ASSERT_EQ(pages.size(), 1u);
  std::vector<std::string> lines;
  for (size_t i = 4; i < pages[0].size(); ++i) lines.push_back(pages[0][i].text);
  EXPECT_EQ(lines, printed);
}

// A record of two letters followed by a slot beginning with a digit: the window one byte into the
// record has the shape of a record too (of student 20, dated 41/72/49). Every record, and the slot
// under student 3's number, is listed and printed as it stands. Erasing Ann takes her record and
// nothing else; Ben's record and student 3's slot, which the window of student 20 overlaps, may be
// student 20's and stay whoever is erased.
TEST_F(RecordShapesTest, ARecordOfTwoLettersIsReadInItsPlaceWhateverFollowsIt) {
  LoadLessonTitles();
  const std::string bens = "ZZ99020417249800010009005";    // Ben (2), product ZZ
  const std::string threes = "0099031111111111111111111";  // student 3's, of another shape
  const std::string anns = "K799010305249930010009005";    // Ann (1)
  const std::string bytes = bens + threes + anns;
  WriteFile("RECORDS.DAT", bytes);

  EXPECT_EQ(ShapesShown(-1), ShapesLines({{2, bens}, {3, threes}, {1, anns}}));
  EXPECT_EQ(ShapesShown(2), ShapesLines({{2, bens}}));
  EXPECT_EQ(ShapesShown(20), std::vector<std::string>{});

  vb::SetClockForTesting(QDateTime(QDate(2024, 3, 5), QTime(9, 15, 0)));
  const std::string pdf = "student_records_2024-03-05_09-15-00.pdf";
  ScriptedUser user;
  AnswerMessage(user, "Printing Student Records",
                QString::fromStdString("The report was saved in the file " + PathOf(pdf) + "."),
                "OK");
  user.Start();
  PrintStudentRecords(-1);
  EXPECT_TRUE(user.Finished());
  vb::SetClockForTesting(std::nullopt);
  const auto pages = PdfPageLines(QByteArray::fromStdString(ReadFile(pdf)));
  ASSERT_EQ(pages.size(), 1u);
  std::vector<std::string> printed;
  for (size_t i = 4; i < pages[0].size(); ++i) printed.push_back(pages[0][i].text);
  std::vector<std::string> expected;
  for (const std::string& named : ShapesLines({{3, threes}, {1, anns}, {2, bens}}))
    expected.push_back(PrintedRecordLine(named));
  EXPECT_EQ(printed, expected);

  const std::pair<int, std::string> erased[] = {
      {1, bens + threes}, {2, bytes}, {3, bytes}, {20, bytes}};
  for (const auto& [student, left] : erased) {
    SCOPED_TRACE(student);
    WriteFile("RECORDS.DAT", bytes);
    const std::optional<ErasedRecords> taken = RecordsErasedWith(student);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->records, student == 1 ? 1 : 0);
    EXPECT_EQ(taken->kept, student == 2 || student == 3 ? 1 : 0);
    ASSERT_TRUE(DeleteStudentRecords(student, 1));
    EXPECT_EQ(ReadFile("RECORDS.DAT"), left);
  }
}

// A slot in step with the records around it is read as every field of a record is, by its digits
// after leading blanks: the student field " 2" is student 2, and a code "K ", " K" or "7K", or counts
// holding a zero or another code page's byte, leave it in the lists, with its line and sort key.
// Entries that cannot be read as session records at all (no student number) are counted where the
// display and the report leave them out, and named after "No records found." where nothing is
// listed.
TEST_F(RecordShapesTest, EverySlotInStepWithAStudentNumberIsListedAndPrinted) {
  LoadLessonTitles();
  const std::string ann = SessionRecordFor(99, 1);
  const auto bens = [](const std::string& date, size_t at, const std::string& bytes) {
    return SessionRecordOf("K7", 2, date, 99, 4, 10, 8, 5).replace(at, bytes.size(), bytes);
  };
  const std::vector<std::string> odd = {
      bens("020124", 4, " 2"), bens("020224", 0, "K "),
      bens("020324", 0, " K"), bens("020424", 0, "7K"),
      bens("020524", 17, std::string(1, '\0')), bens("020624", 20, "\xE9")};
  std::string bytes;
  for (const std::string& slot : odd) bytes += ann + slot;
  WriteFile("RECORDS.DAT", bytes);
  std::vector<std::string> shown, printed;  // in date order, as the file holds them
  for (const std::string& slot : odd) {
    const std::string named = MakeNamedRecord(slot, PadToWidth("Ben", kStudentNameWidth));
    shown.push_back(FormatRecordLine(named));
    printed.push_back(PrintedRecordLine(named));
  }
  std::vector<std::string> lines;
  gMakeReportPrinter = [&lines] { return std::make_unique<LinePrinter>(lines); };
  MessageLog messages;
  ASSERT_TRUE(DisplayStudentRecords(2));
  EXPECT_EQ(frmDisplay::Get().RecordLines(), shown);
  PrintStudentRecords(2);
  ASSERT_GE(lines.size(), printed.size());
  EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<long>(printed.size()), lines.end()),
            printed);
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{});

  const std::string nobodys = ann.substr(0, 4) + "  " + ann.substr(6);
  WriteFile("RECORDS.DAT", ann + nobodys + ann.substr(0, 9));
  const std::string entry =
      "1 entry with no student number, which cannot be read as a session record";
  ASSERT_TRUE(DisplayStudentRecords(2));
  ASSERT_TRUE(DisplayStudentRecords(1));
  PrintStudentRecords(2);
  EXPECT_EQ(messages.Texts(),
            (std::vector<std::string>{
                "No records found.\n\nThe records file holds " + entry + ".",
                "The records file also holds " + entry + " and is not shown.",
                "No records found.\n\nThe records file holds " + entry + "."}));
}

// Entries with no student number are counted one by one where the display and the report leave
// them out, and an erase of a student leaves them; a crash's zeros and blank padding are no
// entries, however long they run, so where nothing else stands beside them the display says "No
// records found.".
TEST_F(RecordShapesTest, ZerosAndPaddingAreNoEntries) {
  const std::string ann = SessionRecordFor(99, 1), ben = SessionRecordFor(99, 2, 7);
  const std::string nobodys = ShapesNearMiss(3, 4, "  ");
  struct Row {
    const char* what;
    std::string bytes;
    int entries;
  };
  const Row rows[] = {
      {"25 zeros", ann + std::string(25, '\0') + ben, 0},
      {"50 zeros", ann + std::string(50, '\0') + ben, 0},
      {"60 blanks at the end", ann + ben + std::string(60, ' '), 0},
      {"blanks and zeros in one slot", ann + std::string(12, ' ') + std::string(13, '\0'), 0},
      {"an entry with no student number", ann + nobodys + ben, 1},
      {"two such entries among zeros and blanks",
       nobodys + std::string(25, '\0') + ann + nobodys + std::string(60, ' '), 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    WriteFile("RECORDS.DAT", row.bytes);
    int unreadable = -1;
    ASSERT_TRUE(CollectStudentRecords(-1, nullptr, &unreadable));
    EXPECT_EQ(unreadable, row.entries);
    if (row.entries == 0) {
      MessageLog messages;
      ASSERT_TRUE(DisplayStudentRecords(3));
      EXPECT_EQ(messages.Texts(), std::vector<std::string>{"No records found."});
    }
    ASSERT_TRUE(DeleteStudentRecords(1, 1));
    ASSERT_TRUE(CollectStudentRecords(-1, nullptr, &unreadable));
    EXPECT_EQ(unreadable, row.entries);
  }
}

// A torn write filled up with blanks to a record's length is a torn write, not a session: it is
// neither listed nor printed (it used to be, dated "121", 0 attempted, 100 %), and erasing any
// student keeps it.
TEST_F(RecordShapesTest, ATornWriteFilledUpWithBlanksIsNoSession) {
  const std::string ann = SessionRecordFor(99, 1), ben = SessionRecordFor(99, 2, 7);
  const std::string filledUp = SessionRecordOf("K7", 2, "012124", 99, 3, 10, 8).substr(0, 9) +
                               std::string(16, ' ');
  WriteFile("RECORDS.DAT", ann + filledUp + ann);
  EXPECT_EQ(ShapesShown(-1), ShapesLines({{1, ann}, {1, ann}}));

  std::vector<std::string> lines;
  gMakeReportPrinter = [&lines] { return std::make_unique<LinePrinter>(lines); };
  MessageLog messages;
  ASSERT_TRUE(DisplayStudentRecords(2));
  PrintStudentRecords(2);
  EXPECT_EQ(messages.Texts(), (std::vector<std::string>{"No records found.", "No records found."}));
  EXPECT_EQ(lines, std::vector<std::string>{});

  WriteFile("RECORDS.DAT", ann + filledUp + ben);
  EXPECT_EQ(RecordsErasedWith(1).value_or(ErasedRecords{-1}).records, 1);
  const std::optional<ErasedRecords> taken = RecordsErasedWith(2);
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->records, 1);
  EXPECT_EQ(KeptRecordsNote(*taken), "");
  ASSERT_TRUE(DeleteStudentRecords(1, 1));
  EXPECT_EQ(ReadFile("RECORDS.DAT"), filledUp + ben);
  ASSERT_TRUE(DeleteStudentRecords(2, 1));
  EXPECT_EQ(ReadFile("RECORDS.DAT"), filledUp);
}

// Before erasing, the roster editor and the records manager say which of the student's records
// stay, and why; where all go, their questions stand as they were. Nothing but the student's
// records goes.
TEST_F(RecordShapesTest, TheQuestionSaysWhichRecordsStay) {
  const std::string ann = SessionRecordFor(99, 1);
  // Read from the letter before it, Ann's record would be student 90's.
  const std::string kept =
      "\n\n1 of this student's session records will be kept: the records file is damaged around "
      "it, and its bytes there can be read as another student's record.";
  // A blank in the date: still Ann's session record, counted with her records.
  const std::string nearMissOfAnn = ShapesNearMiss(1, 8, " 1");
  const std::string nobodys = ShapesNearMiss(3, 4, "  ");
  // Student 3's record of a two-letter code, and a slot beginning with a digit (see above).
  const std::string twoLetters = SessionRecordOf("KA", 3, "010524", 99, 1, 5, 5);
  const std::string digitFirst = "7" + SessionRecordFor(99, 3).substr(1);
  const std::string editorQuestion =
      "Are you sure you want to delete this student?\n\n" + PadToWidth("Ann", kStudentNameWidth);
  const std::string managerQuestion =
      "Are you sure you want to erase this student's records?\n\nAnn";
  const std::string oneGoes = managerQuestion + "\n\nThis student's session record will be erased.";
  struct Row {
    const char* what;
    std::string records;
    std::string roster;  // Ann's entry; a damaged one is deleted by its place
    bool inManager;
    std::string question;
    std::string left = "";  // the records file afterwards
  };
  const Row rows[] = {
      {"editor, records only", ann + ann, RosterRecord("Ann", "1"), false, editorQuestion},
      {"editor, with an entry with no student number",
       ann + nearMissOfAnn + nobodys + nearMissOfAnn, RosterRecord("Ann", "1"), false,
       editorQuestion, nobodys},
      {"editor, a record after a torn letter", ann + "K" + ann, RosterRecord("Ann", "1"), false,
       editorQuestion + kept, "K" + ann},
      {"editor, a damaged entry with records of any shape", ann + ann + nearMissOfAnn,
       RosterRecord("Ann", "1x"), false,
       editorQuestion + "\n\nThis student's 3 session records will be erased too."},
      {"manager, records only", ann, RosterRecord("Ann", "1"), true, oneGoes},
      {"manager, a crash's zeros and padding", ann + std::string(25, '\0') + std::string(25, ' '),
       RosterRecord("Ann", "1"), true, oneGoes, std::string(25, '\0') + std::string(25, ' ')},
      {"manager, with an entry with no student number",
       nobodys + ann + nearMissOfAnn + nearMissOfAnn, RosterRecord("Ann", "1"), true,
       managerQuestion + "\n\nThis student's 3 session records will be erased.", nobodys},
      {"manager, nothing but a record of another shape", nearMissOfAnn, RosterRecord("Ann", "1"),
       true, oneGoes},
      {"manager, a slot beginning with a digit after the record", twoLetters + ann + digitFirst,
       RosterRecord("Ann", "1"), true, oneGoes, twoLetters + digitFirst},
      {"manager, torn records", ann.substr(0, 7) + ann + ann.substr(0, 3) + nobodys,
       RosterRecord("Ann", "1"), true, oneGoes, ann.substr(0, 7) + ann.substr(0, 3) + nobodys},
      {"manager, records after torn letters", "K" + ann + ann + "K" + ann, RosterRecord("Ann", "1"),
       true,
       managerQuestion +
           "\n\n1 of this student's 3 session records will be erased; 2 will be kept: the records "
           "file is damaged around them, and its bytes there can be read as "
           "other students' records.",
       "K" + ann + "K" + ann},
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
    EXPECT_EQ(ReadFile("RECORDS.DAT"), row.left);
  }
}

// Where nothing of the student's would go, the question says so, and the file is not written:
// a file without the student's records, and ones whose only record of the student a reading of as
// much damage gives to another student (read from the torn letter before it, student 90's), or to
// an entry with no student number.
TEST_F(RecordShapesTest, WithNothingToEraseTheManagerSaysSoAndWritesNothing) {
  const std::string ann = SessionRecordFor(99, 1), bens = SessionRecordFor(99, 2);
  struct Row {
    std::string records;
    std::string message;
  };
  const Row rows[] = {
      {bens + bens, "This student has no session records to erase.\n\nAnn"},
      {bens + "K" + ann,
       "This student's session record cannot be erased: the records file is damaged around it, "
       "and its bytes there can be read as another student's record."
       "\n\nAnn"},
      // Ann's entry of another program's code with her number typed "1 ", then a stray digit:
      // read a byte later, the same bytes make as good an entry whose student field is blank.
      {bens + "xb781  250529283042312167" + "0" + bens,
       "This student's session record cannot be erased: the records file is damaged around it, "
       "and its bytes there can be read as a record with no student number."
       "\n\nAnn"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.records);
    WriteFile("STUDENTS.DAT", RosterRecord("Ann", "1") + RosterRecord("Ben", "2"));
    WriteFile("RECORDS.DAT", row.records);
    struct stat before {};
    ASSERT_EQ(::stat(PathOf("RECORDS.DAT").c_str(), &before), 0);
    InManager([&row](ScriptedUser& user) {
      PickEntry(user, kManager, ManagerList, "Ann");
      ClickIn(user, kManager, "Erase Records for Selected Student");
      AnswerMessage(user, "", QString::fromStdString(row.message), "OK");
    });
    struct stat after {};
    ASSERT_EQ(::stat(PathOf("RECORDS.DAT").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was written anew";
    EXPECT_EQ(ReadFile("RECORDS.DAT"), row.records);
  }
}

}  // namespace
