#pragma once

// What each byte of a fixed-length record file is: the one reading that listing, appending and
// erasing all go by, worked out from the file's bytes alone: the cheapest reading of all its bytes
// under the model of record_model.h, found by a dynamic program over its byte positions. Without a
// check a file is read by place: each whole record where it stands.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data_files/record_model.h"

namespace vb {

struct RecordSlot {
  enum class Kind : unsigned char {
    Record,       // of the record's shape (read by place: every whole record)
    Entry,        // the record's length, of another shape: another writer's, edited by hand
    TornWrite,    // the start of a record (read by place: a partial last record)
    RecordEnd,    // the rest of a short write, after the torn write and whole records before it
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

// The file's bytes for these records: each after the other, without separators.
std::string JoinedRecords(const std::vector<std::string>& records);

namespace reading {

// ForEachSlot under a model made once for several readings.
void ForEachSlot(std::string_view bytes, const Model& model,
                 const std::function<void(const RecordSlot&)>& visit);
// What the cheapest reading of `bytes` costs under `model`.
Cost CheapestCost(std::string_view bytes, const Model& model);
// What the cheapest reading of the first x bytes of `bytes` costs, for each x from 0 to their
// length (kInf where none ends there); for a few kilobytes at most (below 64 KiB).
std::vector<Cost> PrefixCosts(std::string_view bytes, const Model& model);

}  // namespace reading

}  // namespace vb
