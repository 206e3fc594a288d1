#include "records/erase_records.h"

#include <string>

#include "engine/site.h"
#include "platform/recordfile.h"
#include "records/entry_check.h"
#include "records/records_file.h"

bool ErasedWithStudent(const vb::RecordSlot& slot, int student) {
  if (student < 1 || slot.kind == vb::RecordSlot::Kind::Fragment) return false;
  return slot.owner == student || slot.owner == vb::kNoOne;
}

vb::FileChange RecordsErasing(int student, int mode) {
  // Emptying the file is a rewrite too, so that it waits for a change another station is making.
  const auto keep = [student, mode](const vb::RecordSlot& slot) {
    return mode == 1 && !ErasedWithStudent(slot, student);
  };
  return vb::SlotsKept(RecordsPath(), RecordsFileFormat(), keep,
                       vb::ResolvePath(gDataPath, "RECORDS.TMP"));
}

bool DeleteStudentRecords(int student, int mode) {
  if (mode != 1 && mode != 2) return true;
  if (mode == 1 && student < 1) return true;  // number 0 is nobody's: it never matches
  return vb::ChangeFiles({RecordsErasing(student, mode)}).status == vb::FileStatus::Ok;
}

std::optional<ErasedSlots> SlotsErasedWith(int student) {
  vb::FileStatus st = vb::FileStatus::Ok;
  const auto slots = vb::ReadRecordSlots(RecordsPath(), RecordsFileFormat(), &st);
  if (st == vb::FileStatus::Missing) return ErasedSlots{};
  if (st != vb::FileStatus::Ok) return std::nullopt;
  ErasedSlots taken;
  for (const auto& slot : slots) {
    if (!ErasedWithStudent(slot, student)) continue;
    if (slot.owner == vb::kNoOne)
      ++taken.nobodys;
    else if (slot.kind == vb::RecordSlot::Kind::Record)
      ++taken.records;
    else
      ++taken.unreadable;
  }
  return taken;
}

std::string OthersErasedToo(const ErasedSlots& taken) {
  std::string others;
  if (taken.unreadable > 0)
    others = Plural(taken.unreadable, "entry", "entries") +
             " under this student's number that cannot be read as " +
             (taken.unreadable == 1 ? "a session record" : "session records");
  if (taken.nobodys > 0)
    others += (others.empty() ? "" : " and ") + Plural(taken.nobodys, "entry", "entries") +
              " with no student number";
  if (others.empty()) return "";
  return "The records file also holds " + others + "; " +
         (taken.unreadable + taken.nobodys == 1 ? "it" : "they") +
         " will be erased with this student's records.";
}
