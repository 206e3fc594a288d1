/*
 * Reads STUDENTS.DAT, checks its entries and rewrites it for the roster editor. Every write goes
 * through ChangeRoster, which passes the records to a change function inside vb::ChangeFiles; for
 * deletions that also erase session records, it lists the records-file change ahead of the
 * roster's so that both are made together. A student is matched only through a sound number field
 * (RecordsOf), but FreeStudentNumber counts every field as it reads, damaged ones included, along
 * with the session-record numbers. Before acting, a picked list entry is checked by place and
 * text, so that a list read before another copy changed the file gets Changed instead of acting on
 * a different student.
 */
#include "records/roster_file.h"

#include <algorithm>

#include "engine/data_file_names.h"
#include "engine/data_file_words.h"
#include "engine/site.h"
#include "platform/msgbox.h"
#include "records/file_trouble.h"
#include "records/erase_records.h"
#include "records/frmStudents.h"
#include "records/patient_read.h"
#include "records/records_file.h"
#include "records/roster_fields.h"

namespace {

const std::string kNumberWord = "student number";

// The places of the records that stand for student n: a sound number field of value n. A
// number-0 or damaged field never matches.
std::vector<size_t> RecordsOf(const std::vector<std::string>& records, int n) {
  // Every match is returned, not just the first, so callers can tell a shared number (more than
  // one place) from a missing one (none).
  std::vector<size_t> places;
  for (size_t i = 0; i < records.size(); ++i)
    if (SoundNumberField(StudentNumberField(records[i])) &&
        StudentNumberOfRecord(records[i]) == n)
      places.push_back(i);
  return places;
}

// Runs `change` on the roster records under the file's exclusive lock; `result` may be set by it.
// With `eraseMode` 1 or 2 the records of student `number` (mode 1) or of everyone (2) are erased
// with it, as one: both new files are written before either is put in place, the records' first,
// so that no records are left under a number the roster no longer holds.
using RosterChange = std::function<bool(std::vector<std::string>&, RosterResult&)>;
RosterResult ChangeRoster(const RosterChange& change, int eraseMode = 0, int number = 0) {
  // Only the change function sets this value; it is returned as it stands when ChangeFiles reports
  // Ok.
  RosterResult result = RosterResult::Ok;
  // Both files through one walk to the data folder.
  const auto folder = WalkToDataFolder();
  std::vector<vb::FileChange> changes;
  if (eraseMode != 0) changes.push_back(RecordsErasing(number, eraseMode, folder));
  const vb::DataFile roster = DataFileNamed("STUDENTS.DAT", vb::MadeBy::School, folder);
  changes.push_back(vb::RecordsChange(
      roster.path, kStudentRecordLength,
      [&](std::vector<std::string>& records) { return change(records, result); }, "STUDENTS.TMP"));
  changes.back().folder = roster.folder;
  const vb::FilesChanged done = vb::ChangeFiles(changes);
  if (done.status == vb::FileStatus::Ok) return result;
  // This check comes before the others: once any new file has been put in place, the outcome is
  // RecordsErased, whatever else failed.
  if (done.placed > 0) return RosterResult::RecordsErased;
  // A roster-only change (one entry in `changes`) never gives RecordsKept, because it had no
  // session records to keep.
  return changes.size() > 1 && done.failed == 0 ? RosterResult::RecordsKept
                                                 : RosterResult::FileError;
}

}  // namespace

std::string RosterPath() { return DataFilePath("STUDENTS.DAT"); }

std::vector<std::string> ReadRosterAsItIs(vb::FileStatus* status,
                                          std::chrono::milliseconds patience) {
  return vb::ReadAllRecords(RosterPath(), kStudentRecordLength, status, patience);
}

std::vector<std::string> ReadRoster(vb::FileStatus* status, std::chrono::milliseconds patience) {
  vb::FileStatus st = vb::FileStatus::Ok;
  auto records = ReadRosterAsItIs(&st, patience);
  // Only Missing leads to creating a file: an empty one is made and the status becomes Ok, or
  // CannotOpen if it cannot be made. The records returned are still those of the first read.
  if (st == vb::FileStatus::Missing)
    st = vb::CreateIfMissing(RosterPath()) ? vb::FileStatus::Ok : vb::FileStatus::CannotOpen;
  if (status) *status = st;
  return records;
}

bool StudentNumberExists(int n) { return CarriesNumber(ReadRosterAsItIs(), n); }

bool CarriesNumber(const std::vector<std::string>& records, int n) {
  return !RecordsOf(records, n).empty();
}

