/*
 * Builds damaged records files from a seed. FileMaker picks two to four stations, each a different
 * student from 1 to 6, and lays their 25-byte records down as a list of pieces; each damage kind
 * sets how often a piece is torn, split, edited or followed by stray bytes or a line end, and some
 * kinds then zero blocks or insert and delete bytes across the pieces. Make joins the pieces and
 * lists each one still a Record or Entry with its offset. PlausibleRecord and AnyRecord give the
 * record text, and LeftoutDamage compares the damage of a reading with that of one that keeps a
 * given record whole.
 */
#include "support/damaged_records.h"

#include <algorithm>
#include <cstdio>

namespace testing_support {

namespace {

// A value in [0, n) by modulo; n must be positive.
int Pick(std::mt19937& random, int n) {
  return static_cast<int>(random() % static_cast<unsigned>(n));
}
// Percent 0 is never true and 100 always, since Pick(random, 100) gives 0 to 99.
bool Chance(std::mt19937& random, int percent) { return Pick(random, 100) < percent; }

constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The fields give a 25-byte record: code at 0, class 2, student 4, month 6, day 8, year 10, kind
// 12, type 14 (two digits each), then attempted 16, correct 19 and minutes 22 (three digits each).
std::string Fields(const std::string& code, int classNumber, int student, int month, int day,
                   int year, int kind, int type, int attempted, int correct, int minutes) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s%02d%02d%02d%02d%02d%02d%02d%03d%03d%03d", code.c_str(),
                classNumber, student, month, day, year, kind, type, attempted, correct, minutes);
  return buf;
}

// A piece of the file as the stations and the damage left it.
struct Piece {
  // Only Record and Entry pieces are listed in the file made; the Damaged default lets a piece
  // built from its bytes alone ({bytes}) count as damage.
  enum Role { Record, Entry, Damaged };
  std::string bytes;
  Role role = Damaged;
  // The number the piece's student field reads as; -1 when that field is blank.
  int student = 0;
};

// Bytes people and tools put into files.
std::string StrayBytes(std::mt19937& random) {
  static const char* const kStrays[] = {"\n", "\r\n", " ", "\xE9", "\xC3\xA9", "?",
                                        "\t", "x",    "7", ".",    "\x1A",     "\r"};
  // Pick(random_, 12) matches the table's twelve entries; in 15 percent of cases one more byte of
  // any value follows.
  std::string s = kStrays[Pick(random, 12)];
  if (Chance(random, 15)) s += static_cast<char>(Pick(random, 256));
  return s;
}

class FileMaker {
 public:
  FileMaker(Damage damage, std::uint32_t seed, Values values)
      : damage_(damage),
        values_(values),
        random_(seed * 2654435761u + static_cast<std::uint32_t>(damage) * 97u +
                (values == Values::Any ? 0x9E3779B9u : 0u)) {
    // Two to four stations; each draws students until it gets one no earlier station has.
    const int stations = 2 + Pick(random_, 3);
    for (int s = 0; s < stations; ++s) {
      int student = 0;
      do student = 1 + Pick(random_, 6);
      while (std::find(students_.begin(), students_.end(), student) != students_.end());
      students_.push_back(student);
    }
  }

