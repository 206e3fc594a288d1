// A short write (a full disk, a crash) can leave a torn session record at the end of the records
// file. It is never shown as a record and never shifts the records after it, with or without a
// lock: the records display, the one-student display behind the printed report and erasing all
// find the same whole records, and erasing one student takes that student's records and nothing
// else.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>

#include "engine/session_record.h"
#include "platform/data_files/recordfile.h"
#include "records/erase_records.h"
#include "records/record_lines.h"
#include "records/records_display.h"
#include "records/records_file.h"
#include "records/roster_fields.h"
#include "support/records_fixture.h"

using namespace testing_support;

namespace {

class TornRecordsTest : public RecordsTest {
 protected:
  // Ann (1) and Ben (2) on the roster, `records` as the records file.
  void Start(const std::string& records, bool locksRefused) {
    WriteFile("STUDENTS.DAT", RosterRecord("Ann", "1") + RosterRecord("Ben", "2"));
    WriteFile("RECORDS.DAT", records);
    vb::SetLocksRefusedForTesting(locksRefused);
  }
  void TearDown() override {
    vb::SetLocksRefusedForTesting(false);
    RecordsTest::TearDown();
  }
};

// The records display's lines for `student` (-1 all), in file order.
std::vector<std::string> Displayed(int student) {
  EXPECT_TRUE(CollectStudentRecords(student));
  return gRecordLines.NamedRecords();
}

// How many of `records` stand whole in `bytes`, one after the other in their order.
size_t WholeInOrder(const std::vector<std::string>& records, const std::string& bytes) {
  size_t at = 0, found = 0;
  for (const std::string& r : records) {
    const size_t place = bytes.find(r, at);
    if (place == std::string::npos) continue;
    at = place + r.size();
    ++found;
  }
  return found;
}

// The bytes without the first occurrence of each of `gone`.
std::string Without(std::string bytes, const std::vector<std::string>& gone) {
  for (const std::string& g : gone) {
    const size_t at = bytes.find(g);
    EXPECT_NE(at, std::string::npos) << g;
    if (at != std::string::npos) bytes.erase(at, g.size());
  }
  return bytes;
}

std::vector<std::string> NamedLines(const std::vector<std::string>& records, int student) {
  const std::string names[] = {"", "Ann", "Ben"};
  std::vector<std::string> lines;
  for (const auto& r : records) {
    const int number = FieldValue(r.substr(4, 2));
    if (student == -1 || number == student)
      lines.push_back(
          MakeNamedRecord(r, PadToWidth(number <= 2 ? names[number] : "", kStudentNameWidth)));
  }
  return lines;
}

TEST_F(TornRecordsTest, ATornRecordIsNeverShownAndNeverShiftsTheRecordsAfterIt) {
  const std::string ann = SessionRecordFor(99, 1), ben = SessionRecordFor(99, 2, 7);
  const std::string torn = SessionRecordFor(99, 2, 9).substr(0, 20);
  struct Row {
    const char* what;
    std::string before;
    std::vector<std::string> records;  // the records in `before`
  };
  // Where the folder refuses locks, the appends take the lock file and cut the torn record as
  // under a lock.
  const Row rows[] = {
      {"a torn last record", ann + torn, {ann}},
      {"a torn record of one character", ann + "K", {ann}},
      {"a torn record of 24 characters", ann + ben.substr(0, 24), {ann}},
      {"nothing but a torn record", torn, {}},
      {"zeros left by a crash", ann + std::string(30, '\0'), {ann}},
      // What appending after a torn record without a lock used to leave.
      {"records shifted by a torn one", ann + torn + ben + ann, {ann, ben, ann}},
      {"shifted, then torn again", ann + torn + ben + "K7", {ann, ben}},
  };
  for (const bool locksRefused : {false, true}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.what) + (locksRefused ? ", locks refused" : ", locks working"));
      Start(row.before, locksRefused);