int FreeStudentNumber(const std::vector<std::string>& records, const std::set<int>& withRecords) {
  std::set<int> held = withRecords;
  // Every record counts as it reads, damaged or not, unlike in RecordsOf. For example, a roster
  // reading 1, 2 and 4, with session records under 3, holds 1-4, and 5 is returned.
  for (const auto& r : records) held.insert(StudentNumberOfRecord(r));
  for (int n = 1; n <= kMaxStudentNumber; ++n)
    if (!held.contains(n)) return n;
  return 0;
}

NewStudentNumber NumberForNewStudent(const std::vector<std::string>& records) {
  const auto withRecords = NumbersWithRecords();
  // NumbersWithRecords gives no set when the records file cannot be read; then no number is handed
  // out, because any number could still carry records.
  if (!withRecords)
    return {0, CouldNotBe("The records file", RecordsPath(), "read") +
                   ", so no student can be added: a new student must not be given a student "
                   "number that session records are still stored under."};
  if (const int n = FreeStudentNumber(records, *withRecords); n != 0) return {n, ""};
  const std::string inUse = "every student number from 1 to 99 is in use";
  const std::string students = Plural(static_cast<long>(records.size()), "student", "students");
  int onlyRecords = 0;  // numbers that no record reads as, held by session records alone
  // This counts the numbers in withRecords that no roster record reads as. With none, every number
  // from 1 to 99 is read by a roster record and only deleting a student frees one; otherwise,
  // erasing the records would also free some.
  for (int n : *withRecords)
    if (std::none_of(records.begin(), records.end(),
                     [n](const std::string& r) { return StudentNumberOfRecord(r) == n; }))
      ++onlyRecords;
  if (onlyRecords == 0)
    return {0, "The student file is full: it holds " + students + ", and " + inUse +
                   ". Delete a student before adding another."};
  return {0, "No student can be added: " + inUse + ". The student file holds " + students +
                 ", and session records in the records file\r" + RecordsPath() +
                 "\rare still stored under the other " +
                 (onlyRecords == 1
                      ? "number; a new student given it"
                      : std::to_string(onlyRecords) + " numbers; a new student given one of them") +
                 " would receive those records. Delete a student, or erase the records of all "
                 "students in Manage Student Records, before adding another."};
}

int NumberOfEntryAt(const std::vector<std::string>& records, size_t place) {
  if (CheckRoster(records).Usable(place)) return StudentNumberOfRecord(records[place]);
  return NumberFreedBy(records, place);
}

int NumberFreedBy(const std::vector<std::string>& records, size_t place) {
  if (place >= records.size()) return 0;
  const int n = StudentNumberOfRecord(records[place]);
  // Numbers outside 1-99 belong to no student; a blank field reads 0 and is refused here.
  if (n < 1 || n > kMaxStudentNumber) return 0;
  // Any other record that reads as n, even a damaged one, keeps the number. For example, two
  // entries both reading 5 give 0 for either, so deleting one does not erase records the other may
  // own.
  for (size_t i = 0; i < records.size(); ++i)
    if (i != place && StudentNumberOfRecord(records[i]) == n) return 0;
  return n;
}

std::string LoggedInStudentGone(const std::string& nameField, int number,
                                std::chrono::milliseconds patience) {
  vb::FileOutcome st;
  // A missing roster is waited for like an unreadable one (it may be being put back) and never
  // replaced by an empty one here: a roster written in its place would be the one kept.
  const auto records = ReadPatiently(
      [](vb::FileOutcome& outcome, std::chrono::milliseconds lockPatience) {
        return vb::ReadAllRecords(RosterPath(), kStudentRecordLength, outcome, lockPatience);
      },
      st, patience);
  // A read that still fails after `patience` returns the problem as its reason, so the student is
  // never reported present on a roster that could not be read.
  if (st.status != vb::FileStatus::Ok)
    return vb::CouldNotBe("the student file", RosterPath(), "read",
                          FileProblemWords(st.problem));
  const ListCheck check = CheckRoster(records);
  // The sound number and the exact 21-character name field must both match in one usable entry; a
  // student renamed under the same number counts as gone.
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
  const auto records = ReadRosterAsItIs();
  const std::string report = CheckRoster(records).Report(
      "student file", RosterPath(), kNumberWord,
      "They are listed, but nothing is done through their numbers: nobody can log in through "
      "them, and they cannot be renamed or have their records shown, printed or erased.",
      kMendRoster);
  // NewReportOf is given the whole file's text even when there is nothing to report; the message
  // shows only when a report exists and NewReportOf returns true.
  const bool changed = NewReportOf(RosterPath(), vb::JoinedRecords(records));
  if (!report.empty() && changed) vb::MsgBox(report, vb::vbExclamation);
}

