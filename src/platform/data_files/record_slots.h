#pragma once

// Where the records of a fixed-length record file lie, and whose each is: the one answer that
// reading, appending and erasing all go by, worked out from the file's bytes alone.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vb {

// The field of a record that says whose it is (a student's number, say): its place (0-based) and
// width. A width of 0: the records say nothing of whose they are.
struct OwnerField {
  int offset = 0;
  int width = 0;
};

// The record length of a file and, where the records have a shape that can be checked, the check.
// With a check, records are found by their shape rather than by their place: a torn write (a
// short write left by a crash or a full disk: the start of a record) or any other run of bytes
// that is not a record is stepped over, and the records after it are found wherever they start.
// The check must pass a record's start completed with the end of another record, and a torn
// fragment filled up with blanks must never pass it; a byte put in a record in place of another
// tells, by whether the record still passes, whether that byte has a place there. `isLikely`
// (optional) tells, of bytes that pass the check, whether their values are those of a real record
// (a date that exists, say): it decides between two overlapping windows that both pass where what
// they leave does not. Converts from a plain record length, for files read by place.
struct RecordFormat {
  RecordFormat(int length) : length(length) {}  // NOLINT: a length is a format
  RecordFormat(int length, std::function<bool(std::string_view)> isRecord, OwnerField owner = {},
               std::function<bool(std::string_view)> isLikely = nullptr)
      : length(length),
        isRecord(std::move(isRecord)),
        owner(owner),
        isLikely(std::move(isLikely)) {}
  int length;
  std::function<bool(std::string_view bytes)> isRecord;  // nullptr: every whole record counts
  OwnerField owner;
  std::function<bool(std::string_view bytes)> isLikely;  // nullptr: no record is likelier
};

// The owner of a slot whose owner field holds nothing but blanks and zero bytes (or lies beyond
// its end): it can be nobody's record.
inline constexpr int kNoOne = -1;

struct RecordSlot {
  enum class Kind : unsigned char {
    Record,    // passes the file's check (without a check: every whole record in its place)
    Unknown,   // a record's length in step with the records around it, of a shape the check
               // does not know: another writer's record, a damaged one, a crash's zeros
    Fragment,  // what no whole slot holds: a torn write, the end of a crash's zeros, strays, a
               // torn write filled up with blanks to a record's length
  };
  Kind kind;
  size_t offset;  // in the file
  // A view of the file's bytes: the record's length for a record or an Unknown slot; any length
  // for a fragment, since the loose bytes between two whole slots are one fragment (two torn
  // writes in a row are longer than a record).
  std::string_view bytes;
  // The number the owner field reads as (its digits after leading blanks; 0 when it has none),
  // or kNoOne; 0 for a format without an owner field.
  int owner;
};

// Calls `visit` with each slot of the file's bytes, in file order, without gap or overlap; the
// slots' bytes are views of `bytes`. With a check:
// - Writers append whole records, and a crash leaves the start of one (a torn write) or zero
//   bytes; an append after a torn write it could not cut is padded with blanks to a record's
//   place. So the bytes between two records are read as whole slots of the record length
//   (Unknown: another writer's record, a damaged one, a crash's zeros), torn writes, zero bytes,
//   padding, and what is none of these (strays, such as the end of a record or a line end). A run
//   as long as whole records is its slots in their places; any other run is read with the fewest
//   bytes that nothing explains (stray bytes, counted by the byte and weighing as two of the bytes
//   of a whole slot that have no place in a record), then the fewest slots of another shape (one
//   right before a record that differs from a record only in its first byte, such as a code that
//   begins with a digit, weighing a little less than a torn write), then the fewest torn writes,
//   whole slots first; its loose bytes between whole slots are one fragment each. Blanks and zero
//   bytes weigh nothing. A slot that is the start of a record filled up with blanks is a torn
//   write, whether in step or not: a fragment of the record's length.
// - Records are read one after another. A window of the record length that passes the check is a
//   record, unless a later window overlapping it passes too and is the likelier reading of the
//   two: the one that leaves fewer bytes that nothing explains (as above), then fewer slots of
//   another shape, between the record before and the next window that passes. Here the end of a
//   record left over (bytes that could end one) is one stray however long, as a torn write is the
//   start of one, and a slot right before a record that differs from one only in its first byte
//   counts neither that byte nor itself. So a record read whole beats any reading that leaves its
//   last digits over, loose or in a slot of junk; a torn write before a record (a torn letter)
//   never costs the record its end, whatever stray bytes follow; and a record that begins with two
//   letters is not read as a torn letter and a record a byte later for taking the first byte of
//   what follows. Where that does not tell them apart, the one whose values are likely
//   (isLikely) where only one's are; then the one that needs fewer torn writes; then the one in
//   step with the record before it (a multiple of the record length after it, or after the
//   file's start), since every writer appends in step; where neither is in step, the later one.
// Without a check every whole record is a record in its place, and a partial last one a fragment.
// Time linear in the file's length; memory beyond the call's own only for a run of other bytes (a
// byte for each of its bytes).
void ForEachSlot(std::string_view bytes, const RecordFormat& format,
                 const std::function<void(const RecordSlot&)>& visit);

// ForEachSlot's slots as a list (views of `bytes`).
std::vector<RecordSlot> RecordSlots(std::string_view bytes, const RecordFormat& format);

// The file's bytes for these records: each after the other, without separators.
std::string JoinedRecords(const std::vector<std::string>& records);

}  // namespace vb
