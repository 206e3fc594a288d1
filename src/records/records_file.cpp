#include "records/records_file.h"

#include "engine/session_record_format.h"
#include "engine/site.h"
#include "records/roster_fields.h"

namespace {

int TwoDigits(std::string_view bytes, size_t at) {
  return (bytes[at] - '0') * 10 + (bytes[at + 1] - '0');
}

}  // namespace

std::string RecordsPath() { return vb::ResolvePath(gDataPath, "RECORDS.DAT"); }

bool IsLikelySessionRecord(std::string_view record) {
  if (!IsSessionRecord(record)) return false;
  const int kind = TwoDigits(record, 12);
  if (kind != 98 && kind != 99) return false;
  const int month = TwoDigits(record, 6), day = TwoDigits(record, 8), year = TwoDigits(record, 10);
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return false;
  return month != 2 || day < 29 || year % 4 == 0;  // the two-digit years of 2000 to 2099
}

vb::RecordFormat RecordsFileFormat() {
  vb::RecordFormat format = SessionRecordFormat();
  format.owner = {4, 2};
  format.isLikely = IsLikelySessionRecord;
  return format;
}

std::optional<std::set<int>> NumbersWithRecords() {
  std::set<int> numbers;
  const vb::FileStatus st =
      vb::ReadRecordSlots(RecordsPath(), RecordsFileFormat(), [&numbers](const vb::RecordSlot& slot) {
        if (slot.kind != vb::RecordSlot::Kind::Fragment && slot.owner >= 1 &&
            slot.owner <= kMaxStudentNumber)
          numbers.insert(slot.owner);
      });
  if (st == vb::FileStatus::Missing) return std::set<int>{};
  if (st != vb::FileStatus::Ok) return std::nullopt;
  return numbers;
}
