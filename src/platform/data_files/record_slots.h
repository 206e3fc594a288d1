#pragma once

// What each byte of a fixed-length record file is: the one reading that listing, appending and
// erasing all go by, worked out from the file's bytes alone.
//
// A file whose records have a shape that can be checked (RecordFormat::fits) is read as the
// likeliest explanation of all its bytes under one model of how such a file comes about:
// - Writers append whole records. Most pieces of a file are records (kRecordBits); how likely a
//   record's values are (a date that exists, say) is the format's own knowledge
//   (RecordFormat::values) and weighs in every piece that holds a record's bytes: every byte a
//   piece holds at a record's place is drawn from the record's values, so a piece that holds only
//   part of a field weighs what that part is likely to be (ValueTables), and the same bytes weigh
//   about the same whether read as one record or as pieces of one.
// - Another writer's record, or one edited by hand, has the record's length and differs from
//   its shape in a few bytes: an entry of another shape (kEntryBits, and kMisfitBits for each
//   byte without a place where it stands, at most kMostMisfits of them). A blank where a digit
//   belongs is how numbers get written by hand; a zero byte, a line end or any other byte is rarer.
//   Nobody writes a record that ends in a zero byte: such a window is a torn write and padding.
// - A crash or a full disk leaves the start of a record, never its end: a torn write
//   (kTornWriteBits), whose bytes fit a record's layout as far as they go; or a run of zero bytes
//   (kZeroRunBits for the run, kZeroBits a byte), which is also how an append pads to a record's
//   place after what it may not cut. Runs of blanks are padding too (kBlankRunBits, kBlankBits a
//   byte): a person's or another program's.
// - A write that comes back short leaves its start (a torn write) and, after another station's
//   record, its end: bytes that fit the end of a record's layout (kRecordEndBits).
// - People and tools rarely add other bytes (a line end, a letter of another code page): runs
//   of bytes nothing explains (kStrayRunBits for a run, kStrayBits a byte).
// Every weight is -log2 of a probability, in bits; a piece weighs what its own bytes make it (its
// kind, its bytes, its values), never what stands around it, so the cheapest reading of the whole
// file (a dynamic program over its byte positions) is the likeliest one, and the reading of the
// bytes before a place where every reading meets is the reading of that part of the file alone.
// Where two readings weigh the same, the one whose last piece comes first in the order of
// RecordSlot::Kind (and among pieces of a kind, the longer) is taken.
// Without a check a file is read by place: each whole record where it stands.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vb {

// The model's weights, in bits.
inline constexpr double kRecordBits = 0;
inline constexpr double kEntryBits = 16;
inline constexpr int kMostMisfits = 4;
struct ByteBits {
  double blank, zero, lineEnd, digit, letter, other;  // a line end is CR or LF; letters A-Z, a-z
  // What byte b weighs.
  constexpr double Of(unsigned char b) const {
    if (b == ' ') return blank;
    if (b == '\0') return zero;
    if (b == '\r' || b == '\n') return lineEnd;
    if (b >= '0' && b <= '9') return digit;
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) return letter;
    return other;
  }
};
inline constexpr ByteBits kMisfitBits{4, 11, 12, 20, 8, 14};
inline constexpr double kTornWriteBits = 10;
inline constexpr double kRecordEndBits = 32;
inline constexpr double kZeroRunBits = 10, kZeroBits = 0.25;
inline constexpr double kBlankRunBits = 20, kBlankBits = 0.5;
inline constexpr double kStrayRunBits = 8;
inline constexpr ByteBits kStrayBits{12, 6, 3, 8, 12, 8};
// A change that removes bytes keeps a record that may be part of an entry of another owner: an
// entry whose values weigh at most kLikelyEntryValueBits (likely values) and that differs from a
// record only by blanks, or with which the cheapest reading weighs at most kOtherReadingBits more
// than without it.
inline constexpr double kLikelyEntryValueBits = -8;
inline constexpr double kOtherReadingBits = 48;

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
};

// The owner of a piece whose owner field holds nothing but blanks and zero bytes, and of pieces
// that are no whole record: nobody's.
inline constexpr int kNoOne = -1;

struct RecordSlot {
  enum class Kind : unsigned char {
    Record,       // of the record's shape (read by place: every whole record)
    Entry,        // the record's length, of another shape: another writer's, edited by hand
    TornWrite,    // the start of a record (read by place: a partial last record)
    RecordEnd,    // the end of a record whose start a short write left elsewhere
    Padding,      // a run of zero bytes or of blanks
    Unexplained,  // a run of bytes nothing else explains
  };
  Kind kind;
  size_t offset;  // in the file
  std::string_view bytes;  // a view of the file's bytes
  // For a record or an entry: the number its owner field reads as (its digits after leading
  // blanks; 0 when it has none), or kNoOne when the field holds nothing but blanks and zero
  // bytes; 0 for a format without an owner field. kNoOne for every other piece.
  int owner;
  bool Whole() const { return kind == Kind::Record || kind == Kind::Entry; }
};

// Calls `visit` with each piece of the file's bytes, in file order, without gap or overlap (views
// of `bytes`). Time linear in the file's length; memory beyond the call's own about two megabytes
// (and the format's tables), whatever the file's length: pieces are visited within a few kilobytes
// of where every reading of what follows agrees on them (or, where none does for 64 KiB, as the
// reading so far has them).
void ForEachSlot(std::string_view bytes, const RecordFormat& format,
                 const std::function<void(const RecordSlot&)>& visit);

// ForEachSlot's pieces as a list (views of `bytes`).
std::vector<RecordSlot> RecordSlots(std::string_view bytes, const RecordFormat& format);

// Of each record or entry of `slots` (pieces of `bytes` as ForEachSlot reads them), whether it
// may be part of another owner's record instead: a window of the record's length overlapping it
// has the record's shape and another owner, or is an entry of another owner of likely values that
// differs from a record only by blanks or that some reading little dearer than the cheapest has
// (kLikelyEntryValueBits, kOtherReadingBits). Never in a file read by place; false for the other
// pieces.
std::vector<bool> MayBeAnothers(std::string_view bytes, const std::vector<RecordSlot>& slots,
                                const RecordFormat& format);

// The file's bytes for these records: each after the other, without separators.
std::string JoinedRecords(const std::vector<std::string>& records);

}  // namespace vb
