#include "records/roster_file.h"

#include "engine/site.h"
#include "platform/msgbox.h"
#include "records/frmStudents.h"
#include "records/roster_fields.h"

namespace {

const std::string kNumberWord = "student number";

std::string ScratchPath() { return vb::ResolvePath(gDataPath, "STUDENTS.TMP"); }

// The places of the records that stand for student n: a sound number field of value n. A
// number-0 or damaged field never matches.
std::vector<size_t> RecordsOf(const std::vector<std::string>& records, int n) {
  std::vector<size_t> places;
  for (size_t i = 0; i < records.size(); ++i)
    if (SoundNumberField(StudentNumberField(records[i])) &&
        StudentNumberOfRecord(records[i]) == n)
      places.push_back(i);
  return places;
}

// Runs `change` on the roster records under the file's exclusive lock; `result` may be set by it.
RosterResult ChangeRoster(const std::function<bool(std::vector<std::string>&, RosterResult&)>& change) {
  RosterResult result = RosterResult::Ok;
  const vb::FileStatus st = vb::ModifyRecords(
      RosterPath(), kStudentRecordLength,
      [&](std::vector<std::string>& records) { return change(records, result); }, ScratchPath());
  return st == vb::FileStatus::Ok ? result : RosterResult::FileError;
}

}  // namespace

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

bool StudentNumberExists(int n) { return !RecordsOf(ReadRoster(), n).empty(); }

int FreeStudentNumber(const std::vector<std::string>& records) {
  for (int n = 1; n <= kMaxStudentNumber; ++n)
    if (RecordsOf(records, n).empty()) return n;
  return 0;
}

int NumberFreedBy(const std::vector<std::string>& records, size_t place) {
  if (place >= records.size()) return 0;
  const int n = StudentNumberOfRecord(records[place]);
  if (n < 1 || n > kMaxStudentNumber) return 0;
  for (size_t i : RecordsOf(records, n))
    if (i != place) return 0;
  return n;
}

std::string LoggedInStudentGone(const std::string& nameField, int number) {
  vb::FileStatus st = vb::FileStatus::Ok;
  const auto records = ReadRoster(&st);
  if (st != vb::FileStatus::Ok) return "the student file\r" + RosterPath() + "\rcould not be read";
  const ListCheck check = CheckRoster(records);
  for (size_t i : RecordsOf(records, number))
    if (check.Usable(i) && StudentNameField(records[i]) == nameField) return "";
  return QuotedName(nameField) + " with " + kNumberWord + " " + std::to_string(number) +
         " is no longer in the student file\r" + RosterPath() +
         "\r(deleted or renamed in another copy of the program, perhaps)";
}

ListCheck CheckRoster(const std::vector<std::string>& records) {
  std::vector<ListEntry> entries;
  entries.reserve(records.size());
  for (const auto& r : records)
    entries.push_back({StudentNameField(r), StudentNumberField(r), std::nullopt});
  return ListCheck(std::move(entries));
}

void ReportDamagedRoster() {
  const auto records = ReadRoster();
  std::string contents;
  for (const auto& r : records) contents += r;
  const std::string report = CheckRoster(records).Report(
      "student file", RosterPath(), kNumberWord,
      "They are listed, but nothing is done through their numbers: nobody can log in through "
      "them, and they cannot be renamed or have their records shown, printed or erased.",
      kMendRoster);
  const bool changed = NewReportOf(RosterPath(), contents);
  if (!report.empty() && changed) vb::MsgBox(report, vb::vbExclamation);
}

PickedEntry CheckPickedEntry(const std::string& entry, int place) {
  const auto records = ReadRoster();
  const auto at = static_cast<size_t>(place);
  if (place < 0 || at >= records.size() || RosterListItem(records[at]) != entry)
    return {RosterResult::Changed, ""};
  const ListCheck check = CheckRoster(records);
  if (check.Usable(at)) return {RosterResult::Ok, ""};
  return {RosterResult::Damaged, check.Problem(at, kNumberWord)};
}

void SayRosterChanged() {
  vb::MsgBox(
      "The student file has been changed since this list was read (by another copy of the "
      "program, perhaps). The list has been read again: please pick the student again.");
}

RosterResult RefusePickedEntry(const PickedEntry& picked, const std::string& refused,
                               const std::string& mend) {
  if (picked.state == RosterResult::Changed) {
    SayRosterChanged();
  } else if (picked.state != RosterResult::Ok) {
    vb::MsgBox("In the student file\r" + RosterPath() + "\r" + picked.problem + ".\r\r" + refused +
                   " " + mend,
               vb::vbExclamation);
  }
  return picked.state;
}

RosterResult frmStudents::FileAddStudent(const std::string& studentnam) {
  return ChangeRoster([&](std::vector<std::string>& records, RosterResult& result) {
    // A 100th student's number would not fit the two-character field and would be read back as
    // another student's.
    const int n = FreeStudentNumber(records);
    if (n == 0) {
      result = RosterResult::Full;
      return false;
    }
    records.push_back(FormatStudentRecord(studentnam, n));
    return true;
  });
}

RosterResult frmStudents::FileDeleteStudent(int studentnum, int deletecase) {
  if (deletecase == 2) {
    return vb::TruncateFile(RosterPath()) ? RosterResult::Ok : RosterResult::FileError;
  }
  if (deletecase != 1) return RosterResult::Ok;
  return ChangeRoster([&](std::vector<std::string>& records, RosterResult& result) {
    const auto places = RecordsOf(records, studentnum);
    if (places.size() > 1) result = RosterResult::Damaged;
    if (places.size() != 1) return false;
    records.erase(records.begin() + static_cast<long>(places.front()));
    return true;
  });
}

RosterResult frmStudents::FileDeleteEntryAt(int place, const std::string& entry) {
  return ChangeRoster([&](std::vector<std::string>& records, RosterResult& result) {
    const auto at = static_cast<size_t>(place);
    if (place < 0 || at >= records.size() || RosterListItem(records[at]) != entry) {
      result = RosterResult::Changed;
      return false;
    }
    records.erase(records.begin() + place);
    return true;
  });
}

RosterResult frmStudents::FileEditStudent(int studentnum, const std::string& Newstudentnam) {
  return ChangeRoster([&](std::vector<std::string>& records, RosterResult& result) {
    const auto places = RecordsOf(records, studentnum);
    if (places.size() > 1) result = RosterResult::Damaged;
    if (places.size() != 1) return false;
    std::string& record = records[places.front()];
    record = PadToWidth(Newstudentnam, kStudentNameWidth) + record.substr(kStudentNameWidth);
    return true;
  });
}