      // Two sessions, one of each student.
      const std::string first = SessionRecordFor(99, 1, 5), second = SessionRecordFor(99, 2, 6);
      ASSERT_TRUE(AppendSessionRecord(first));
      ASSERT_TRUE(AppendSessionRecord(second));
      std::vector<std::string> all = row.records;
      all.push_back(first);
      all.push_back(second);

      EXPECT_EQ(Displayed(-1), NamedLines(all, -1));
      EXPECT_EQ(Displayed(2), NamedLines(all, 2));
      // Programs that read the file by place find the new records where records belong.
      const std::string bytes = ReadFile("RECORDS.DAT");
      EXPECT_EQ(bytes.size() % kSessionRecordLength, 0u);
      EXPECT_EQ(bytes.substr(bytes.size() - 2 * kSessionRecordLength), first + second);

      // Erasing takes Ann's records and leaves every other byte where it was.
      ASSERT_TRUE(DeleteStudentRecords(1, 1));
      std::vector<std::string> kept, anns;
      for (const auto& r : all) (FieldValue(r.substr(4, 2)) == 1 ? anns : kept).push_back(r);
      EXPECT_EQ(ReadFile("RECORDS.DAT"), Without(bytes, anns));
      EXPECT_EQ(Displayed(-1), NamedLines(kept, -1));
    }
  }
}

// An entry of another shape (another writer's, damaged by hand) is read as a session record under
// the number its student field reads as, and is shown as such. Erasing takes it only where its
// student field reads as the erased student, and keeps it in its place otherwise, also beside a
// torn write; a torn write (filled up with blanks too) and a crash's zeros stay whoever is
// erased.
TEST_F(TornRecordsTest, RecordsOfAnotherShapeAreShownAndGoOnlyWithTheirStudent) {
  const std::string ann = SessionRecordFor(99, 1), ben = SessionRecordFor(99, 2, 7);
  const auto withBlankDate = [](int student) {  // of no session record's shape
    std::string odd = SessionRecordFor(99, student, 3);
    odd[8] = ' ';
    return odd;
  };
  const std::string anns = withBlankDate(1), carls = withBlankDate(3);
  const std::string filledUp = ann.substr(0, 20) + std::string(5, ' ');
  const std::string torn = ann.substr(0, 20);
  struct Row {
    const char* what;
    std::string before;
    std::vector<std::string> annsShown;  // the entries shown as Ann's, in file order
    std::string afterErasingAnn;
  };
  const Row rows[] = {
      {"another student's, between records", ann + carls + ben, {ann}, carls + ben},
      {"another student's, at the end", ann + ben + carls, {ann}, ben + carls},
      {"two in a row", carls + carls + ann, {ann}, carls + carls},
      {"the erased student's", ann + anns + ben + anns, {ann, anns, anns}, ben},
      // A torn write filled up is a torn write, not a session: never shown, never erased.
      {"a torn record of the erased student filled up with blanks",
       ann + filledUp + ben,
       {ann},
       filledUp + ben},
      {"zeros left by a crash",
       ann + std::string(25, '\0') + ben,
       {ann},
       std::string(25, '\0') + ben},
      {"a torn record before it", ann + torn + carls + ben, {ann}, torn + carls + ben},
      {"a torn record after it", ann + carls + torn + ben, {ann}, carls + torn + ben},
      {"a torn record at the end after it", ann + carls + torn, {ann}, carls + torn},
      {"the erased student's beside a torn record",
       ann + torn + anns + ben,
       {ann, anns},
       torn + ben},
  };
  for (const bool locksRefused : {false, true}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.what) + (locksRefused ? ", locks refused" : ", locks working"));
      Start(row.before, locksRefused);
      EXPECT_EQ(Displayed(1), NamedLines(row.annsShown, 1));
      EXPECT_EQ(RecordsErasedWith(1).value_or(ErasedRecords{-1}).records,
                static_cast<int>(row.annsShown.size()));

      ASSERT_TRUE(DeleteStudentRecords(1, 1));
      EXPECT_EQ(ReadFile("RECORDS.DAT"), row.afterErasingAnn);
      EXPECT_EQ(Displayed(1), std::vector<std::string>{});
    }
  }
}