  DamagedFile Make() {
    switch (damage_) {
      case Damage::KilledAppends:
        Appends(20 + Pick(random_, 30), {.killed = 20});
        break;
      case Damage::ShortWrites:
        Appends(20 + Pick(random_, 30), {.shortWrite = 15});
        break;
      case Damage::ZeroedBlocks:
        Appends(60 + Pick(random_, 140), {.killed = 3});
        ZeroBlocks(1 + Pick(random_, 2));
        break;
      case Damage::StrayBytes:
        Appends(20 + Pick(random_, 30), {.stray = 15});
        break;
      case Damage::InsertedDeleted:
        Appends(20 + Pick(random_, 30), {});
        InsertOrDelete(1 + Pick(random_, 4));
        break;
      case Damage::LineEnds: {
        // Most LineEnds files put a line end after every record; the rest after 30 percent of
        // them.
        const int lineEnds = Chance(random_, 80) ? 100 : 30;
        Appends(20 + Pick(random_, 30), {.lineEnd = lineEnds});
        break;
      }
      case Damage::OtherCodes:
        // OtherCodes raises the share of other programs' records from the default 15 percent to
        // 50.
        others_ = 50;
        Appends(20 + Pick(random_, 30), {.killed = 10, .tornLetter = 50, .stray = 5});
        break;
      case Damage::HandEdits:
        Appends(20 + Pick(random_, 30), {.killed = 5, .edited = 20});
        break;
      case Damage::Everything:
        Appends(30 + Pick(random_, 50),
                {.killed = 8, .shortWrite = 5, .stray = 5, .lineEnd = 5, .edited = 8});
        if (Chance(random_, 30)) ZeroBlocks(1);
        if (Chance(random_, 30)) InsertOrDelete(1 + Pick(random_, 2));
        break;
    }
    DamagedFile file;
    file.students = students_;
    // A piece's offset is the length of everything before it, damaged pieces included: a 5-byte
    // torn piece followed by a record lists that record at offset 5.
    for (const Piece& p : pieces_) {
      if (p.role != Piece::Damaged)
        file.written.push_back({file.bytes.size(), p.bytes, p.student, p.role == Piece::Entry});
      file.bytes += p.bytes;
    }
    return file;
  }

 private:
  // How often (in percent of the appends) each kind of damage comes.
  struct Rates {
    int killed = 0;      // an append killed after a few bytes (a torn write)
    int tornLetter = 0;  // of those, killed after its first byte
    int shortWrite = 0;  // a write that came back short, its rest after another's record
    int stray = 0;       // stray bytes after a record
    int lineEnd = 0;     // a line end after a record
    int edited = 0;      // a record edited by hand
  };

  // Any station's student, each equally likely.
  int Student() {
    return students_[static_cast<size_t>(Pick(random_, static_cast<int>(students_.size())))];
  }

  std::string Record(int student) {
    if (values_ == Values::Any) return AnyRecord(random_, student);
    std::string r = PlausibleRecord(random_, student);
    // Other programs' records get one of the eight codes; 30 percent of them also get kind 97 or 1
    // to 5 and type 0 to 46 written over offsets 12 to 15.
    if (others_ > 0 && Chance(random_, others_)) {
      // Another program of the series: its own code, and now and then a kind and lessons of its
      // own.
      static const char* const kCodes[] = {"M3", "Q5", "C2", "KA", "ZZ", "T4", "PX", "A9"};
      r.replace(0, 2, kCodes[Pick(random_, 8)]);
      if (Chance(random_, 30)) {
        char kind[16];
        std::snprintf(kind, sizeof kind, "%02d%02d",
                      Chance(random_, 50) ? 97 : 1 + Pick(random_, 5), Pick(random_, 47));
        r.replace(12, 4, kind);
      }
    }
    return r;
  }

  // A record edited by hand: what it reads as afterwards, and whose.
  Piece Edited(std::string r, int student) {
    switch (Pick(random_, 8)) {
      case 0:
        if (student < 10) r.replace(4, 2, " " + std::to_string(student));
        break;
      case 1:
        // Cases 1 and 2 write the minutes field padded with blanks on the right, one or two digits
        // long.
        r.replace(22, 3, std::to_string(1 + Pick(random_, 9)) + "  ");
        break;
      case 2:
        r.replace(22, 3, std::to_string(10 + Pick(random_, 90)) + " ");
        break;
      case 3:
        r[8] = ' ';
        break;
      case 4:
        r[17 + Pick(random_, 5)] = static_cast<char>('a' + Pick(random_, 26));
        break;
      case 5:
        r.replace(0, 2, Chance(random_, 50) ? "K " : " K");
        break;
      case 6:
        r.replace(0, 2, "7K");
        break;
      default:
        r.replace(4, 2, "  ");
        break;  // nobody's
    }
    const std::string field = r.substr(4, 2);
    const int reads = field == "  " ? -1 : std::stoi(field);
    return {r, Piece::Entry, reads};
  }

