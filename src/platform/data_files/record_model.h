#pragma once

// The model a fixed-length record file is read by: what its pieces can be, and what each costs.
// record_slots.h finds the cheapest reading of a file's bytes under it; record_removal.h says what
// a change may take out of them.
//
// A file whose records have a shape that can be checked (RecordFormat::fits) comes about thus:
// - Writers append whole records: a *record* is 25 bytes (the record's length) that fit its
//   layout, and needs no damage.
// - Another writer's record, or one edited by hand, has the record's length and some bytes out of
//   place (at most kMostMisfits): an *entry* of another shape. A blank out of place (a number
//   typed short) is one damage event, any other byte out of place two. What people and programs type into a record is text: a line end or another control
//   byte is no byte of an entry, and an entry ends in a byte that fits or a printable one (a record
//   that ends in a zero byte or a letter of another code page is a torn write and what followed).
// - A crash or a full disk leaves the start of a record, never its end: a *torn write*, whose
//   bytes fit a record's layout as far as they go (one event).
// - A write that comes back short leaves its start (a torn write) and, after other stations' whole
//   records (at most kMostSplitRecords of them), its rest: a *record end*, which stands only as the
//   rest of such a torn write, its length completing the torn write's (one event more).
// - Runs of zero bytes (a crash, or a store padding to where a record belongs) and runs of blanks
//   (a person's or another program's) are *padding*: one event a run, however long.
// - Bytes nothing else explains (a line end, a letter of another code page, what a tool or a
//   person typed): a *run of junk*, one event however long. Its edges are bytes no record would
//   lose to it: it begins with no byte a record or an entry ends with (one that fits a record's
//   last place, or a blank) and ends with none a record begins with. It neither begins nor ends
//   with a zero byte and holds no two in a row: zero bytes beside it or among it are padding of
//   their own, so one run never stands for several pieces of damage at once, and a store's
//   padding never changes how what stands before it reads. It holds no more than kMostInJunk bytes
//   of a record's layout in a row, and no window that could be a record or an entry. What a record's layout holds is read as what it can be: a letter alone as a torn write,
//   digits as the *rest of a record* whose start is lost (bytes a record holds but never begins
//   with), one event for one such byte and two for more (its lost start and its end), however
//   many.
// A reading's cost is first the number of its damage events: a reading that needs fewer wins over
// one that needs more, whatever the bytes hold, so a whole record is never read away because its
// values are odd. Only among readings of the same damage do the values decide: how likely the
// values of the fields a piece holds are (RecordFormat::values; a date that exists, say), so that
// of two readings of as much damage the one that makes records of real sessions is taken. Every
// byte a piece holds at a record's place is weighed by the record's values: a piece that holds
// only part of a field weighs what that part is likely to be (ValueTables), and the same bytes
// weigh about the same read as one record or as the two parts of a split write. Where readings
// weigh the same, the one whose last piece comes first in the order of RecordSlot::Kind (and
// among pieces of a kind, the longer) is taken.
// A piece costs what its own bytes make it, never what stands around it, so the cheapest reading of
// the bytes before a place where every reading meets is the reading of that part of the file alone.
// Without a check a file is read by place: each whole record where it stands.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vb {

// A reading's cost: its damage events times kEvent, plus its values in 1/64 bit. One event weighs
// more than the values of any stretch of file the reader weighs two readings over (64 KiB), so
// costs order readings by their damage first.
using Cost = int64_t;
inline constexpr Cost kEvent = Cost{1} << 28;
inline constexpr int kMostMisfits = 4;
inline constexpr int kMostSplitRecords = 4;
inline constexpr int kMostInJunk = 3;

// The field of a record that says whose it is (a student's number, say): its place (0-based) and
// width. A width of 0: the records say nothing of whose they are.
struct OwnerField {
  int offset = 0;
  int width = 0;
};

// A field, or fields that go together, whose values weigh on their own: `bits` tells, of the
// bytes of places `first` to `last` of a record (each fits its place), -log2 of how much likelier
// a record holds them than bytes of the layout drawn at random (negative for likely values);
// `least` is the least it ever tells.
struct ValueTerm {
  int first = 0, last = 0;
  std::function<double(std::string_view)> bits;
  double least = 0;
};

