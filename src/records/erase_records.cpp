#include "records/erase_records.h"

#include <algorithm>
#include <string>

#include "engine/site.h"
#include "platform/recordfile.h"
#include "records/records_file.h"

vb::FileChange RecordsErasing(int student, int mode) {
  // Emptying the file is a rewrite too, so that it waits for a change another station is making.
  const auto keep = [student, mode](const vb::RecordSlot& slot) {
    return mode == 1 && slot.owner != student && slot.owner != vb::kNoOne;
  };
  return vb::SlotsKept(RecordsPath(), RecordsFileFormat(), keep,
                       vb::ResolvePath(gDataPath, "RECORDS.TMP"));
}

bool DeleteStudentRecords(int student, int mode) {
  if (mode != 1 && mode != 2) return true;
  if (mode == 1 && student < 1) return true;  // number 0 is nobody's: it never matches
  return vb::ChangeFiles({RecordsErasing(student, mode)}).status == vb::FileStatus::Ok;
}

int CountStudentRecords(int student) {
  vb::FileStatus st = vb::FileStatus::Ok;
  const auto slots = vb::ReadRecordSlots(RecordsPath(), RecordsFileFormat(), &st);
  if (st == vb::FileStatus::Missing || student < 1) return 0;
  if (st != vb::FileStatus::Ok) return -1;
  return static_cast<int>(std::count_if(slots.begin(), slots.end(), [student](const auto& slot) {
    return slot.kind == vb::RecordSlot::Kind::Record && slot.owner == student;
  }));
}
