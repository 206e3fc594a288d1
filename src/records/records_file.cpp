#include "records/records_file.h"

#include "engine/session_record_format.h"
#include "engine/site.h"
#include "records/roster_fields.h"

std::string RecordsPath() { return vb::ResolvePath(gDataPath, "RECORDS.DAT"); }

vb::RecordFormat RecordsFileFormat() {
  vb::RecordFormat format = SessionRecordFormat();
  format.owner = {4, 2};
  return format;
}

std::optional<std::set<int>> NumbersWithRecords() {
  vb::FileStatus st = vb::FileStatus::Ok;
  const auto slots = vb::ReadRecordSlots(RecordsPath(), RecordsFileFormat(), &st);
  if (st == vb::FileStatus::Missing) return std::set<int>{};
  if (st != vb::FileStatus::Ok) return std::nullopt;
  std::set<int> numbers;
  for (const auto& slot : slots)
    if (slot.kind != vb::RecordSlot::Kind::Fragment && slot.owner >= 1 &&
        slot.owner <= kMaxStudentNumber)
      numbers.insert(slot.owner);
  return numbers;
}