// Torn writes beside records of values other programs write (lesson numbers and kinds of their
// own, a date that does not exist, more correct than attempted, a code of two letters): an erase of
// a student who has no records leaves every byte, appends keep every record listed, and an erase
// of Ann takes only records of Ann's (as many as the question before it counts) and leaves every
// other piece byte for byte in its order.
TEST_F(TornRecordsTest, TornFragmentsNeverCostABitOfTheRecordsBesideThem) {
  enum Kind { kRecord, kOther, kTorn };
  struct Piece {
    Kind kind;
    std::string bytes;
  };
  const Piece a{kRecord, "K799010305249930020017014"};  // Ann's, lesson 30
  const Piece b{kRecord, "K799010306249931020017014"};  // Ann's, lesson 31
  const Piece odd{kRecord, SessionRecordOf("M3", 2, "023024", 1, 46, 5, 9)};  // Ben's
  const Piece twoLetters{kRecord, SessionRecordOf("KA", 2, "010524", 97, 0, 3, 3, 2)};  // Ben's
  const Piece bens{kOther, SessionRecordFor(99, 2).replace(8, 1, " ")};  // a blank in the date
  const Piece torn{kTorn, SessionRecordFor(99, 1, 9).substr(0, 10)};
  const Piece letter{kTorn, "K"}, two{kTorn, "KA"}, zeros{kTorn, std::string(30, '\0')};
  // Two torn records in a row (appends without a lock), 30 bytes: the starts of two records.
  const std::string tornTwice =
      SessionRecordFor(99, 1, 9).substr(0, 22) + SessionRecordFor(99, 2, 8).substr(0, 8);
  const Piece tornLong{kTorn, tornTwice.substr(0, 5)}, tornShort{kTorn, tornTwice.substr(5)};
  // A record of two letters, and slots beginning with a digit (student 3's, Ben's): the window
  // one byte into the record has the shape too, and must not be read in its place.
  const Piece zz{kRecord, "ZZ99020417249800010009005"};  // Ben's
  const Piece threes{kOther, "0099031111111111111111111"};
  const Piece bensDigitFirst{kOther, "7" + SessionRecordFor(99, 2).substr(1)};
  const Piece zzTorn{kTorn, zz.bytes.substr(0, 13)};
  struct Row {
    const char* what;
    std::vector<Piece> pieces;
  };
  const Row rows[] = {
      {"a torn record between two", {a, torn, b}},
      {"a torn record first", {torn, a, odd}},
      {"a torn record last", {a, odd, torn}},
      {"records shifted by a torn one", {odd, a, torn, b, odd}},
      {"a torn letter before a record", {a, letter, b}},
      {"a torn letter last", {a, odd, letter}},
      {"two torn letters before a record", {odd, two, a}},
      {"a code of two letters last", {a, twoLetters}},
      {"two torn records after a code of two letters", {twoLetters, tornLong, tornShort, a}},
      {"a torn record before another shape", {a, torn, bens, odd}},
      {"another shape before a torn record", {a, bens, torn, odd}},
      {"a crash's zeros", {odd, zeros, a}},
      {"two letters, then a slot beginning with a digit", {zz, threes, a}},
      {"two letters and such a slot with Ann's record between", {zz, a, threes, b}},
      {"two letters, then Ben's slot beginning with a digit", {a, zz, bensDigitFirst, b}},
      {"a torn letter after two letters", {zz, letter, a, threes}},
      {"two letters after a torn letter", {a, letter, zz, threes}},
      {"two letters after a torn record", {torn, zz, bensDigitFirst, a}},
      {"a torn record of two letters", {a, zzTorn, zz, threes}},
  };
  // What the display lists: the records, and the slots of another shape (each has a student).
  const auto records = [](const std::vector<Piece>& pieces) {
    std::vector<std::string> r;
    for (const Piece& p : pieces)
      if (p.kind != kTorn) r.push_back(p.bytes);
    return r;
  };
  // How many records of `student` are gone from the pieces in `left`, every other piece standing
  // there whole and in its order; -1 when it does not.
  const auto gone = [](const std::vector<Piece>& pieces, const std::string& left, int student) {
    size_t at = 0;
    int count = 0;
    for (const Piece& p : pieces) {
      if (left.compare(at, p.bytes.size(), p.bytes) == 0) {
        at += p.bytes.size();
      } else if (p.kind != kTorn && FieldValue(p.bytes.substr(4, 2)) == student) {
        ++count;
      } else {
        return -1;
      }
    }
    return at == left.size() ? count : -1;
  };
  for (const bool locksRefused : {false, true}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.what) + (locksRefused ? ", locks refused" : ", locks working"));
      std::string before;
      for (const Piece& p : row.pieces) before += p.bytes;
      Start(before, locksRefused);
      EXPECT_EQ(Displayed(-1), NamedLines(records(row.pieces), -1));

      ASSERT_TRUE(DeleteStudentRecords(9, 1));
      EXPECT_EQ(ReadFile("RECORDS.DAT"), before);

      Start(before, locksRefused);
      for (const std::string& r : {SessionRecordFor(99, 1, 5), SessionRecordFor(99, 2, 6)})
        ASSERT_TRUE(AppendSessionRecord(r));
      const std::string appended = ReadFile("RECORDS.DAT");
      // The appends cut a torn end and start where a record belongs.
      const std::string kept = appended.substr(0, appended.size() - 50);
      std::vector<Piece> after;
      size_t at = 0;
      for (const Piece& p : row.pieces) {
        if (at + p.bytes.size() > kept.size() || kept.compare(at, p.bytes.size(), p.bytes) != 0)
          break;
        after.push_back(p);
        at += p.bytes.size();
      }
      after.push_back({kTorn, kept.substr(at)});
      after.push_back({kRecord, SessionRecordFor(99, 1, 5)});
      after.push_back({kRecord, SessionRecordFor(99, 2, 6)});
      EXPECT_EQ(gone(after, appended, 9), 0);
      EXPECT_EQ(Displayed(-1), NamedLines(records(after), -1));
      ASSERT_TRUE(DeleteStudentRecords(9, 1));
      EXPECT_EQ(ReadFile("RECORDS.DAT"), appended);
      const int erased = RecordsErasedWith(1).value_or(ErasedRecords{-1}).records;
      ASSERT_TRUE(DeleteStudentRecords(1, 1));
      EXPECT_EQ(gone(after, ReadFile("RECORDS.DAT"), 1), erased);
    }
  }
}

