/*
 * Reads RECORDS.DAT in the session-record format, with each slot's owner taken from the student
 * field, and words the messages about entries that cannot be read as session records.
 */
#include "records/records_file.h"

#include "engine/data_file_names.h"
#include "engine/session_record.h"
#include "engine/session_record_format.h"
#include "engine/site.h"
#include "records/entry_check.h"
#include "records/roster_fields.h"

std::string RecordsPath() {
  return RecordsFilePath();
}

vb::RecordFormat RecordsFileFormat() {
  vb::RecordFormat format = SessionRecordFormat();
  // The owner field is the two characters at offset 4, that is positions 5-6 counted from one.
  format.owner = {4, 2};
  return format;
}

std::optional<std::set<int>> NumbersWithRecords() {
  std::set<int> numbers;
  const auto add = [&numbers](const vb::RecordSlot& slot) {
    // A slot counts only when whole and owned by a number from 1 to kMaxStudentNumber, so 0, which
    // is nobody's, never enters the set.
    if (slot.Whole() && slot.owner >= 1 && slot.owner <= kMaxStudentNumber)
      numbers.insert(slot.owner);
  };
  const vb::FileStatus st = vb::ReadRecordSlots(RecordsPath(), RecordsFileFormat(), add);
  // A missing file has no records, which is an empty set and not a failure.
  if (st == vb::FileStatus::Missing) return std::set<int>{};
  if (st != vb::FileStatus::Ok) return std::nullopt;
  return numbers;
}

bool ReadAsSessionRecord(const vb::RecordSlot& slot) {
  // An entry slot is either read as a session record or counted by UnreadableEntry, never both,
  // since the two split entries by whether their owner is vb::kNoOne.
  return slot.kind == vb::RecordSlot::Kind::Record ||
         (slot.kind == vb::RecordSlot::Kind::Entry && slot.owner != vb::kNoOne);
}

bool UnreadableEntry(const vb::RecordSlot& slot) {
  return slot.kind == vb::RecordSlot::Kind::Entry && slot.owner == vb::kNoOne;
}

std::string UnreadableEntriesNote(int entries, bool shown, const std::string& shownWord) {
  if (entries == 0) return "";
  // For 3 entries and shown false, this gives the count, "with no student number, which cannot be
  // read as session records", after "The records file holds".
  const std::string what = Plural(entries, "entry", "entries") + " with no student number, which " +
                           (entries == 1 ? "cannot be read as a session record"
                                         : "cannot be read as session records");
  if (!shown) return "The records file holds " + what + ".";
  return "The records file also holds " + what + " and " + (entries == 1 ? "is" : "are") +
         " not " + shownWord + ".";
}

std::string NoRecordsMessage(int unreadableEntries) {
  const std::string note = UnreadableEntriesNote(unreadableEntries, false, "");
  return note.empty() ? "No records found." : "No records found.\n\n" + note;
}
