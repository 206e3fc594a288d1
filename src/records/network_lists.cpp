#include "records/network_lists.h"

#include "engine/site.h"
#include "platform/msgbox.h"
#include "platform/recordfile.h"
#include "platform/vb.h"
#include "records/roster_fields.h"

namespace {

std::string SharedListPath(const std::string& name) { return vb::ResolvePath(gDataPath, name); }

// Whole records of a shared list; a message (once in a run) and nothing when it cannot be read.
std::vector<std::string> ReadSharedList(const std::string& name, int recordLength,
                                        const std::string& what) {
  const std::string path = SharedListPath(name);
  vb::FileStatus st = vb::FileStatus::Ok;
  auto records = vb::ReadAllRecords(path, recordLength, &st);
  if (st != vb::FileStatus::Ok) {
    if (NewReportOf(name)) vb::MsgBox("The " + what + " could not be opened:\n" + path);
    return {};
  }
  return records;
}

std::vector<std::string> ClassEntries(const std::vector<std::string>& records) {
  std::vector<std::string> entries;
  for (const auto& r : records) entries.push_back(ClassListItem(r));
  return entries;
}

std::vector<std::string> ClassStudentEntries(const std::vector<std::string>& records, int cid) {
  std::vector<std::string> entries;
  for (const auto& r : records)
    if (NetworkStudentClassOfRecord(r) == cid) entries.push_back(NetworkStudentListItem(r));
  return entries;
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
  for (const auto& r : records) checked.push_back(ClassEntryOf(r));
  ReportDamage("classes.dat", checked, "class list", "class number");
  return ClassEntries(records);
}

std::vector<std::string> ReadClassStudents(int cid) {
  const auto records =
      ReadSharedList("students.dat", kNetworkStudentRecordLength, "student list");
  std::vector<ListEntry> checked;
  for (const auto& r : records) checked.push_back(StudentEntryOf(r));
  ReportDamage("students.dat", checked, "student list", "student or class number");
  return ClassStudentEntries(records, cid);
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

namespace {

// Why `entries` hold no usable entry with this name field and number, "" when they do. `where`
// and `path` name the list for the message.
std::string EntryGone(const std::vector<std::string>& entries, const ListCheck& check,
                      const std::string& nameField, int number,
                      std::string (*nameOf)(const std::string&), int (*numberOf)(const std::string&),
                      const std::string& numberWord, const std::string& where,
                      const std::string& path) {
  std::string problem;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (nameOf(entries[i]) != nameField || numberOf(entries[i]) != number) continue;
    if (check.Usable(i)) return "";
    if (problem.empty()) problem = check.Problem(i, numberWord);
  }
  const std::string who =
      QuotedName(nameField) + " with " + numberWord + " " + std::to_string(number);
  if (!problem.empty())
    return who + " can no longer be used in " + where + "\r" + path + "\r(" + problem + ")";
  return who + " is no longer in " + where + "\r" + path +
         "\r(changed by your teacher since you logged in, perhaps)";
}

}  // namespace

std::string LoggedInNetworkStudentGone(const std::string& classNameField, int classNumber,
                                       const std::string& studentNameField, int studentNumber) {
  // Read as the login reads them, but quietly: the load reports belong to the login, and this
  // check's own message says what is wrong with the student's entries.
  vb::FileStatus st = vb::FileStatus::Ok;
  const std::string classPath = SharedListPath("classes.dat");
  const auto classRecords = vb::ReadAllRecords(classPath, kClassRecordLength, &st);
  if (st != vb::FileStatus::Ok) return "the class list\r" + classPath + "\rcould not be read";
  const auto classes = ClassEntries(classRecords);
  if (std::string why = EntryGone(classes, CheckClassEntries(classes), classNameField, classNumber,
                                  ClassEntryName, ClassEntryNumber, "class number",
                                  "the class list", classPath);
      !why.empty())
    return why;

  const std::string studentPath = SharedListPath("students.dat");
  const auto studentRecords =
      vb::ReadAllRecords(studentPath, kNetworkStudentRecordLength, &st);
  if (st != vb::FileStatus::Ok) return "the student list\r" + studentPath + "\rcould not be read";
  const auto students = ClassStudentEntries(studentRecords, classNumber);
  return EntryGone(students, CheckStudentEntries(students), studentNameField, studentNumber,
                   RosterEntryName, NetworkEntryNumber, "student number",
                   "class " + QuotedName(classNameField) + " of the student list", studentPath);
}