  // The checks run in a fixed order: a killed append leaves only a torn piece and skips the rest,
  // a short write leaves two parts around other records, and only a whole or edited record can be
  // followed by stray bytes or a line end.
  void Appends(int count, const Rates& rates) {
    for (int i = 0; i < count; ++i) {
      const int student = Student();
      std::string r = Record(student);
      if (Chance(random_, rates.killed)) {
        // A record is 25 bytes and at most 24 are kept, so a killed append never leaves a whole
        // record.
        const int kept = Chance(random_, rates.tornLetter) ? 1 : 1 + Pick(random_, 24);
        pieces_.push_back({r.substr(0, static_cast<size_t>(kept))});
        continue;
      }
      if (Chance(random_, rates.shortWrite)) {
        // The first part is 1 to 24 bytes, so both parts are non-empty and both are Damaged; the
        // one or two records written between them stay whole Records.
        const auto first = static_cast<size_t>(1 + Pick(random_, 24));
        pieces_.push_back({r.substr(0, first)});
        for (int others = 1 + Pick(random_, 2); others > 0; --others) {
          const int s = Student();
          pieces_.push_back({Record(s), Piece::Record, s});
        }
        pieces_.push_back({r.substr(first)});
        continue;
      }
      if (Chance(random_, rates.edited))
        pieces_.push_back(Edited(r, student));
      else
        pieces_.push_back({r, Piece::Record, student});
      if (Chance(random_, rates.stray)) pieces_.push_back({StrayBytes(random_)});
      if (Chance(random_, rates.lineEnd)) pieces_.push_back({Chance(random_, 70) ? "\r\n" : "\n"});
    }
  }

  // The pieces as one string, each piece's offset in `starts`.
  std::string Flat(std::vector<size_t>& starts) const {
    std::string bytes;
    starts.clear();
    for (const Piece& p : pieces_) {
      starts.push_back(bytes.size());
      bytes += p.bytes;
    }
    return bytes;
  }

  // A crash that left blocks zeroed: the block holding the file's end (the file then ends with
  // the block), or a block anywhere.
  void ZeroBlocks(int blocks) {
    for (int b = 0; b < blocks; ++b) {
      std::vector<size_t> starts;
      const std::string bytes = Flat(starts);
      const size_t size = Chance(random_, 70) ? 512 : 4096;
      const size_t from =
          Chance(random_, 60)
              ? bytes.size() / size * size
              : static_cast<size_t>(Pick(random_, static_cast<int>(bytes.size()))) / size * size;
      const size_t to = from + size;
      for (size_t i = 0; i < pieces_.size(); ++i) {
        Piece& p = pieces_[i];
        const size_t start = starts[i], end = start + p.bytes.size();
        if (end <= from || start >= to) continue;
        for (size_t at = std::max(start, from); at < std::min(end, to); ++at)
          p.bytes[at - start] = '\0';
        p.role = Piece::Damaged;
      }
      // The zero bytes past the old end become a Damaged piece of their own.
      if (to > bytes.size()) pieces_.push_back({std::string(to - bytes.size(), '\0')});
    }
  }

