#include "platform/data_files/record_slots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr int kSlotLen = 25;

// Records of the session file's shape: a letter, a letter or digit, then 23 digits; whose a record
// is stands in characters 5-6.
bool Fits(int place, unsigned char c) {
  const bool digit = c >= '0' && c <= '9';
  const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  return place == 0 ? letter : place == 1 ? letter || digit : digit;
}
// The code K7 is the likeliest, then other codes of capital letters and digits; kind 98 or 99
// (characters 13-14) is likelier than any other.
double CodeBits(std::string_view code) {
  if (code == "K7") return -10;
  return code[0] >= 'A' && code[0] <= 'Z' && !(code[1] >= 'a' && code[1] <= 'z') ? -1 : 4;
}
double KindBits(std::string_view kind) { return kind == "99" || kind == "98" ? -5 : 2; }
const vb::RecordFormat kFormat(kSlotLen, Fits, vb::OwnerField{4, 2},
                               {vb::ValueTerm{0, 1, CodeBits, -10},
                                vb::ValueTerm{12, 13, KindBits, -5}});

std::string SlotRecord(int owner, int n = 1) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "K799%02d01022599%02d010008005", owner, n);
  return buf;
}

// The pieces in short: kind (R record, E entry, T torn write, N record end, P padding, U bytes
// nothing explains), offset, the size where it is not a record's, and the owner (- for nobody's).
std::string Describe(const std::vector<vb::RecordSlot>& slots) {
  std::string out;
  for (const auto& s : slots) {
    if (!out.empty()) out += ' ';
    out += "RETNPU"[static_cast<int>(s.kind)];
    out += std::to_string(s.offset);
    if (s.bytes.size() != static_cast<size_t>(kSlotLen)) out += "/" + std::to_string(s.bytes.size());
    out += ":" + (s.owner == vb::kNoOne ? std::string("-") : std::to_string(s.owner));
  }
  return out;
}

std::string With(std::string record, size_t at, const std::string& bytes) {
  return record.replace(at, bytes.size(), bytes);
}

