#include "records/erase_records.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/data_file_names.h"
#include "engine/site.h"
#include "records/entry_check.h"
#include "records/records_file.h"

namespace {

// A record or entry of the old file: where it stands and whose it is.
struct Whole {
  size_t offset;
  int owner;
};

// The old bytes without the pieces at `gone` (sorted offsets, each a record's length).
std::string Without(std::string_view bytes, const std::vector<size_t>& gone, size_t length) {
  std::string kept;
  kept.reserve(bytes.size() - gone.size() * length);
  size_t at = 0;
  for (const size_t g : gone) {
    kept.append(bytes.substr(at, g - at));
    at = g + length;
  }
  kept.append(bytes.substr(at));
  return kept;
}

// The places in `newBytes` where its reading differs from what the erase means to leave: the old
// records and entries not in `gone`, moved up by the pieces gone before them.
std::vector<size_t> Differences(const std::string& newBytes, const std::vector<Whole>& old,
                                const std::vector<size_t>& gone, size_t length) {
  std::vector<Whole> meant;
  meant.reserve(old.size() - gone.size());
  size_t removed = 0;
  for (const Whole& w : old) {
    while (removed < gone.size() && gone[removed] < w.offset) ++removed;
    if (removed < gone.size() && gone[removed] == w.offset) continue;
    meant.push_back({w.offset - removed * length, w.owner});
  }
  std::vector<size_t> differences;
  size_t next = 0;
  vb::ForEachSlot(newBytes, RecordsFileFormat(), [&](const vb::RecordSlot& slot) {
    if (!slot.Whole()) return;
    while (next < meant.size() && meant[next].offset < slot.offset)
      differences.push_back(meant[next++].offset);
    if (next < meant.size() && meant[next].offset == slot.offset &&
        meant[next].owner == slot.owner) {
      ++next;
      return;
    }
    differences.push_back(slot.offset);
  });
  for (; next < meant.size(); ++next) differences.push_back(meant[next].offset);
  return differences;
}

}  // namespace

std::string StudentErased(std::string_view bytes, int student, ErasedRecords* erased) {
  const vb::RecordFormat format = RecordsFileFormat();
  const auto length = static_cast<size_t>(format.length);
  std::vector<Whole> old;
  std::vector<vb::RecordSlot> theirs;
  vb::ForEachSlot(bytes, format, [&](const vb::RecordSlot& slot) {
    if (!slot.Whole()) return;
    old.push_back({slot.offset, slot.owner});
    if (student >= 1 && slot.owner == student) theirs.push_back(slot);
  });
  const std::vector<bool> may = vb::MayBeAnothers(bytes, theirs, format);
  std::vector<size_t> gone;
  for (size_t i = 0; i < theirs.size(); ++i)
    if (!may[i]) gone.push_back(theirs[i].offset);

  std::string kept = Without(bytes, gone, length);
  for (;;) {
    const std::vector<size_t> differences = Differences(kept, old, gone, length);
    if (differences.empty() || gone.empty()) break;
    // A record whose removal joins bytes that then read otherwise stays: for each difference, the
    // one removed nearest to it (where its place in the new bytes is: these places are in order).
    std::vector<size_t> joined(gone.size());
    for (size_t k = 0; k < gone.size(); ++k) joined[k] = gone[k] - k * length;
    std::vector<size_t> stays;
    for (const size_t d : differences) {
      auto near = std::lower_bound(joined.begin(), joined.end(), d);
      if (near == joined.end() || (near != joined.begin() && d - *(near - 1) < *near - d)) --near;
      stays.push_back(gone[static_cast<size_t>(near - joined.begin())]);
    }
    std::erase_if(
        gone, [&](size_t g) { return std::find(stays.begin(), stays.end(), g) != stays.end(); });
    kept = Without(bytes, gone, length);
  }
  if (erased)
    *erased = {static_cast<int>(gone.size()), static_cast<int>(theirs.size() - gone.size())};
  return kept;
}

vb::FileChange RecordsErasing(int student, int mode,
                              std::shared_ptr<const vb::DataFolder> folder) {
  // Emptying the file is a rewrite too, so that it waits for a change another station is making;
  // it needs nothing of the old file, so the file is not read, however large it has grown.
  const vb::SlotChange change = [student, mode](std::string_view bytes, std::string& newBytes) {
    if (mode == 1) newBytes = StudentErased(bytes, student);
    return true;
  };
  const vb::DataFile records = RecordsFile(std::move(folder));
  vb::FileChange erasing{records.path, RecordsFileFormat(), change, "RECORDS.TMP", mode == 1};
  erasing.wholeRecords = false;
  erasing.folder = records.folder;
  return erasing;
}

bool DeleteStudentRecords(int student, int mode) {
  if (mode != 1 && mode != 2) return true;
  if (mode == 1 && student < 1) return true;  // number 0 is nobody's: it never matches
  return vb::ChangeFiles({RecordsErasing(student, mode)}).status == vb::FileStatus::Ok;
}

std::optional<ErasedRecords> RecordsErasedWith(int student) {
  ErasedRecords erased;
  if (student < 1) return erased;
  std::string bytes;
  const vb::FileStatus st = vb::ReadFileBytes(RecordsFile(), bytes).status;
  if (st == vb::FileStatus::Missing) return ErasedRecords{};
  if (st != vb::FileStatus::Ok) return std::nullopt;
  StudentErased(bytes, student, &erased);
  return erased;
}

std::string KeptRecordsNote(const ErasedRecords& erased) {
  if (erased.kept == 0) return "";
  if (erased.kept == 1)
    return "1 of this student's session records lies among damaged bytes that could also be read "
           "as another student's record; it will be kept.";
  return std::to_string(erased.kept) +
         " of this student's session records lie among damaged bytes that could also be read as "
         "other students' records; they will be kept.";
}
