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
// With a check, records are found by their shape rather than by their place: a torn fragment (a
// short write left by a crash or a full disk) or any other run of bytes that is not a record is
// stepped over, and the records after it are found wherever they start. A torn fragment filled up
// with blanks must never pass the check. `isLikely` (optional) tells, of bytes that pass the
// check, whether their values are those of a real record (a date that exists, say): it decides
// between two overlapping windows that both pass. Converts from a plain record length, for files
// read by place.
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
               // does not know: another writer's record, a damaged one, a torn one filled up
    Fragment,  // bytes out of step with the records: a torn write, the end of a crash's zeros
  };
  Kind kind;
  size_t offset;           // in the file
  std::string_view bytes;  // the record's length, shorter for a fragment (a view of the file's)
  // The number the owner field reads as (its digits after leading blanks; 0 when it has none),
  // or kNoOne; 0 for a format without an owner field.
  int owner;
};

// Calls `visit` with each slot of the file's bytes, in file order, without gap or overlap; the
// slots' bytes are views of `bytes`. With a check:
// - Records are read one after another. A window of the record length that passes the check is a
//   record, unless a later window overlapping it passes too and is the likelier reading of the
//   two: the one whose values are likely (isLikely) where only one's are; else the one in step
//   with the record before it (a multiple of the record length after it, or after the file's
//   start), since every writer appends in step; else, where neither is in step, the later one (a
//   window starting inside a torn fragment can run on into the record after it).
// - A run of other bytes between two records (or the file's ends) is cut into records' lengths
//   (Unknown); when its length is no multiple of the record length, the rest is one fragment,
//   placed where a torn record stands: the last place in the run where its bytes, completed with
//   the end of a record of the file, pass the check (a torn write is the start of a record), and
//   at the end of the run where no such place is.
// Without a check every whole record is a record in its place, and a partial last one a fragment.
// Time linear in the file's length; no memory beyond the call's own.
void ForEachSlot(std::string_view bytes, const RecordFormat& format,
                 const std::function<void(const RecordSlot&)>& visit);

// ForEachSlot's slots as a list (views of `bytes`).
std::vector<RecordSlot> RecordSlots(std::string_view bytes, const RecordFormat& format);

// The file's bytes for these records: each after the other, without separators.
std::string JoinedRecords(const std::vector<std::string>& records);

}  // namespace vb