PickedEntry CheckPickedEntry(const std::string& entry, int place) {
  return CheckPickedEntry(ReadRosterAsItIs(), entry, place);
}

PickedEntry CheckPickedEntry(const std::vector<std::string>& records, const std::string& entry,
                             int place) {
  const auto at = static_cast<size_t>(place);
  // Place and text must both match: an item whose place moved, or whose record's text differs, is
  // Changed and is never acted on.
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
  // Changed gets only the general message, since the caller reads its list again; Damaged and
  // every other state that is not Ok get the file's path, the problem, `refused` and `mend`.
  if (picked.state == RosterResult::Changed) {
    SayRosterChanged();
  } else if (picked.state != RosterResult::Ok) {
    vb::MsgBox("In the student file\r" + RosterPath() + "\r" + picked.problem + ".\r\r" + refused +
                   " " + mend,
               vb::vbExclamation);
  }
  return picked.state;
}

RosterResult frmStudents::FileAddStudent(const std::string& studentnam, std::string* why) {
  return ChangeRoster([&](std::vector<std::string>& records, RosterResult& result) {
    // A 100th student's number would not fit the two-character field and would be read back as
    // another student's.
    const NewStudentNumber n = NumberForNewStudent(records);
    // Setting Full here lets the caller tell this case from FileError; `why` carries
    // NumberForNewStudent's message for the user.
    if (n.number == 0) {
      result = RosterResult::Full;
      if (why) *why = n.why;
      return false;
    }
    records.push_back(FormatStudentRecord(studentnam, n.number));
    return true;
  });
}

RosterResult frmStudents::FileDeleteStudent(int studentnum, int deletecase) {
  // deletecase 2 empties the roster without erasing any session records (no erase mode is passed),
  // unlike FileDeleteEveryone.
  if (deletecase == 2) {
    // A rewrite like every other change, so that without locks a change made at the same moment
    // cannot undo the erasing unreported.
    return ChangeRoster([](std::vector<std::string>& records, RosterResult&) {
      records.clear();
      return true;
    });
  }
  // Any deletecase other than 1 or 2 changes nothing and returns Ok.
  if (deletecase != 1) return RosterResult::Ok;
  return ChangeRoster([&](std::vector<std::string>& records, RosterResult& result) {
    const auto places = RecordsOf(records, studentnum);
    // A number shared by several records is Damaged and left alone; when no record matches,
    // nothing is set and the change is declined.
    if (places.size() > 1) result = RosterResult::Damaged;
    if (places.size() != 1) return false;
    records.erase(records.begin() + static_cast<long>(places.front()));
    return true;
  });
}

RosterResult frmStudents::FileDeleteEntryAt(int place, const std::string& entry, int number,
                                            bool eraseRecords, std::vector<std::string>* left) {
  return ChangeRoster(
      [&](std::vector<std::string>& records, RosterResult& result) {
        const auto at = static_cast<size_t>(place);
        // The number is checked as well, as NumberOfEntryAt reads it now: the entry's session
        // records are erased under `number`, so a text match with a different number would erase
        // another student's.
        if (place < 0 || at >= records.size() || RosterListItem(records[at]) != entry ||
            NumberOfEntryAt(records, at) != number) {
          result = RosterResult::Changed;
          return false;
        }
        records.erase(records.begin() + place);
        if (left) *left = records;
        return true;
      },
      number != 0 && eraseRecords ? 1 : 0, number);
}

RosterResult frmStudents::FileDeleteEveryone() {
  return ChangeRoster(
      [](std::vector<std::string>& records, RosterResult&) {
        records.clear();
        return true;
      },
      2);
}

RosterResult frmStudents::FileEditStudent(int studentnum, const std::string& Newstudentnam) {
  return ChangeRoster([&](std::vector<std::string>& records, RosterResult& result) {
    const auto places = RecordsOf(records, studentnum);
    if (places.size() > 1) result = RosterResult::Damaged;
    if (places.size() != 1) return false;
    std::string& record = records[places.front()];
    // Only the 21-character name field is replaced, and a longer new name is cut to 21; the number
    // and the last two characters stay as stored.
    record = PadToWidth(Newstudentnam, kStudentNameWidth) + record.substr(kStudentNameWidth);
    return true;
  });
}