// What each piece of the file is and whose, from the bytes alone: a torn write is a record's start
// wherever it stands, a record or an entry of another shape says whose it is by its owner field,
// so no record shifts and no other owner's record is taken for a torn write.
TEST(RecordSlotsTest, EveryPieceSaysWhatItIsAndWhoseItIs) {
  const std::string r1 = SlotRecord(1), r2 = SlotRecord(2), torn = SlotRecord(2, 9).substr(0, 20);
  const std::string endsInBlank = With(SlotRecord(3), 24, " "), blankInside = With(SlotRecord(4), 14, " ");
  const std::string datedBlank = With(SlotRecord(2), 8, " ");
  const std::string r2of29 = With(r2, 6, "010229");
  const std::string twoLetters = With(SlotRecord(2), 0, "ZZ");
  const std::string digitFirst = With(SlotRecord(3), 0, "70");
  struct Row {
    const char* what;
    std::string bytes;
    std::string slots;
  };
  const Row rows[] = {
      {"records", r1 + r2, "R0:1 R25:2"},
      {"an empty file", "", ""},
      {"a torn last record", r1 + torn, "R0:1 T25/20:-"},
      {"nothing but a torn record", torn, "T0/20:-"},
      {"a torn letter", r1 + "K", "R0:1 T25/1:-"},
      // A blank where a digit belongs is how numbers get written by hand.
      {"records of other shapes", r1 + endsInBlank + blankInside + r2, "R0:1 E25:3 E50:4 R75:2"},
      {"another shape at the ends", datedBlank + r1 + datedBlank, "E0:2 R25:1 E50:2"},
      {"a torn record, then blanks", r1 + torn + "     " + r2, "R0:1 T25/20:- P45/5:- R50:2"},
      {"a line end, a torn record, then blanks",
       r1 + "\n" + SlotRecord(2).substr(0, 9) + std::string(16, ' ') + r2,
       "R0:1 U25/1:- T26/9:- P35/16:- R51:2"},
      {"blanks where the owner stands", r1 + With(SlotRecord(1), 4, "  ") + r2, "R0:1 E25:- R50:2"},
      {"zero bytes where the owner stands", r1 + With(SlotRecord(1), 4, std::string(2, '\0')),
       "R0:1 E25:-"},
      {"a crash's zeros", r1 + std::string(30, '\0') + r2, "R0:1 P25/30:- R55:2"},
      {"a torn record before another shape", r1 + torn + datedBlank + r2,
       "R0:1 T25/20:- E45:2 R70:2"},
      {"a torn record after another shape", r1 + datedBlank + torn + r2,
       "R0:1 E25:2 T50/20:- R70:2"},
      {"a torn record at the end after another shape", r1 + datedBlank + torn,
       "R0:1 E25:2 T50/20:-"},
      {"records shifted by a torn one", r1 + torn + r2 + r1, "R0:1 T25/20:- R45:2 R70:1"},
      // "K" and the first 24 bytes of a record have the record's shape too; the record is likelier.
      {"a torn letter before a record", r1 + "K" + r2, "R0:1 T25/1:- R26:2"},
      // A record of two letters and the first byte after it have the record's shape when that
      // byte is a digit: the record in step is read in its place, whatever follows it.
      {"two letters, then a digit", twoLetters + digitFirst, "R0:2 E25:3"},
      {"two letters, then a digit, then a record", twoLetters + digitFirst + r1,
       "R0:2 E25:3 R50:1"},
      // A digit after a record is no torn write (a torn write is the start of a record): the
      // record, or the letter before a record one byte further on (of kind 90), and a stray digit.
      {"two letters, then a digit left over", twoLetters + "7", "R0:2 U25/1:-"},
      {"two letters after a torn record", r1 + torn + twoLetters + digitFirst,
       "R0:1 T25/20:- R45:2 E70:3"},
      // Read from the "K", the record would leave its own last byte over; read after it, the "K"
      // is a torn write, cheaper than a stray digit.
      {"a torn letter before a record of 2029", r1 + "K" + r2of29, "R0:1 T25/1:- R26:2"},
      {"a torn letter before a record of 2029 and a slot beginning with a digit",
       r1 + "K" + r2of29 + digitFirst, "R0:1 T25/1:- R26:2 E51:3"},
      // An append after the torn letter, padded with blanks to a record's place.
      {"a torn letter, a record and an append padded after it",
       r1 + "K" + r2 + std::string(24, ' ') + r1, "R0:1 T25/1:- R26:2 P51/24:- R75:1"},
      // Two torn records in a row: the start of one and the start of another.
      {"two torn records in a row",
       r1 + SlotRecord(2).substr(0, 22) + SlotRecord(3).substr(0, 8) + r2,
       "R0:1 T25/22:- T47/8:- R55:2"},
      {"a torn letter after a torn record", r1 + torn + "K" + r2of29,
       "R0:1 T25/20:- T45/1:- R46:2"},
      {"a torn letter before a record of 2029, then a line end and a torn record",
       r1 + "K" + r2of29 + "\r\n" + SlotRecord(3).substr(0, 22),
       "R0:1 T25/1:- R26:2 U51/2:- T53/22:-"},
      // Two torn writes, "K7" (this program's code) and a record's first 24 bytes, are likelier
      // than a torn letter and a slot whose code begins with a digit; they stay where they are when
      // records are erased.
      {"a slot beginning with a digit after a torn letter",
       r1 + "K" + With(SlotRecord(2), 0, "7K") + r2, "R0:1 T25/2:- T27/24:- R51:2"},
      {"owner fields read as numbers", With(r1, 4, " 7") + With(r1, 4, "3x") + With(r1, 4, "x3"),
       "E0:7 E25:3 E50:0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(Describe(vb::RecordSlots(row.bytes, kFormat)), row.slots);
    std::string joined;
    for (const auto& s : vb::RecordSlots(row.bytes, kFormat)) joined += s.bytes;
    EXPECT_EQ(joined, row.bytes) << "the pieces cover the file without gap or overlap";
  }
}

// A torn letter before a record, then a stray byte a writer of text may leave (a line end, CR LF,
// a blank, an accented letter in one or two bytes): the record is read whole after the letter,
// wherever the stray stands, never a record one byte early (of 2029, that one is likely too) that
// leaves the record's last digit over beside the stray.
TEST(RecordSlotsTest, ATornLetterAndAStrayByteNeverCostTheRecord) {
  const std::string r1 = SlotRecord(1), r2of29 = With(SlotRecord(2), 6, "010229");
  const std::string r3 = SlotRecord(3);
  for (const std::string stray : {"\n", "\r\n", " ", "\xE9", "\xC3\xA9"}) {
    const std::string n = std::to_string(stray.size());
    const std::string after = std::to_string(51 + stray.size());
    // A blank is padding; every other stray byte nothing explains.
    const auto strays = [&](size_t at) {
      return (stray == " " ? "P" : "U") + std::to_string(at) + "/" + n + ":-";
    };
    struct Row {
      const char* what;
      std::string bytes;
      std::string slots;
    };
    const Row rows[] = {
        {"before the next record", r1 + "K" + r2of29 + stray + r3,
         "R0:1 T25/1:- R26:2 " + strays(51) + " R" + after + ":3"},
        {"at the end", r1 + "K" + r2of29 + stray, "R0:1 T25/1:- R26:2 " + strays(51)},
        {"before the letter", r1 + stray + "K" + r2of29 + r3,
         "R0:1 " + strays(25) + " T" + std::to_string(25 + stray.size()) + "/1:- R" +
             std::to_string(26 + stray.size()) + ":2 R" + after + ":3"},
        {"first in the file", "K" + r2of29 + stray + r1,
         "T0/1:- R1:2 " + strays(26) + " R" + std::to_string(26 + stray.size()) + ":1"},
    };
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.what) + ", stray of " + n + " bytes");
      EXPECT_EQ(Describe(vb::RecordSlots(row.bytes, kFormat)), row.slots);
    }
  }
}