// A torn letter before a record is the start of a record never finished: the record after it is
// read whole in its place whatever its values (a year ending in 9, read from the letter, looks like
// a record of 10/12/51; another product's own kind; a date that does not exist), an append after it
// cuts none of it, and erasing another student keeps it and the letter byte for byte.
TEST_F(TornRecordsTest, ATornLetterNeverCostsTheRecordAfterIt) {
  const std::string ben = SessionRecordFor(99, 2, 7), later = SessionRecordFor(99, 2, 5);
  const std::string anns[] = {
      SessionRecordOf("K7", 1, "012519", 99, 2, 10, 8, 5),
      SessionRecordOf("M3", 1, "030524", 97, 40, 12, 9, 7),
      SessionRecordOf("K7", 1, "023024", 99, 3, 6, 6, 4),
  };
  for (const bool locksRefused : {false, true}) {
    for (const std::string& ann : anns) {
      SCOPED_TRACE(ann + (locksRefused ? ", locks refused" : ", locks working"));
      const std::string before = ben + "K" + ann;
      Start(before, locksRefused);
      EXPECT_EQ(Displayed(1), NamedLines({ann}, 1));

      ASSERT_TRUE(AppendSessionRecord(later));
      const std::string appended = ReadFile("RECORDS.DAT");
      EXPECT_EQ(appended.substr(0, before.size()), before);
      EXPECT_EQ(Displayed(-1), NamedLines({ben, ann, later}, -1));

      ASSERT_TRUE(DeleteStudentRecords(2, 1));
      EXPECT_EQ(ReadFile("RECORDS.DAT"), Without(appended, {ben, later}));
    }
  }
}

