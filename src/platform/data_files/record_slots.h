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
// with blanks must never pass the check. Converts from a plain record length, for files read by
// place.
struct RecordFormat {
  RecordFormat(int length) : length(length) {}  // NOLINT: a length is a format
  RecordFormat(int length, std::function<bool(std::string_view)> isRecord, OwnerField owner = {})
      : length(length), isRecord(std::move(isRecord)), owner(owner) {}
  int length;
  std::function<bool(std::string_view bytes)> isRecord;  // nullptr: every whole record counts
  OwnerField owner;
};

// The owner of a slot whose owner field holds nothing but blanks and zero bytes (or lies beyond
// its end): it can be nobody's record.
inline constexpr int kNoOne = -1;

struct RecordSlot {
  enum class Kind {
    Record,    // passes the file's check (without a check: every whole record in its place)
    Unknown,   // a record's length in step with the records around it, of a shape the check
               // does not know: another writer's record, a damaged one, a torn one filled up
    Fragment,  // bytes out of step with the records: a torn write, the end of a crash's zeros
  };
  Kind kind;
  size_t offset;      // in the file
  std::string bytes;  // the record's length, shorter for a fragment
  // The number the owner field reads as (its digits after leading blanks; 0 when it has none),
  // or kNoOne; 0 for a format without an owner field.
  int owner;
};

// The file's bytes, cut into slots in file order, without gap or overlap. With a check:
// - a window of the record length that passes the check is a record, unless a later window that
//   overlaps it passes too (one that starts inside a torn fragment can run on into the record
//   after it; records never overlap, so the later one is the record);
// - a run of other bytes between two records (or the file's ends) is cut into records' lengths
//   (Unknown); when its length is no multiple of the record length, the rest is one fragment,
//   placed where a torn record stands: the last place in the run where its bytes, completed with
//   the end of a record of the file, pass the check (a torn write is the start of a record), and
//   at the end of the run where no such place is.
// Without a check every whole record is a record in its place, and a partial last one a fragment.
std::vector<RecordSlot> RecordSlots(std::string_view bytes, const RecordFormat& format);

// The file's bytes for these records: each after the other, without separators.
std::string JoinedRecords(const std::vector<std::string>& records);

}  // namespace vb
