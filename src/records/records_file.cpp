#include "records/records_file.h"

#include "engine/session_record_format.h"
#include "engine/site.h"
#include "platform/recordfile.h"
#include "platform/vb.h"
#include "records/roster_fields.h"

std::string RecordsPath() { return vb::ResolvePath(gDataPath, "RECORDS.DAT"); }

std::optional<std::set<int>> NumbersWithRecords() {
  vb::FileStatus st = vb::FileStatus::Ok;
  const auto records = vb::ReadAllRecords(RecordsPath(), SessionRecordFormat(), &st);
  if (st == vb::FileStatus::Missing) return std::set<int>{};
  if (st != vb::FileStatus::Ok) return std::nullopt;
  std::set<int> numbers;
  for (const auto& r : records)
    if (const int n = FieldValue(vb::Mid(r, 5, 2)); n >= 1 && n <= kMaxStudentNumber)
      numbers.insert(n);
  return numbers;
}
