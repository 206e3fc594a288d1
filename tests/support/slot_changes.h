#pragma once

// One-file changes of vb::ChangeFiles as the data-file tests use them: keeping some slots (as an
// erase does) or editing the list of records (as a roster change does).

#include <functional>
#include <string>
#include <vector>

#include "platform/data_files/recordfile.h"

namespace testing_support {

// Keeps, in file order, the records and entries for which `keep` returns true (the other pieces
// go); `kept`
// receives how many, when the change was made.
inline vb::FileStatus KeepSlots(
    const std::string& path, const vb::RecordFormat& format,
    std::function<bool(const vb::RecordSlot&)> keep, const std::string& scratch = "",
    long* kept = nullptr, std::chrono::milliseconds patience = vb::kDefaultLockPatience) {
  long count = 0;
  const vb::SlotChange change = [&](std::string_view bytes, std::string& newBytes) {
    vb::ForEachSlot(bytes, format, [&](const vb::RecordSlot& slot) {
      if (!slot.Whole() || !keep(slot)) return;
      newBytes += slot.bytes;
      ++count;
    });
    return true;
  };
  const vb::FileStatus st = vb::ChangeFiles({{path, format, change, scratch}}, patience).status;
  if (kept) *kept = st == vb::FileStatus::Ok ? count : 0;
  return st;
}

// The records of the file as a list that `change` edits (vb::RecordsChange).
inline vb::FileStatus ChangeRecords(
    const std::string& path, const vb::RecordFormat& format,
    const std::function<bool(std::vector<std::string>&)>& change, const std::string& scratch = "",
    std::chrono::milliseconds patience = vb::kDefaultLockPatience) {
  return vb::ChangeFiles({vb::RecordsChange(path, format, change, scratch)}, patience).status;
}

}  // namespace testing_support
