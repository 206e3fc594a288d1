#include "records/erase_records.h"

#include <string>
#include <vector>

#include "engine/data_file_names.h"
#include "engine/site.h"
#include "platform/data_files/recordfile.h"
#include "records/entry_check.h"
#include "records/records_file.h"

bool TakenWithStudent(const vb::RecordSlot& slot, int student) {
  if (slot.kind == vb::RecordSlot::Kind::Fragment && !FilledUpPiece(slot)) return true;
  return student >= 1 && (slot.owner == student || slot.owner == vb::kNoOne);
}

vb::FileChange RecordsErasing(int student, int mode) {
  // Emptying the file is a rewrite too, so that it waits for a change another station is making;
  // it needs nothing of the old file, so the file is not read, however large it has grown.
  const vb::SlotChange change = [student, mode](std::string_view bytes, std::string& newBytes) {
    if (mode != 1) return true;
    newBytes.reserve(bytes.size());
    vb::ForEachSlot(bytes, RecordsFileFormat(), [&](const vb::RecordSlot& slot) {
      if (!TakenWithStudent(slot, student)) newBytes += slot.bytes;
    });
    return true;
  };
  const vb::DataFile records = RecordsFile();
  return {records.path, RecordsFileFormat(), change, "RECORDS.TMP", mode == 1, records.folder};
}

bool DeleteStudentRecords(int student, int mode) {
  if (mode != 1 && mode != 2) return true;
  if (mode == 1 && student < 1) return true;  // number 0 is nobody's: it never matches
  return vb::ChangeFiles({RecordsErasing(student, mode)}).status == vb::FileStatus::Ok;
}

std::optional<ErasedSlots> SlotsErasedWith(int student) {
  ErasedSlots taken;
  if (student < 1) return taken;
  const vb::FileStatus st =
      vb::ReadRecordSlots(RecordsPath(), RecordsFileFormat(), [&](const vb::RecordSlot& slot) {
        if (!TakenWithStudent(slot, student)) return;
        if (EmptySlot(slot))
          ++taken.empty;
        else if (slot.kind == vb::RecordSlot::Kind::Fragment)
          ++taken.torn;
        else if (ReadAsSessionRecord(slot))
          ++taken.records;
        else
          ++taken.nobodys;
      });
  if (st == vb::FileStatus::Missing) return ErasedSlots{};
  if (st != vb::FileStatus::Ok) return std::nullopt;
  return taken;
}

std::string OthersErasedToo(const ErasedSlots& taken) {
  std::vector<std::string> parts;
  if (taken.nobodys > 0)
    parts.push_back(Plural(taken.nobodys, "entry", "entries") + " with no student number");
  if (taken.torn > 0)
    parts.push_back(Plural(taken.torn, "piece", "pieces") + " of " +
                    (taken.torn == 1 ? "an entry" : "entries") + " cut short");
  if (parts.empty()) return "";
  const int count = taken.nobodys + taken.torn;
  return "The records file also holds " + parts.front() +
         (parts.size() > 1 ? " and " + parts.back() : "") + "; " + (count == 1 ? "it" : "they") +
         " will be erased with this student's records.";
}
