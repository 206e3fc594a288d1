#include "records/records_file.h"

#include "engine/session_record_format.h"
#include "engine/site.h"
#include "records/roster_fields.h"

std::string RecordsPath() {
  return vb::ResolvePath(gDataPath, "RECORDS.DAT", vb::MadeBy::Program);
}

vb::RecordFormat RecordsFileFormat() {
  vb::RecordFormat format = SessionRecordFormat();
  format.owner = {4, 2};
  return format;
}

std::optional<std::set<int>> NumbersWithRecords() {
  std::set<int> numbers;
  const auto add = [&numbers](const vb::RecordSlot& slot) {
    if (slot.kind != vb::RecordSlot::Kind::Fragment && slot.owner >= 1 &&
        slot.owner <= kMaxStudentNumber)
      numbers.insert(slot.owner);
  };
  const vb::FileStatus st = vb::ReadRecordSlots(RecordsPath(), RecordsFileFormat(), add);
  if (st == vb::FileStatus::Missing) return std::set<int>{};
  if (st != vb::FileStatus::Ok) return std::nullopt;
  return numbers;
}