// A format's value terms as tables, worked out once from each term's bits and the format's fits
// by going through every value the layout allows in its places (at most 2^22 of them, else the
// term is weighed by its function and its parts weigh nothing): what each value weighs, and what
// the term weighs where a piece holds only its first places (a torn write) or only its last places
// (a record end): -log2 of the mean of 2^-bits over the term's values with those bytes in those
// places. Weights in them are in 1/64 bit.
// Weights by index: a small table as it is, a large one of at most 256 different weights with
// each weight held in as few bits as their number needs (a term's values mostly weigh one of a few
// weights), so that the tables of a term of a million values stay in the processor's caches.
class PackedWeights {
 public:
  PackedWeights() = default;
  explicit PackedWeights(const std::vector<int32_t>& weights);
  int32_t operator[](size_t i) const { return Viewed()[i]; }
  int32_t Least() const { return least_; }
  // The table without its own checks, for a loop that looks it up at every byte.
  struct View {
    const int32_t* direct;  // nullptr where packed
    const uint64_t* words;
    const int32_t* palette;
    uint32_t shift;
    uint64_t mask;
    int32_t operator[](size_t i) const {
      if (direct) return direct[i];
      const size_t bit = i << shift;
      return palette[(words[bit >> 6] >> (bit & 63)) & mask];
    }
  };
  View Viewed() const {
    return {direct_.empty() ? nullptr : direct_.data(), words_.data(), palette_.data(), shift_,
            mask_};
  }

 private:
  std::vector<int32_t> direct_;
  std::vector<uint64_t> words_;
  std::vector<int32_t> palette_;  // the different weights
  uint32_t shift_ = 0;             // log2 of the bits of an entry
  uint64_t mask_ = 0;
  int32_t least_ = 0;
};

class ValueTables {
 public:
  using Fits = std::function<bool(int place, unsigned char byte)>;
  ValueTables(const std::vector<ValueTerm>& terms, const Fits& fits);
  // What the bytes `part`, each fitting its place, weigh as the first (`first`) or the last places
  // of term `term` (of the terms given), a part shorter than the term.
  double PartBits(size_t term, std::string_view part, bool first) const;

  struct Term {
    // By place of the term: each byte's index among the bytes that fit there (kNo: none), and
    // how many fit. A value's index has the term's first place as its most significant digit.
    std::vector<std::array<uint16_t, 256>> digit;
    std::vector<uint32_t> radix;
    PackedWeights whole;  // by value index
    // By the size k of a part (1 to the width - 1): by the index of its k places.
    std::vector<PackedWeights> firsts, lasts;
    std::vector<int32_t> leastFirst, leastLast;  // by the size of a part
  };
  static constexpr uint16_t kNo = 0xFFFF;
  // Term `term`'s tables, or nullptr where it has none.
  const Term* Of(size_t term) const {
    return term < terms_.size() && !terms_[term].digit.empty() ? &terms_[term] : nullptr;
  }

 private:
  int32_t Bits64(size_t term, std::string_view part, bool first) const;
  std::vector<Term> terms_;
};

// The record length of a file and, where the records have a shape that can be checked, the check
// by place (`fits`: whether a byte has a place at a place of a record, 0-based; at most 32 places)
// and what their values weigh (`values`, optional, terms of places that do not overlap). Converts
// from a plain record length, for files read by place.
struct RecordFormat {
  RecordFormat(int length) : length(length) {}  // NOLINT: a length is a format
  RecordFormat(int length, std::function<bool(int place, unsigned char byte)> fits,
               OwnerField owner = {}, std::vector<ValueTerm> values = {});
  int length;
  std::function<bool(int place, unsigned char byte)> fits;  // nullptr: read by place
  OwnerField owner;
  std::vector<ValueTerm> values;
  // Of `values`, made once by the constructor (a copy shares them): change no term afterwards.
  std::shared_ptr<const ValueTables> tables;
  // Whether the file is read by the model (else by place).
  bool Modelled() const { return fits && length > 0 && length <= 32; }
};

// The owner of a piece whose owner field holds nothing but blanks and zero bytes, and of pieces
// that are no whole record: nobody's.
inline constexpr int kNoOne = -1;

// What the owner field of `piece` reads as (see RecordSlot::owner).
int OwnerOf(std::string_view piece, const OwnerField& field);

namespace reading {

// Weights in 1/64 bit, so that equal readings weigh exactly the same.
constexpr Cost kInf = INT64_MAX / 4;
constexpr Cost Fixed(double bits) { return static_cast<Cost>(bits * 64 + (bits < 0 ? -0.5 : 0.5)); }

// A format's checks and weights made into tables for the readings of one act.
class Model {
 public:
  // A place of a record: the value term it belongs to and how its byte goes into the term's value.
  struct Place {
    int term = -1;  // the term (of terms_) that holds it, or -1
    bool first = false, last = false;  // the term's first or last place
    bool tabled = false;  // its term has tables
    // Tables only: the index of the term's value so far is multiplied by `mul` (0 at its first
    // place) and this place's digit added.
    uint32_t mul = 0;
    const uint16_t* digit = nullptr;  // by byte: its index at this place
    PackedWeights::View whole{};      // the term's weights by value index
    PackedWeights::View firstPart{};  // but at its last place: its first places up to here
    // For records in step (Reader::InStep): this place's byte fits and a window that would start
    // here does not where misfits & stepMask == stepMisfits; a piece that ends here from the
    // record's start weighs stepCost beyond its values, and is of kind stepKind (RecordSlot::Kind).
    uint32_t stepMask = 0, stepMisfits = 0;
    Cost stepCost = 0;
    unsigned char stepKind = 0;
  };

