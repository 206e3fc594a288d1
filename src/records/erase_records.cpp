#include "records/erase_records.h"

#include <string>

#include "engine/site.h"
#include "platform/data_files/recordfile.h"
#include "records/entry_check.h"
#include "records/records_file.h"

bool ErasedWithStudent(const vb::RecordSlot& slot, int student) {
  if (student < 1 || slot.kind == vb::RecordSlot::Kind::Fragment) return false;
  return slot.owner == student || slot.owner == vb::kNoOne;
}

std::vector<bool> SlotsTakenWith(const std::vector<vb::RecordSlot>& slots, int student) {
  std::vector<bool> taken(slots.size());
  for (size_t i = 0; i < slots.size(); ++i)
    taken[i] =
        slots[i].kind == vb::RecordSlot::Kind::Fragment || ErasedWithStudent(slots[i], student);
  // Read the file that would be left: every record kept must be a record there, in its place.
  // Each round takes one more slot, so this ends.
  for (;;) {
    std::string left;
    std::vector<size_t> at(slots.size());  // where each kept slot would begin
    for (size_t i = 0; i < slots.size(); ++i) {
      at[i] = left.size();
      if (!taken[i]) left += slots[i].bytes;
    }
    std::vector<bool> record(left.size() + 1);
    for (const vb::RecordSlot& s : vb::RecordSlots(left, RecordsFileFormat()))
      if (s.kind == vb::RecordSlot::Kind::Record) record[s.offset] = true;
    size_t lost = slots.size();
    for (size_t i = 0; i < slots.size() && lost == slots.size(); ++i)
      if (!taken[i] && slots[i].kind == vb::RecordSlot::Kind::Record && !record[at[i]]) lost = i;
    if (lost == slots.size()) return taken;
    // The slot kept after it, of a shape that is no record, runs into it: it goes too.
    size_t next = lost + 1;
    while (next < slots.size() && taken[next]) ++next;
    if (next == slots.size() || slots[next].kind != vb::RecordSlot::Kind::Unknown) return taken;
    taken[next] = true;
  }
}

vb::FileChange RecordsErasing(int student, int mode) {
  // Emptying the file is a rewrite too, so that it waits for a change another station is making.
  const vb::SlotChange change = [student, mode](const std::vector<vb::RecordSlot>& slots,
                                                std::vector<std::string>& records) {
    if (mode != 1) return true;
    const std::vector<bool> taken = SlotsTakenWith(slots, student);
    for (size_t i = 0; i < slots.size(); ++i)
      if (!taken[i]) records.push_back(slots[i].bytes);
    return true;
  };
  return {RecordsPath(), RecordsFileFormat(), change, vb::ResolvePath(gDataPath, "RECORDS.TMP")};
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
  if (student < 1) return taken;
  const std::vector<bool> goes = SlotsTakenWith(slots, student);
  for (size_t i = 0; i < slots.size(); ++i) {
    const vb::RecordSlot& slot = slots[i];
    if (!goes[i] || slot.kind == vb::RecordSlot::Kind::Fragment) continue;
    if (!ErasedWithStudent(slot, student))
      ++taken.runningIn;
    else if (slot.owner == vb::kNoOne)
      ++taken.nobodys;
    else if (slot.kind == vb::RecordSlot::Kind::Record)
      ++taken.records;
    else
      ++taken.unreadable;
  }
  return taken;
}

std::string OthersErasedToo(const ErasedSlots& taken) {
  std::vector<std::string> parts;
  if (taken.unreadable > 0)
    parts.push_back(Plural(taken.unreadable, "entry", "entries") +
                    " under this student's number that cannot be read as " +
                    (taken.unreadable == 1 ? "a session record" : "session records"));
  if (taken.nobodys > 0)
    parts.push_back(Plural(taken.nobodys, "entry", "entries") + " with no student number");
  if (taken.runningIn > 0)
    parts.push_back(Plural(taken.runningIn, "entry", "entries") + " that cannot be read as " +
                    (taken.runningIn == 1 ? "a session record" : "session records") +
                    " and would run into the session record before " +
                    (taken.runningIn == 1 ? "it" : "them"));
  if (parts.empty()) return "";
  std::string others = parts.front();
  for (size_t i = 1; i < parts.size(); ++i)
    others += (i + 1 == parts.size() ? " and " : ", ") + parts[i];
  const int count = taken.Total() - taken.records;
  return "The records file also holds " + others + "; " + (count == 1 ? "it" : "they") +
         " will be erased with this student's records.";
}