// A torn letter before Ann's record, and a stray byte after it (a line end, CR LF, a blank, an
// accented letter in one or two bytes), before Ben's record or at the end. Read from the letter,
// the bytes would be a likely record of student 90's (Ann's of 2019), leaving Ann's last digit
// over beside the stray. Ann's record is listed as hers, nobody's record is made up, and erasing
// a student without records leaves every byte.
TEST_F(TornRecordsTest, ATornLetterAndAStrayByteNeverCostTheRecordAfterIt) {
  const std::string ben = SessionRecordFor(99, 2, 7);
  const std::string ann = SessionRecordOf("K7", 1, "101219", 99, 4, 12, 9, 7);
  for (const bool locksRefused : {false, true}) {
    for (const std::string stray : {"\n", "\r\n", " ", "\xE9", "\xC3\xA9"}) {
      for (const bool atTheEnd : {false, true}) {
        SCOPED_TRACE("a stray of " + std::to_string(stray.size()) + " bytes" +
                     (atTheEnd ? " at the end" : " before a record") +
                     (locksRefused ? ", locks refused" : ", locks working"));
        const std::vector<std::string> records =
            atTheEnd ? std::vector{ben, ann} : std::vector{ben, ann, ben};
        const std::string bytes = ben + "K" + ann + stray + (atTheEnd ? "" : ben);
        Start(bytes, locksRefused);
        EXPECT_EQ(Displayed(-1), NamedLines(records, -1));
        EXPECT_EQ(Displayed(1), NamedLines({ann}, 1));
        EXPECT_EQ(Displayed(90), std::vector<std::string>{});

        ASSERT_TRUE(DeleteStudentRecords(3, 1));
        EXPECT_EQ(ReadFile("RECORDS.DAT"), bytes);
        EXPECT_EQ(Displayed(1), NamedLines({ann}, 1));
      }
    }
  }
}

// Random files of records (plausible values, or digits of any value, of several product codes)
// among single torn letters and stray bytes. Of plausible values, every record is read whole in
// its place and nothing else is read as a record: the same reading that the display, the report,
// appends and erases go by; a few of the files also go through the display and an erase. Of digits
// of any value, a record and the window a byte off it can be alike in all but their values (a
// record of two letters before a stray digit reads as a torn letter before a record), so the values
// decide, which tell nothing there; what must hold whatever the reading is that an erase of a
// student without records keeps every record whole.
TEST_F(TornRecordsTest, RandomTornLettersAndStrayBytesNeverCostARecord) {
  const char* const strays[] = {"\n", "\r\n", " ", "\xE9", "\xC3\xA9"};
  const char* const codes[] = {"K7", "K7", "ZZ", "KA", "M3", "Q0"};
  for (const bool plausible : {true, false}) {
    SCOPED_TRACE(plausible ? "plausible values" : "values of any digits");
    std::mt19937 random(plausible ? 1001 : 2002);
    const auto pick = [&random](int n) {
      return static_cast<int>(random() % static_cast<unsigned>(n));
    };
    const auto aRecord = [&](int student) {
      char date[8];
      if (plausible) {
        std::snprintf(date, sizeof date, "%02d%02d%02d", 1 + pick(12), 1 + pick(28), pick(100));
        return SessionRecordOf(codes[pick(6)], student, date, 98 + pick(2), pick(28), pick(1000),
                               pick(1000), pick(1000));
      }
      std::snprintf(date, sizeof date, "%06d", pick(1000000));
      return SessionRecordOf(codes[pick(6)], student, date, pick(100), pick(100), pick(1000),
                             pick(1000), pick(1000), pick(100));
    };
    long lost = 0, made = 0;
    for (int round = 0; round < 2000; ++round) {
      std::string bytes;
      std::vector<size_t> starts;
      std::vector<std::string> records;
      for (int piece = 3 + pick(8); piece > 0; --piece) {
        switch (pick(5)) {
          case 0:
            bytes += aRecord(1 + pick(99)).substr(0, 1);  // a torn letter
            break;
          case 1:
            bytes += strays[pick(5)];
            break;
          default:
            starts.push_back(bytes.size());
            records.push_back(aRecord(1 + pick(2)));
            bytes += records.back();
        }
      }
      std::vector<size_t> read;
      for (const vb::RecordSlot& slot : vb::RecordSlots(bytes, RecordsFileFormat()))
        if (slot.kind == vb::RecordSlot::Kind::Record) read.push_back(slot.offset);
      for (const size_t at : starts)
        if (std::find(read.begin(), read.end(), at) == read.end()) ++lost;
      for (const size_t at : read)
        if (std::find(starts.begin(), starts.end(), at) == starts.end()) ++made;
      if (plausible) {
        EXPECT_EQ(read, starts) << round << ": " << bytes;
      }
      if (round % (plausible ? 200 : 20) == 0) {
        Start(bytes, false);
        if (plausible) {
          EXPECT_EQ(Displayed(-1), NamedLines(records, -1)) << bytes;
        }
        ASSERT_TRUE(DeleteStudentRecords(3, 1));
        if (plausible) {
          EXPECT_EQ(ReadFile("RECORDS.DAT"), bytes);
        }
        EXPECT_EQ(WholeInOrder(records, ReadFile("RECORDS.DAT")), records.size()) << bytes;
      }
    }
    if (plausible) {
      EXPECT_EQ(lost, 0);
      EXPECT_EQ(made, 0);
    }
  }
}

