#include "records/network_lists.h"

#include "engine/site.h"
#include "platform/msgbox.h"
#include "platform/recordfile.h"
#include "records/roster_fields.h"

namespace {

// Whole records of a shared list; a message and nothing when it cannot be read.
std::vector<std::string> ReadSharedList(const std::string& name, int recordLength,
                                        const std::string& what) {
  const std::string path = vb::ResolvePath(gDataPath, name);
  vb::FileStatus st = vb::FileStatus::Ok;
  auto records = vb::ReadAllRecords(path, recordLength, &st);
  if (st != vb::FileStatus::Ok) {
    vb::MsgBox("The " + what + " could not be opened:\n" + path);
    return {};
  }
  return records;
}

}  // namespace

std::vector<std::string> ReadClassList() {
  std::vector<std::string> entries;
  for (const auto& r : ReadSharedList("classes.dat", kClassRecordLength, "class list"))
    entries.push_back(ClassListItem(r));
  return entries;
}

std::vector<std::string> ReadClassStudents(int cid) {
  std::vector<std::string> entries;
  for (const auto& r : ReadSharedList("students.dat", kNetworkStudentRecordLength, "student list"))
    if (NetworkStudentClassOfRecord(r) == cid) entries.push_back(NetworkStudentListItem(r));
  return entries;
}