  explicit Model(const RecordFormat& format);

  int Length() const { return length_; }
  uint32_t Full() const { return full_; }
  uint32_t Misfits(unsigned char b) const { return misfits_[b]; }
  const uint32_t* MisfitsTable() const { return misfits_.data(); }
  // The groups of places at which the same bytes have no place: by byte, bit g where the byte has
  // no place in group g; by group, its places t as bits length - 1 - t.
  uint32_t GroupMisfits(unsigned char b) const { return groupMisfits_[b]; }
  const std::vector<uint32_t>& LateMasks() const { return lateMasks_; }
  const Place& PlaceAt(int place) const { return places_[static_cast<size_t>(place)]; }
  int Owner(std::string_view piece) const { return OwnerOf(piece, owner_); }
  // The least the terms can weigh together.
  Cost Least() const { return least_; }
  size_t Terms() const { return terms_.size(); }
  uint32_t SpanOf(size_t i) const { return spans_[i]; }
  // The least term i can weigh (no more than 0).
  Cost LeastOf(size_t i) const { return leasts_[i]; }
  // The least the terms that no misfit of `misfits` falls in can weigh together.
  Cost LeastWhole(uint32_t misfits) const;
  // Term `i` of the record that starts at `window` in `bytes` (its bytes all fit).
  Cost Value(size_t i, std::string_view bytes, int64_t window) const;
  // What the window at `s` costs as a record or an entry (its misfits in `misfits`): an event a
  // misfit, and the values of the terms it holds whole.
  Cost Whole(std::string_view bytes, int64_t s, uint32_t misfits) const;
  // The misfits of the window at `s` (bit t: place t).
  uint32_t WindowMisfits(std::string_view bytes, int64_t s) const;
  // Whether `n` bytes at `at` fit the places from `place` on.
  bool FitsFrom(std::string_view bytes, int64_t at, int place, int n) const;
  // The damage of a byte out of place: a blank (a number typed short) one event, any other two.
  static Cost MisfitCost(unsigned char b) { return b == ' ' ? kEvent : 2 * kEvent; }
  // The damage of the bytes out of place (`misfits`, bit t: place t) of the window at `s`.
  Cost MisfitsCost(std::string_view bytes, int64_t s, uint32_t misfits) const;
  // Whether the window at `s` of the misfits `misfits` could be a record or an entry: few bytes
  // out of place, each one an entry may hold, and the last one printable where it is one of them.
  bool MayBeWhole(std::string_view bytes, int64_t s, uint32_t misfits) const;
  // What a byte may be in junk (record_model.h): whether a run of junk may begin or end with it,
  // whether it fits some place of a record, and whether it is one a record's rest holds (it fits
  // some place but not the first).
  bool BeginsJunk(unsigned char b) const { return (junk_[b] & kBegins) != 0; }
  bool EndsJunk(unsigned char b) const { return (junk_[b] & kEnds) != 0; }
  bool Held(unsigned char b) const { return (junk_[b] & kHeld) != 0; }
  bool InRest(unsigned char b) const { return (junk_[b] & kRest) != 0; }
  // The damage events of a piece of bytes nothing else explains: a record's rest of more than one
  // byte two, any other one.
  int64_t UnexplainedEvents(std::string_view piece) const;

 private:
  // A value term: its places, and its tables where it has them.
  struct Term {
    const ValueTerm* term;
    const ValueTables::Term* tables;  // nullptr: weighed by its function, its parts weigh nothing
  };
  void GroupPlaces();
  void AddTerms(const RecordFormat& format);

  int length_;
  uint32_t full_;
  OwnerField owner_;
  std::array<uint32_t, 256> misfits_{};
  std::array<uint32_t, 256> groupMisfits_{};
  // By byte: whether an entry may hold it out of place (no control byte).
  std::array<bool, 256> entryByte_{};
  // By byte: what it may be in junk.
  enum : unsigned char { kBegins = 1, kEnds = 2, kHeld = 4, kRest = 8 };
  std::array<unsigned char, 256> junk_{};
  std::vector<uint32_t> lateMasks_;
  std::vector<Term> terms_;
  std::vector<uint32_t> spans_;  // of each term, its places
  std::vector<Cost> leasts_;     // of each term, the least it weighs, or 0
  std::vector<Place> places_;
  Cost least_ = 0;
};

// Whether `bits` has at most kMostMisfits bits set.
inline bool FewMisfits(uint32_t bits) {
  for (int i = 0; i < kMostMisfits && bits != 0; ++i) bits &= bits - 1;
  return bits == 0;
}

// The damage events of a cost (its values weigh less than half an event).
inline int64_t EventsOf(Cost cost) { return (cost + kEvent / 2) >> 28; }

}  // namespace reading

}  // namespace vb
