#pragma once

// The session records a display or a report keeps, held as compactly as the file holds them: each
// record's 25 bytes and whose name it goes under. Its NamedRecord (record_lines.h) is made only
// when it is shown or printed, and the sort keys only while it is sorted, of the fields they come
// from, so that a million records cost little more memory than the file itself.
// Copies share the records: the list on the screen keeps the ones it shows while the next display
// reads the file anew.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vb {
class LongWork;
}
class StudentNames;

// A display or report of more records than this shows how far it has come.
inline constexpr long long kLongWorkRecords = 100000;

// The orders of the records display (gSortBy's values) and the report's.
enum class RecordOrder {
  Name = 1,     // name & yymmdd
  Percent = 2,  // percent key & name & yymmdd
  Date = 3,     // yymmdd & name
  Lesson = 4,   // lesson title (not padded) & name & yymmdd
  Whole = 5,    // the whole NamedRecord: name & yymmdd & product, kind, problem type and counts
};

class KeptRecords {
 public:
  KeptRecords();

  // The roster the records' names come from; before the first Add.
  void SetNames(const StudentNames& names);
  // Keeps `record` (a session record's 25 bytes) as the last entry, under the name of `owner`
  // (its piece's owner: a student number, 0 or kNoOne).
  void Add(std::string_view record, int owner);

  size_t size() const { return data_->count; }
  bool empty() const { return data_->count == 0; }
  void clear() { *this = KeptRecords(); }
  // The NamedRecord of entry k (0-based), in the current order.
  std::string Named(size_t k) const;
  std::vector<std::string> NamedRecords() const;

  // Orders the entries as SortParallelStrings orders their keys (RecordSortKey, or the whole
  // NamedRecord for RecordOrder::Whole): direction 1 increasing, 2 decreasing, any other leaves
  // them. Long work shows in `work`, if given.
  void Sort(RecordOrder by, int direction, vb::LongWork* work = nullptr);

 private:
  struct Record {
    std::array<char, 25> bytes;
    std::uint8_t name;  // the owner + 1: an index of `names`
  };
  // Records are kept in blocks, which a growing list never moves.
  static constexpr size_t kBlockShift = 16;
  static constexpr size_t kBlock = size_t{1} << kBlockShift;
  struct Data {
    std::vector<std::vector<Record>> blocks;  // in file order
    size_t count = 0;
    std::vector<std::uint32_t> order;  // the records in the current order; empty for file order
    std::array<std::string, 101> names;  // the name fields, blank-padded, of owners -1 to 99
  };
  const Record& InFileOrder(size_t i) const {
    return data_->blocks[i >> kBlockShift][i & (kBlock - 1)];
  }
  const Record& At(size_t k) const {
    return InFileOrder(data_->order.empty() ? k : data_->order[k]);
  }
  // The records are shared by copies; a change makes them this copy's own first.
  Data& Own();
  std::vector<std::uint32_t> LessonOrder(int direction,
                                         const std::function<void(size_t)>& step) const;

  std::shared_ptr<Data> data_;
};