  // Bytes put in or taken out at places anywhere in the file.
  void InsertOrDelete(int edits) {
    // sizeof kBytes - 1 leaves out only the terminating NUL, so the NUL written inside the string
    // is among the bytes that can be inserted.
    static const char kBytes[] = "0123456789KABZ \r\n\xE9\x00?";
    for (int e = 0; e < edits; ++e) {
      std::vector<size_t> starts;
      const std::string bytes = Flat(starts);
      if (bytes.empty()) return;
      const auto at = static_cast<size_t>(Pick(random_, static_cast<int>(bytes.size())));
      // The piece holding `at` is the last one starting at or before it: with starts {0, 25, 30}
      // and at 27, upper_bound points at 30, so piece 1 is chosen and local is 2.
      const size_t i =
          static_cast<size_t>(std::upper_bound(starts.begin(), starts.end(), at) - starts.begin()) -
          1;
      Piece& p = pieces_[i];
      const size_t local = at - starts[i];
      if (Chance(random_, 50)) {
        std::string inserted;
        for (int n = 1 + Pick(random_, 3); n > 0; --n)
          inserted += kBytes[Pick(random_, sizeof kBytes - 1)];
        // Bytes put at a piece's start become a Damaged piece of their own, so the piece after
        // them stays whole and keeps its role.
        if (local == 0) {
          pieces_.insert(pieces_.begin() + static_cast<long>(i), Piece{inserted});
        } else {
          p.bytes.insert(local, inserted);
          p.role = Piece::Damaged;
        }
      } else {
        // std::string::erase takes at most what the piece has left, so a deletion never reaches
        // into the next piece.
        p.bytes.erase(local, static_cast<size_t>(1 + Pick(random_, 3)));
        p.role = Piece::Damaged;
      }
    }
  }

  Damage damage_;
  Values values_;
  std::mt19937 random_;
  std::vector<int> students_;
  std::vector<Piece> pieces_;
  int others_ = 15;  // in percent, the records of other programs
};

}  // namespace

// The names follow the enum's order and are indexed by its value.
const char* DamageName(Damage damage) {
  static const char* const kNames[] = {"killed appends", "short writes", "zeroed blocks",
                                       "stray bytes",    "inserted and deleted bytes",
                                       "line ends",      "other codes",   "hand edits",
                                       "everything"};
  return kNames[static_cast<int>(damage)];
}

// Class 99 in 80 percent of records, else 1 to 20; the day fits the month (February has 28); the
// year is 20 to 25. A test (15 percent) is kind 98 with type 0, else kind 99 with type 1 to 27;
// correct is 0 to attempted and minutes 1 to 90.
std::string PlausibleRecord(std::mt19937& random, int student) {
  const int month = 1 + Pick(random, 12);
  const int day = 1 + Pick(random, kDays[month - 1]);
  const bool test = Chance(random, 15);
  const int attempted = 1 + Pick(random, 60);
  return Fields("K7", Chance(random, 80) ? 99 : 1 + Pick(random, 20), student, month, day,
                20 + Pick(random, 6), test ? 98 : 99, test ? 0 : 1 + Pick(random, 27), attempted,
                Pick(random, attempted + 1), 1 + Pick(random, 90));
}

// A letter, then a letter or a digit, then 23 digits make 25 bytes; the student's two digits then
// replace offsets 4 and 5.
std::string AnyRecord(std::mt19937& random, int student) {
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::string r;
  r += kLetters[Pick(random, 52)];
  r += Chance(random, 50) ? kLetters[Pick(random, 52)] : static_cast<char>('0' + Pick(random, 10));
  for (int i = 2; i < 25; ++i) r += static_cast<char>('0' + Pick(random, 10));
  char owner[3];
  std::snprintf(owner, sizeof owner, "%02d", student);
  return r.replace(4, 2, owner);
}

Leftout LeftoutDamage(const std::string& bytes, size_t offset, const vb::RecordFormat& format) {
  const vb::reading::Model model(format);
  const std::string_view all(bytes);
  const auto length = static_cast<size_t>(format.length);
  // The record at `offset` is held whole by costing the bytes before it, the record itself and the
  // bytes after it as three separate cheapest readings and adding them.
  const vb::Cost holding = vb::reading::CheapestCost(all.substr(0, offset), model) +
                           vb::reading::CheapestCost(all.substr(offset, length), model) +
                           vb::reading::CheapestCost(all.substr(offset + length), model);
  return {vb::reading::EventsOf(vb::reading::CheapestCost(all, model)),
          vb::reading::EventsOf(holding)};
}

// Each call builds a fresh FileMaker, so the file depends only on the three arguments.
DamagedFile MakeDamagedFile(Damage damage, std::uint32_t seed, Values values) {
  return FileMaker(damage, seed, values).Make();
}

}  // namespace testing_support
