#include "records/erase_records.h"

#include <algorithm>
#include <string>

#include "engine/session_record_format.h"
#include "engine/site.h"
#include "platform/recordfile.h"
#include "platform/vb.h"
#include "records/roster_fields.h"

namespace {

std::string RecordsPath() { return vb::ResolvePath(gDataPath, "RECORDS.DAT"); }

}  // namespace

bool DeleteStudentRecords(int student, int mode) {
  if (mode == 1) {
    if (student < 1) return true;  // number 0 is nobody's: it never matches
    // A record of a shape this program cannot read is nobody's that it could show: it stays.
    const auto keep = [student](const std::string& r) {
      return !IsSessionRecord(r) || FieldValue(vb::Mid(r, 5, 2)) != student;
    };
    return vb::RewriteRecords(RecordsPath(), SessionRecordFormat(), keep,
                              vb::ResolvePath(gDataPath, "RECORDS.TMP")) == vb::FileStatus::Ok;
  }
  if (mode == 2) return vb::TruncateFile(RecordsPath());
  return true;
}

int CountStudentRecords(int student) {
  vb::FileStatus st = vb::FileStatus::Ok;
  const auto records = vb::ReadAllRecords(RecordsPath(), SessionRecordFormat(), &st);
  if (st == vb::FileStatus::Missing || student < 1) return 0;
  if (st != vb::FileStatus::Ok) return -1;
  return static_cast<int>(std::count_if(records.begin(), records.end(), [student](const auto& r) {
    return FieldValue(vb::Mid(r, 5, 2)) == student;
  }));
}
