#include "records/network_lists.h"

#include "engine/site.h"
#include "platform/msgbox.h"
#include "platform/recordfile.h"
#include "platform/vb.h"
#include "records/roster_fields.h"

namespace {

// Whole records of a shared list; a message (once in a run) and nothing when it cannot be read.
std::vector<std::string> ReadSharedList(const std::string& name, int recordLength,
                                        const std::string& what) {
  const std::string path = vb::ResolvePath(gDataPath, name);
  vb::FileStatus st = vb::FileStatus::Ok;
  auto records = vb::ReadAllRecords(path, recordLength, &st);
  if (st != vb::FileStatus::Ok) {
    if (NewReportOf(name)) vb::MsgBox("The " + what + " could not be opened:\n" + path);
    return {};
  }
  return records;
}

ListEntry ClassEntryOf(const std::string& record) {
  return {vb::Left(record, kClassNameWidth), vb::Mid(record, 31, 2), std::nullopt};
}

// A student's number needs to be unique only within the student's class.
ListEntry StudentEntryOf(const std::string& record) {
  return {vb::Left(record, kStudentNameWidth), vb::Mid(record, kStudentNameWidth + 1, 2),
          vb::Mid(record, 24, 2)};
}

void ReportDamage(const std::string& name, const std::vector<ListEntry>& entries,
                  const std::string& what, const std::string& numberWord) {
  const std::string report = ListCheck(entries).Report(
      what, vb::ResolvePath(gDataPath, name), numberWord,
      "They are listed, but nobody can log in through them.", kMendNetworkLists);
  if (!report.empty() && NewReportOf(name)) vb::MsgBox(report, vb::vbExclamation);
}

}  // namespace

std::vector<std::string> ReadClassList() {
  const auto records = ReadSharedList("classes.dat", kClassRecordLength, "class list");
  std::vector<ListEntry> checked;
  std::vector<std::string> entries;
  for (const auto& r : records) {
    checked.push_back(ClassEntryOf(r));
    entries.push_back(ClassListItem(r));
  }
  ReportDamage("classes.dat", checked, "class list", "class number");
  return entries;
}

std::vector<std::string> ReadClassStudents(int cid) {
  const auto records =
      ReadSharedList("students.dat", kNetworkStudentRecordLength, "student list");
  std::vector<ListEntry> checked;
  std::vector<std::string> entries;
  for (const auto& r : records) {
    checked.push_back(StudentEntryOf(r));
    if (NetworkStudentClassOfRecord(r) == cid) entries.push_back(NetworkStudentListItem(r));
  }
  ReportDamage("students.dat", checked, "student list", "student or class number");
  return entries;
}

ListCheck CheckClassEntries(const std::vector<std::string>& classEntries) {
  std::vector<ListEntry> checked;
  for (const auto& e : classEntries)
    checked.push_back({ClassEntryName(e), vb::Right(e, 2), std::nullopt});
  return ListCheck(std::move(checked));
}

ListCheck CheckStudentEntries(const std::vector<std::string>& studentEntries) {
  std::vector<ListEntry> checked;
  for (const auto& e : studentEntries)
    checked.push_back({RosterEntryName(e), NetworkEntryNumberField(e), std::nullopt});
  return ListCheck(std::move(checked));
}