// A record that begins with two letters, then what an erase kept of slots that a rewrite in step
// cut in two (a slot's end and the append's padding; torn writes and a slot's end) or of two torn
// writes read as a slot that begins with a digit: the window a byte into the record passes the
// check too, and takes the first byte of what follows. The record is read whole in its place,
// whether its values are likely or not, and erasing the other student keeps it byte for byte.
TEST_F(TornRecordsTest, ARecordOfTwoLettersIsReadWholeBeforeTheRestOfACutSlot) {
  const std::string ann = SessionRecordFor(99, 1, 5);
  const std::string rests[] = {
      "47177520" + std::string(17, ' '),
      "99042ZZ990111172499022864697465" + std::string(19, ' '),
      "9Q09901080224981830012014",
  };
  for (const int kind : {98, 0}) {
    const std::string ben = SessionRecordOf("ZZ", 2, "060324", kind, 24, 788, 205, 461);
    for (const std::string& rest : rests) {
      const std::string bytes = ann + ben + rest + ann;
      SCOPED_TRACE(bytes);
      std::vector<size_t> read;  // (a window in what follows may pass the check too)
      for (const vb::RecordSlot& slot : vb::RecordSlots(bytes, RecordsFileFormat()))
        if (slot.kind == vb::RecordSlot::Kind::Record) read.push_back(slot.offset);
      ASSERT_GE(read.size(), 3u);
      EXPECT_EQ(read[0], 0u);
      EXPECT_EQ(read[1], ann.size());
      EXPECT_EQ(read.back(), bytes.size() - ann.size());
      Start(bytes, false);
      ASSERT_TRUE(DeleteStudentRecords(1, 1));
      const std::string left = ReadFile("RECORDS.DAT");
      EXPECT_EQ(left.substr(0, ben.size()), ben);
    }
  }
}

// Whether `wanted` stands in `list` in its order (other entries between them allowed).
bool InOrderAmong(const std::vector<std::string>& wanted, const std::vector<std::string>& list) {
  size_t at = 0;
  for (const std::string& entry : list)
    if (at < wanted.size() && entry == wanted[at]) ++at;
  return at == wanted.size();
}

