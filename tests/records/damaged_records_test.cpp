// Records beside damaged bytes, read and changed through the records manager's own steps: the
// display's list, the question before an erase, the erase and a store. Each record is listed under
// its own student, bytes that are no record someone wrote are never listed, an erase of one
// student removes nothing of anyone else's record, and a store never changes what was listed
// before it.
#include "support/damaged_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/session_record.h"
#include "engine/session_record_format.h"
#include "platform/data_files/recordfile.h"
#include "records/erase_records.h"
#include "records/record_lines.h"
#include "records/records_display.h"
#include "records/roster_fields.h"
#include "support/records_fixture.h"

using namespace testing_support;

namespace {

class DamagedRecordsTest : public RecordsTest {
 protected:
  void SetUp() override {
    RecordsTest::SetUp();
    WriteFile("STUDENTS.DAT", RosterRecord("Ann", "1") + RosterRecord("Ben", "2") +
                                  RosterRecord("Cy", "3") + RosterRecord("Di", "4") +
                                  RosterRecord("Ed", "5"));
  }
};

const char* const kNames[] = {"", "Ann", "Ben", "Cy", "Di", "Ed"};

// The display's lines of every student, in file order.
std::vector<std::string> ListedLines() {
  EXPECT_TRUE(CollectStudentRecords(-1));
  return gRecordLines.NamedRecords();
}

// The lines the display shows for these records, each under the student of its positions 5-6.
std::vector<std::string> LinesOf(const std::vector<std::string>& records) {
  std::vector<std::string> lines;
  for (const std::string& r : records) {
    const int student = FieldValue(r.substr(4, 2));
    lines.push_back(MakeNamedRecord(
        r, PadToWidth(student >= 1 && student <= 5 ? kNames[student] : "", kStudentNameWidth)));
  }
  return lines;
}

// A record of two letters, a stray digit, a record: read from its second letter, the first record
// would be student 21's. An erase of either other student keeps it whole, with the stray; an
// erase of its own student keeps it too, since it may be student 21's, and the question says so.
TEST_F(DamagedRecordsTest, AnEraseOfAnotherStudentKeepsTheRecordBesideAStrayWhole) {
  const std::string ann = "K799010515249902010008005", bens = "KA99021111249800027020031";
  const std::string cys = "K799030302259800012010011";
  const std::string bytes = ann + bens + "7" + cys;
  const std::string kept =
      "1 of this student's session records will be kept: the records file is damaged around it, "
      "and its bytes there can be read as another student's record.";
  struct Row {
    int student;
    std::string left;
    std::string note;
  };
  const Row rows[] = {
      {1, bens + "7" + cys, ""}, {3, ann + bens + "7", ""}, {21, bytes, ""}, {2, bytes, kept}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.student);
    WriteFile("RECORDS.DAT", bytes);
    EXPECT_EQ(ListedLines(), LinesOf({ann, bens, cys}));
    const std::optional<ErasedRecords> erased = RecordsErasedWith(row.student);
    ASSERT_TRUE(erased);
    EXPECT_EQ(KeptRecordsNote(*erased), row.note);
    ASSERT_TRUE(DeleteStudentRecords(row.student, 1));
    EXPECT_EQ(ReadFile("RECORDS.DAT"), row.left);
  }
}

