#include "records/records_display.h"

#include <optional>

#include "engine/site.h"
#include "platform/msgbox.h"
#include "platform/data_files/recordfile.h"
#include "platform/vb.h"
#include "records/file_trouble.h"
#include "records/frmDisplay.h"
#include "records/record_lines.h"
#include "records/records_file.h"
#include "records/roster_fields.h"
#include "records/roster_file.h"
#include "records/sort_strings.h"
#include "records/student_names.h"

bool CollectStudentRecords(int student,
                           const std::function<std::string(const std::string&)>& keyOf,
                           int* unreadable) {
  gRecordLines.clear();
  gRecordKeys.clear();
  if (unreadable) *unreadable = 0;
  const std::string path = RecordsPath();
  std::optional<StudentNames> names;  // the roster is read once, when the first record is kept
  const vb::FileStatus st =
      vb::ReadRecordSlots(path, RecordsFileFormat(), [&](const vb::RecordSlot& slot) {
        if (unreadable && UnreadableEntry(slot)) ++*unreadable;
        if (!ReadAsSessionRecord(slot)) return;
        const int number = slot.owner;  // whose the record is, as erasing sees it
        if (student != -1 && (student < 1 || number != student)) return;  // 0 is nobody's
        if (!names) names.emplace();
        std::string named = MakeNamedRecord(std::string(slot.bytes), names->Name(number));
        gRecordKeys.push_back(keyOf(named));
        gRecordLines.push_back(std::move(named));
      });
  if (st == vb::FileStatus::Missing) {
    vb::CreateIfMissing(path);
    return true;
  }
  if (st != vb::FileStatus::Ok) {
    gRecordLines.clear();
    gRecordKeys.clear();
    if (unreadable) *unreadable = 0;
    vb::MsgBox(CouldNotBe("The records file", path, "read") + ".");
    return false;
  }
  if (names && !names->Readable())
    vb::MsgBox(CouldNotBe("The student file", RosterPath(), "read") +
               ", so the names are left blank.");
  return true;
}

bool DisplayStudentRecords(int student) {
  // A re-sort reads the file again; what cannot be shown was said when the list was first shown.
  const bool resort = student == -99;
  if (resort) student = gDisplayedStudent;
  gDisplayedStudent = student;

  const int sortBy = gSortBy;
  int unreadable = 0;
  const bool read = CollectStudentRecords(
      student, [sortBy](const std::string& named) { return RecordSortKey(named, sortBy); },
      &unreadable);
  gRecordCount = static_cast<int>(gRecordLines.size());
  if (!read) return false;
  const std::string note =
      resort ? "" : UnreadableEntriesNote(unreadable, gRecordCount > 0, "shown");
  if (gRecordCount == 0) {
    vb::MsgBox(note.empty() ? "No records found." : note);
    return true;
  }
  if (!note.empty()) vb::MsgBox(note);
  SortParallelStrings(gRecordKeys, gRecordLines, gSortDirection, gRecordCount);

  frmDisplay& display = frmDisplay::Get();
  if (student != -1) {
    // Selecting "Date" re-sorts at once (its click handler displays again); names do not sort
    // one student's records.
    if (display.optSort[1]->Value()) display.optSort[3]->SetValue(true);
    display.optSort[1]->setEnabled(false);
  }
  display.ShowRecordLines(gRecordLines);
  return true;
}