// Random files of Ann's and Ben's records (codes of two letters among them) among torn records,
// torn letters, a crash's zeros and slots of student 3 that begin with a digit: the display lists
// every record, appends keep every record listed, an erase of another student keeps every record
// whole in its order, and an erase of Ann keeps every record of Ben's whole, in its order, and of
// Ann's no more than the question before it said would stay. The records hold plausible values
// (dates that exist, kinds 98 and 99), or digits of any value, as other programs and damage may
// leave them; of digits of any value the values decide nothing, so only the erases are asked
// about (see above). (Bytes that are no record may be read together with a torn record before
// them; only the records are asked for.)
// (The two kinds of values are two tests, so that they run side by side.)
class RandomTornWrites : public TornRecordsTest, public testing::WithParamInterface<bool> {};

TEST_P(RandomTornWrites, NeverCostAWholeRecord) {
  const bool plausible = GetParam();
  std::mt19937 random(plausible ? 56 : 61);
  const auto pick = [&random](int n) {
    return static_cast<int>(random() % static_cast<unsigned>(n));
  };
  const char* const codes[] = {"K7", "ZZ", "KA", "M3", "Q0"};
  const auto aRecord = [&](int student) {
    char date[8];
    if (!plausible) {
      std::snprintf(date, sizeof date, "%06d", pick(1000000));
      return SessionRecordOf(codes[pick(5)], student, date, pick(100), pick(100), pick(1000),
                             pick(1000), pick(1000), pick(100));
    }
    std::snprintf(date, sizeof date, "%02d%02d24", 1 + pick(12), 1 + pick(28));
    return SessionRecordOf(codes[pick(5)], student, date, 98 + pick(2), pick(28), pick(1000),
                           pick(1000), pick(1000));
  };
  for (int round = 0; round < 150; ++round) {
    SCOPED_TRACE(round);
    std::string bytes;
    std::vector<std::string> records;
    for (int piece = 3 + pick(8); piece > 0; --piece) {
      switch (pick(7)) {
        case 0: {
          const std::string torn = aRecord(1 + pick(2));
          bytes += torn.substr(0, static_cast<size_t>(1 + pick(24)));
          break;
        }
        case 1: {
          std::string threes = std::to_string(pick(10)) + "00903";
          while (threes.size() < static_cast<size_t>(kSessionRecordLength))
            threes += static_cast<char>('0' + pick(10));
          bytes += threes;
          break;
        }
        case 2:
          bytes += std::string(static_cast<size_t>(1 + pick(30)), '\0');
          break;
        default:
          records.push_back(aRecord(1 + pick(2)));
          bytes += records.back();
      }
    }
    Start(bytes, false);
    if (plausible) {
      ASSERT_TRUE(InOrderAmong(NamedLines(records, -1), Displayed(-1))) << bytes;
    }

    for (const int student : {1, 2}) {
      records.push_back(SessionRecordFor(99, student, 5));
      ASSERT_TRUE(AppendSessionRecord(records.back()));
    }
    if (plausible) {
      ASSERT_TRUE(InOrderAmong(NamedLines(records, -1), Displayed(-1))) << bytes;
    }
    ASSERT_TRUE(DeleteStudentRecords(9, 1));
    ASSERT_EQ(WholeInOrder(records, ReadFile("RECORDS.DAT")), records.size()) << bytes;
    const std::optional<ErasedRecords> erased = RecordsErasedWith(1);
    ASSERT_TRUE(erased);
    ASSERT_TRUE(DeleteStudentRecords(1, 1));
    std::vector<std::string> bens, anns;
    for (const std::string& r : records)
      (FieldValue(r.substr(4, 2)) == 2 ? bens : anns).push_back(r);
    const std::string left = ReadFile("RECORDS.DAT");
    ASSERT_EQ(WholeInOrder(bens, left), bens.size()) << bytes;
    if (plausible) {
      EXPECT_LE(WholeInOrder(anns, left), static_cast<size_t>(erased->kept)) << bytes;
    }
  }
}
INSTANTIATE_TEST_SUITE_P(Values, RandomTornWrites, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "Plausible" : "AnyDigits";
                         });

}  // namespace
