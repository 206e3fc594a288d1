#include "records/records_display.h"

#include <optional>

#include "engine/site.h"
#include "platform/data_files/recordfile.h"
#include "platform/long_work.h"
#include "platform/msgbox.h"
#include "records/file_trouble.h"
#include "records/frmDisplay.h"
#include "records/records_file.h"
#include "records/roster_file.h"
#include "records/student_names.h"

bool CollectStudentRecords(int student, vb::LongWork* work, int* unreadable) {
  // A new table: the list on the screen keeps the one it shows.
  gRecordLines = KeptRecords();
  if (unreadable) *unreadable = 0;
  const std::string path = RecordsPath();
  std::optional<StudentNames> names;  // the roster is read once, when the first record is kept
  long long read = 0;
  const vb::FileStatus st =
      vb::ReadRecordSlots(path, RecordsFileFormat(), [&](const vb::RecordSlot& slot) {
        if (work) {
          if (++read == kLongWorkRecords + 1) work->Show("Reading the records...");
          if (read % 4096 == 0) work->Step(read);
        }
        if (unreadable && UnreadableEntry(slot)) ++*unreadable;
        if (!ReadAsSessionRecord(slot)) return;
        const int number = slot.owner;  // whose the record is, as erasing sees it
        if (student != -1 && (student < 1 || number != student)) return;  // 0 is nobody's
        if (!names) {
          names.emplace();
          gRecordLines.SetNames(*names);
        }
        gRecordLines.Add(slot.bytes, number);
      });
  if (st == vb::FileStatus::Missing) {
    vb::CreateIfMissing(path);
    return true;
  }
  if (st != vb::FileStatus::Ok) {
    gRecordLines.clear();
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

  vb::LongWork work;
  int unreadable = 0;
  const bool read = CollectStudentRecords(student, &work, &unreadable);
  gRecordCount = static_cast<int>(gRecordLines.size());
  if (!read) return false;
  if (gRecordCount == 0) {
    work.Close();
    vb::MsgBox(NoRecordsMessage(resort ? 0 : unreadable));
    return true;
  }
  const std::string note = resort ? "" : UnreadableEntriesNote(unreadable, true, "shown");
  if (!note.empty()) {
    work.Close();
    vb::MsgBox(note);
  }

  frmDisplay& display = frmDisplay::Get();
  if (student != -1 && display.optSort[1]->Value()) {
    // Selecting "Date" displays the records again at once, sorted by date (its click handler);
    // names do not sort one student's records.
    work.Close();
    display.optSort[3]->SetValue(true);
  } else {
    gRecordLines.Sort(static_cast<RecordOrder>(gSortBy), gSortDirection, &work);
  }
  if (student != -1) display.optSort[1]->setEnabled(false);
  display.ShowRecordLines(gRecordLines);
  return true;
}