// A piece that holds part of a field weighs that part by the mean likelihood of the field's values
// that begin (or end) with it: worked out against every value of a field of a letter and two
// digits.
TEST(RecordSlotsTest, PartsOfAFieldWeighTheMeanOfItsValues) {
  const auto bits = [](std::string_view v) {
    return v == "K07" ? -6.0 : v[0] == 'K' ? -1.0 : v[2] == '5' ? 2.5 : 0.5;
  };
  const vb::ValueTerm term{3, 5, bits, -6};
  const auto fits = [](int place, unsigned char c) {
    return place == 3 ? c >= 'A' && c <= 'Z' : c >= '0' && c <= '9';
  };
  const vb::ValueTables tables({vb::ValueTerm{0, 1, CodeBits, -10}, term}, fits);
  // The mean of 2^-bits over the values whose first (or last) places hold `part`.
  const auto mean = [&](const std::string& part, bool first) {
    double sum = 0;
    int count = 0;
    for (char a = 'A'; a <= 'Z'; ++a)
      for (char b = '0'; b <= '9'; ++b)
        for (char c = '0'; c <= '9'; ++c) {
          const std::string v{a, b, c};
          if (first ? v.starts_with(part) : v.ends_with(part)) {
            sum += std::exp2(-bits(v));
            ++count;
          }
        }
    return -std::log2(sum / count);
  };
  for (const std::string part : {"K", "K0", "K7", "A", "Z9"})
    EXPECT_NEAR(tables.PartBits(1, part, true), mean(part, true), 1.0 / 64) << part;
  for (const std::string part : {"7", "5", "07", "95", "00"})
    EXPECT_NEAR(tables.PartBits(1, part, false), mean(part, false), 1.0 / 64) << part;
}

// Without a check records are read by place, and without an owner field nobody's is named.
TEST(RecordSlotsTest, FilesReadByPlace) {
  const std::string a(25, 'a'), b(25, 'b');
  struct Row {
    std::string bytes;
    vb::RecordFormat format;
    std::string slots;
  };
  const Row rows[] = {
      {a + b + "tail", vb::RecordFormat(kSlotLen), "R0:0 R25:0 T50/4:-"},
      {a + b, vb::RecordFormat(kSlotLen, nullptr, vb::OwnerField{0, 2}), "R0:0 R25:0"},
      {std::string(25, ' '), vb::RecordFormat(kSlotLen, nullptr, vb::OwnerField{0, 2}), "R0:-"},
      {"", vb::RecordFormat(kSlotLen), ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.bytes);
    EXPECT_EQ(Describe(vb::RecordSlots(row.bytes, row.format)), row.slots);
  }
}

}  // namespace
