#include "records/roster_file.h"

#include <algorithm>

#include "engine/site.h"
#include "records/frmStudents.h"
#include "records/roster_fields.h"

std::string RosterPath() { return vb::ResolvePath(gDataPath, "STUDENTS.DAT"); }

std::vector<std::string> ReadRoster(vb::FileStatus* status) {
  const std::string path = RosterPath();
  vb::FileStatus st = vb::FileStatus::Ok;
  auto records = vb::ReadAllRecords(path, kStudentRecordLength, &st);
  if (st == vb::FileStatus::Missing)
    st = vb::CreateIfMissing(path) ? vb::FileStatus::Ok : vb::FileStatus::CannotOpen;
  if (status) *status = st;
  return records;
}

bool StudentNumberExists(int n) {
  const auto records = ReadRoster();
  return std::any_of(records.begin(), records.end(),
                     [n](const std::string& r) { return StudentNumberOfRecord(r) == n; });
}

int FreeStudentNumber(const std::vector<std::string>& records) {
  std::vector<bool> taken(kMaxStudentNumber + 1, false);
  for (const auto& r : records) {
    const int n = StudentNumberOfRecord(r);
    if (n >= 1 && n <= kMaxStudentNumber) taken[static_cast<size_t>(n)] = true;
  }
  for (int n = 1; n <= kMaxStudentNumber; ++n)
    if (!taken[static_cast<size_t>(n)]) return n;
  return 0;
}

RosterResult frmStudents::FileAddStudent(const std::string& studentnam) {
  vb::FileStatus st = vb::FileStatus::Ok;
  const auto records = ReadRoster(&st);
  if (st != vb::FileStatus::Ok) return RosterResult::FileError;
  // A 100th student's number would not fit the two-character field and would be read back as
  // another student's.
  const int n = FreeStudentNumber(records);
  if (n == 0) return RosterResult::Full;
  return vb::AppendRecord(RosterPath(), FormatStudentRecord(studentnam, n)) == vb::FileStatus::Ok
             ? RosterResult::Ok
             : RosterResult::FileError;
}

bool frmStudents::FileDeleteStudent(int studentnum, int deletecase) {
  if (deletecase == 1) {
    const auto keep = [studentnum](const std::string& r) {
      return StudentNumberOfRecord(r) != studentnum;
    };
    return vb::RewriteRecords(RosterPath(), kStudentRecordLength, keep,
                              vb::ResolvePath(gDataPath, "STUDENTS.TMP")) == vb::FileStatus::Ok;
  }
  if (deletecase == 2) return vb::TruncateFile(RosterPath());
  return true;
}

bool frmStudents::FileEditStudent(int studentnum, const std::string& Newstudentnam) {
  vb::FileStatus st = vb::FileStatus::Ok;
  const auto records = ReadRoster(&st);
  if (st != vb::FileStatus::Ok) return false;
  bool ok = true;
  for (size_t i = 0; i < records.size(); ++i) {
    if (StudentNumberOfRecord(records[i]) != studentnum) continue;
    const std::string renamed =
        PadToWidth(Newstudentnam, kStudentNameWidth) + records[i].substr(kStudentNameWidth);
    ok = vb::WriteRecord(RosterPath(), kStudentRecordLength, static_cast<long>(i) + 1, renamed) ==
             vb::FileStatus::Ok &&
         ok;
  }
  return ok;
}