// A torn letter, a record, then bytes of text; a short write's first byte, another station's
// record, then the rest of the short write: the record is listed under its own student and
// nothing else is listed.
TEST_F(DamagedRecordsTest, ARecordBesideDamageIsListedUnderItsOwnStudent) {
  const std::string ann = SessionRecordFor(99, 1), cys = SessionRecordFor(99, 3, 4);
  const std::string bens =
      "K799021214249902010008005";  // read from a letter before it: student 90's
  const std::string lineEnds = "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n";
  const std::string accents(24, '\xE9');
  struct Row {
    const char* what;
    std::string bytes;
    std::vector<std::string> listed;
  };
  const Row rows[] = {
      {"a torn letter, the record, line ends", ann + "K" + bens + lineEnds + cys, {ann, bens, cys}},
      {"a torn letter, the record, line ends at the end", ann + "K" + bens + lineEnds, {ann, bens}},
      {"a torn letter, the record, 49 bytes of line ends",
       ann + "K" + bens + lineEnds + lineEnds + "\n" + cys,
       {ann, bens, cys}},
      {"a torn letter, the record, accented letters",
       ann + "K" + bens + accents + cys,
       {ann, bens, cys}},
      {"a record between the first byte and the rest of a short write",
       ann + cys.substr(0, 1) + bens + cys.substr(1) + ann,
       {ann, bens, ann}},
      {"a record of two letters before a stray digit",
       ann + "KA99021111249800027020031" + "7" + cys,
       {ann, "KA99021111249800027020031", cys}},
      // Its last bytes and the rest of the short write make up a whole kind and type: the start
      // and the end of a record, cut inside a field, weigh what the whole record weighs.
      {"a record between the start and the rest of a short write cut inside a field",
       ann + "KA16090126259" + "K799071227239908009005019" + "800018008013" + cys,
       {ann, "K799071227239908009005019", cys}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    WriteFile("RECORDS.DAT", row.bytes);
    EXPECT_EQ(ListedLines(), LinesOf(row.listed));
  }
}

// Torn writes followed by zeros, a line end or another torn write, and a record whose end a crash
// zeroed, are no sessions: nothing of them is listed, and an erase of a student without records
// leaves every byte where it was.
TEST_F(DamagedRecordsTest, TornWritesAreNeverListed) {
  const std::string ann = SessionRecordFor(99, 1), ben = SessionRecordFor(99, 2, 7);
  const std::string cys = SessionRecordOf("K7", 3, "022824", 99, 12, 16, 14, 9);
  struct Row {
    const char* what;
    std::string middle;
  };
  const Row rows[] = {
      {"a torn write, then zeros to a record's length", cys.substr(0, 17) + std::string(8, '\0')},
      {"a record whose last bytes a crash zeroed", cys.substr(0, 22) + std::string(3, '\0')},
      {"two torn writes of 12 and 13 bytes", cys.substr(0, 12) + ann.substr(0, 13)},
      {"two torn writes between zeros",
       std::string(10, '\0') + cys.substr(0, 12) + ann.substr(0, 13) + std::string(15, '\0')},
      {"a torn write of 23 bytes and a line end", cys.substr(0, 23) + "\r\n"},
      {"a torn write and a stray byte", cys.substr(0, 24) + "\xE9"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string bytes = ann + row.middle + ben;
    WriteFile("RECORDS.DAT", bytes);
    EXPECT_EQ(ListedLines(), LinesOf({ann, ben}));
    ASSERT_TRUE(DeleteStudentRecords(3, 1));
    EXPECT_EQ(ReadFile("RECORDS.DAT"), bytes);
  }
}

// A record another program or a hand edit left with blanks at the end of its minutes is listed
// as the session it is, alone and with records stored after it.
TEST_F(DamagedRecordsTest, AStoreKeepsARecordEndingInBlanksListed) {
  const std::string ann = SessionRecordFor(99, 1);
  for (const std::string minutes : {"5  ", "12 "}) {
    SCOPED_TRACE(minutes);
    const std::string bens = SessionRecordFor(99, 2, 7).substr(0, 22) + minutes;
    WriteFile("RECORDS.DAT", ann + bens);
    EXPECT_EQ(ListedLines(), LinesOf({ann, bens}));
    const std::string later = SessionRecordFor(99, 3, 5);
    ASSERT_TRUE(AppendSessionRecord(later));
    EXPECT_EQ(ReadFile("RECORDS.DAT"), ann + bens + later);
    EXPECT_EQ(ListedLines(), LinesOf({ann, bens, later}));
  }
}

// A store after stretches of zero bytes with stray bytes and torn writes among them (a disk that
// zeroed blocks, then crashed writes) is listed where it goes, with everything listed before it:
// the zero bytes are padding, never part of bytes nothing explains, however many pieces lie
// between them. Only the zero bytes at the end may go.
TEST_F(DamagedRecordsTest, AStoreAfterZeroedStretchesIsListed) {
  const std::string ann = SessionRecordFor(99, 1);
  const std::string zeros(60, '\0');
  for (const std::string& tail : {zeros + "4A2" + zeros + "Z" + zeros + zeros,
                                 "Z" + zeros + "\r\n" + zeros + "K79" + zeros,
                                 zeros + "\x1A\x1A" + zeros + "\xE9" + zeros + "K7990" + zeros}) {
    SCOPED_TRACE(testing::PrintToString(tail));
    WriteFile("RECORDS.DAT", ann + tail);
    ASSERT_EQ(ListedLines(), LinesOf({ann}));
    const std::string stored = SessionRecordFor(99, 2, 9);
    ASSERT_TRUE(AppendSessionRecord(stored));
    EXPECT_EQ(ListedLines(), LinesOf({ann, stored}));
    const std::string kept = ann + tail.substr(0, tail.find_last_not_of('\0') + 1);
    EXPECT_EQ(ReadFile("RECORDS.DAT").substr(0, kept.size()), kept);
  }
}

// Damaged bytes at the file's end that a store's cut or zero bytes would turn into a line: a torn
// write, a stray blank and a record with a blank put in (cut back to where a record belongs, the
// rest would be an entry); a torn letter, a blank and a record's end (two zero bytes after them
// would make an entry ending in zeros). The store keeps what it cannot cut without changing the
// reading, and nothing new is listed.
TEST_F(DamagedRecordsTest, AStoreCutsOrPadsOnlyWhereNothingBeforeItReadsOtherwise) {
  const std::string ann = SessionRecordFor(99, 1);
  for (const std::string tail : {"K70405112620 K39921040011050", "K 990306122098035029065"}) {
    SCOPED_TRACE(tail);
    WriteFile("RECORDS.DAT", ann + tail);
    ASSERT_EQ(ListedLines(), LinesOf({ann}));
    const std::string stored = SessionRecordFor(99, 2, 9);
    ASSERT_TRUE(AppendSessionRecord(stored));
    EXPECT_EQ(ListedLines(), LinesOf({ann, stored}));
    // Kept up to where the record goes (the last place where a record belongs, where no record
    // or entry ends after it).
    const std::string after = ReadFile("RECORDS.DAT");
    const size_t place = (ann.size() + tail.size()) / kSessionRecordLength * kSessionRecordLength;
    EXPECT_EQ(after.substr(0, place), (ann + tail).substr(0, place));
    EXPECT_EQ(after.substr(after.size() - stored.size()), stored);
    EXPECT_EQ(after.size() % kSessionRecordLength, 0u);
  }
}

// An erase takes what the reading of least damage gives the student, where no reading of as much
// damage gives any of it to another student:
// - a record that lost a byte, then Cy's record with its code typed the wrong way round: read a
//   byte late, Ben's record takes the first byte of Cy's and leaves a torn write (one event), where
//   Ben's torn write and Cy's entry need two: an erase of Ben takes those 25 bytes;
// - Ben's record of another program with its minutes typed by hand ("1  "), then bytes a damage
//   left: read as a torn write and an entry of student 5 (four events), where Ben's entry leaves
//   23 bytes nothing explains: an erase of student 5 takes the entry, Ben's blanks with it.
TEST_F(DamagedRecordsTest, AnEraseTakesWhatTheReadingOfLeastDamageGivesTheStudent) {
  const std::string ann = SessionRecordFor(99, 1);
  const std::string bensShort =
      SessionRecordOf("K7", 2, "030420", 99, 20, 15, 12, 17).substr(0, 24);
  const std::string cys = "7K" + SessionRecordOf("K7", 3, "062320", 99, 22, 19, 11, 3).substr(2);
  const std::string bens = "A9990203022198000280221  ";
  const std::string others = "2005092023991003600112 ";
  struct Row {
    std::string bytes;
    int student;
    std::string left;
  };
  const Row rows[] = {
      {ann + bensShort + cys + ann, 2, ann + cys.substr(1) + ann},
      {ann + bens + others + ann, 5, ann + bens.substr(0, 23) + ann},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.student);
    WriteFile("RECORDS.DAT", row.bytes);
    ASSERT_TRUE(DeleteStudentRecords(row.student, 1));
    EXPECT_EQ(ReadFile("RECORDS.DAT"), row.left);
  }
}

// Files damaged the ways the damage generators make them (one of each kind, of a judging seed,
// after a hundred whole records, so that a store reads only the file's end): an erase of any one
// student leaves every record and entry of everyone else whole and in its order; a store keeps
// every line listed before it, cuts what the whole file's reading calls the torn end (as far as it
// lies in the partial last record), and starts where a record belongs.
TEST_F(DamagedRecordsTest, DamagedFilesKeepEveryoneElsesRecordsThroughErasesAndStores) {
  for (const testing_support::Damage damage : testing_support::kDamages) {
    SCOPED_TRACE(testing_support::DamageName(damage));
    const testing_support::DamagedFile file =
        testing_support::MakeDamagedFile(damage, testing_support::kJudgingSeeds + 11);
    std::mt19937 random(7);
    std::string before;
    for (int i = 0; i < 100; ++i) before += testing_support::PlausibleRecord(random, 1 + i % 5);
    const size_t offset = before.size();
    before += file.bytes;

    std::vector<int> students = file.students;
    students.push_back(7);
    for (const int student : students) {
      SCOPED_TRACE(student);
      WriteFile("RECORDS.DAT", before);
      ASSERT_TRUE(DeleteStudentRecords(student, 1));
      const std::string after = ReadFile("RECORDS.DAT");
      size_t at = 0;
      for (const auto& w : file.written) {
        if (w.student == student) continue;
        const size_t found = after.find(w.bytes, at);
        ASSERT_NE(found, std::string::npos)
            << "student " << w.student << "'s record at " << offset + w.offset << " was cut";
        at = found + w.bytes.size();
      }
    }

    WriteFile("RECORDS.DAT", before);
    std::vector<std::string> listed = ListedLines();
    const std::string stored = SessionRecordFor(99, 2, 9);
    ASSERT_TRUE(AppendSessionRecord(stored));
    listed.push_back(LinesOf({stored}).front());
    EXPECT_EQ(ListedLines(), listed);
    std::string expected = before;
    if (before.size() % kSessionRecordLength != 0) {
      expected.resize(vb::StoreCut(before, SessionRecordFormat()));
      expected.resize((expected.size() + kSessionRecordLength - 1) / kSessionRecordLength *
                          kSessionRecordLength,
                      '\0');
    }
    EXPECT_EQ(ReadFile("RECORDS.DAT"), expected + stored);
  }
}

// Damage is counted before values: a whole record of values this program never writes (a
// lower-case code, a date that does not exist) at the file's end, after a torn letter or a stray
// blank, is never cut by a store, whichever of two readings of as much damage the values choose.
TEST_F(DamagedRecordsTest, AStoreKeepsAWholeRecordOfOddValuesAtTheFilesEnd) {
  const std::string ann = SessionRecordFor(99, 1);
  for (const std::string end : {"KO488512168168841450881661", " q435310173903928157272287",
                                "Kh532112255298928182195132"}) {
    SCOPED_TRACE(end);
    WriteFile("RECORDS.DAT", ann + end);
    const std::string stored = SessionRecordFor(99, 2, 9);
    ASSERT_TRUE(AppendSessionRecord(stored));
    const std::string after = ReadFile("RECORDS.DAT");
    EXPECT_EQ(after.substr(0, ann.size() + end.size()), ann + end);
    EXPECT_EQ(after.substr(after.size() - stored.size()), stored);
  }
}

// 15 bytes nothing explains before Ben's record: the record is listed under Ben, not read with
// them as an entry of another student, and an erase of Ben takes it and nothing else.
TEST_F(DamagedRecordsTest, ARecordBehindStrayBytesIsItsStudentsAndGoesWithThem) {
  const std::string ann = SessionRecordFor(99, 1), cys = SessionRecordFor(99, 3, 4);
  const std::string bens[] = {"K703020115239913021010071", "K799020731229917042025084"};
  const std::string strays[] = {"4?Kx125 1K 4482", "K1ZK 6 5649.048"};
  for (size_t i = 0; i < std::size(bens); ++i) {
    SCOPED_TRACE(strays[i]);
    WriteFile("RECORDS.DAT", ann + strays[i] + bens[i] + cys);
    EXPECT_EQ(ListedLines(), LinesOf({ann, bens[i], cys}));
    ASSERT_TRUE(DeleteStudentRecords(2, 1));
    EXPECT_EQ(ReadFile("RECORDS.DAT"), ann + strays[i] + cys);
  }
}

// A file without damage whose records (of any code) have minutes typed with blanks, as by hand:
// an erase of a student leaves none of that student's records, and everyone else's as they were.
TEST_F(DamagedRecordsTest, AnEraseOfACleanFileTakesEveryRecordOfTheStudent) {
  const std::vector<std::string> records = {
      "El9702160561279609641451 ", "Ti620205038026385272129  ", "lR570347800325986969716  ",
      "xn7003492594965647488510 ", "Fh3202907783286469090888 ", "yn7502829654078006512774 ",
      "Yo2102472755476085877073 ", "U21102042349929241597291 ", "fD930361964694633110071  ",
      "sf410163017573657895722  ", "L0130127944396215029736  ", "uK730350212979379617581  "};
  std::string bytes, others;
  for (const std::string& r : records) {
    bytes += r;
    if (r.substr(4, 2) != "03") others += r;
  }
  WriteFile("RECORDS.DAT", bytes);
  const std::optional<ErasedRecords> taken = RecordsErasedWith(3);
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->kept, 0);
  EXPECT_EQ(EraseRecordsNote(*taken), "This student's 4 session records will be erased.");
  ASSERT_TRUE(DeleteStudentRecords(3, 1));
  EXPECT_EQ(ReadFile("RECORDS.DAT"), others);
}

// Zero bytes or blanks after the last whole record go with a store: the record goes where a
// record belongs after the records (51 to 74 bytes become 75), never past another place.
TEST_F(DamagedRecordsTest, AStoreCutsThePaddingAfterTheLastRecord) {
  const std::string records = SessionRecordFor(99, 1) + SessionRecordFor(99, 2, 7);
  const std::string stored = SessionRecordFor(99, 3, 9);
  for (const char pad : {'\0', ' '}) {
    for (const size_t n : {size_t{1}, size_t{13}, size_t{24}}) {
      SCOPED_TRACE(std::to_string(n) + (pad == ' ' ? " blanks" : " zero bytes"));
      WriteFile("RECORDS.DAT", records + std::string(n, pad));
      ASSERT_TRUE(AppendSessionRecord(stored));
      EXPECT_EQ(ReadFile("RECORDS.DAT"), records + stored);
    }
  }
}

}  // namespace
