#include "records/network_lists.h"

#include "engine/data_file_names.h"
#include "engine/data_file_words.h"
#include "engine/site.h"
#include "platform/msgbox.h"
#include "platform/data_files/recordfile.h"
#include "platform/vb.h"
#include "records/patient_read.h"
#include "records/roster_fields.h"

namespace {

// A shared list, looked up in `folder` (walked once for the lists read together; the data folder,
// walked anew, when none is given). Only the school's own file is a list (data_file_trust.h):
// anyone else's could log anyone in as anyone.
vb::DataFile SharedList(const std::string& name,
                        std::shared_ptr<const vb::DataFolder> folder = nullptr) {
  return DataFileNamed(name, vb::MadeBy::SchoolOnly, std::move(folder));
}

// The path of a shared list as messages name it; one that is missing is named as this program asks
// for it, since another program makes it and no spelling of this one's is the right one.
std::string SharedListPath(const vb::DataFile& list, const std::string& name,
                           vb::FileStatus status = vb::FileStatus::Ok) {
  return status == vb::FileStatus::Missing ? list.folder->PathOf(name) : list.path;
}

// Each message about a list has a note of its own for each file, so that neither keeps back the
// other: said once in a run, and again when the file has changed since (for the open failure:
// when the file was read meanwhile).
bool NewListNote(const std::string& name, const std::string& kind, const std::string& state) {
  return NewReportOf(name + ": " + kind, state);
}

// Whole records of a shared list; a message (see NewListNote) and nothing when it cannot be read.
std::vector<std::string> ReadSharedList(const std::string& name, int recordLength,
                                        const std::string& what) {
  vb::FileOutcome st;
  const vb::DataFile list = SharedList(name);
  auto records =
      vb::ReadAllRecords(list, recordLength, st, vb::kDefaultLockPatience, vb::Keeper::School);
  if (st.status != vb::FileStatus::Ok) {
    const std::string message =
        vb::CouldNotBe("The " + what, SharedListPath(list, name, st), "opened",
                       FileProblemWords(st.problem)) +
        ".";
    if (NewListNote(name, "open", "not read")) vb::MsgBox(message);
    return {};
  }
  NewListNote(name, "open", "read");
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

void ReportDamage(const std::string& name, const std::vector<std::string>& records,
                  const std::vector<ListEntry>& entries, const std::string& what,
                  const std::string& numberWord) {
  const std::string report = ListCheck(entries).Report(
      what, SharedList(name).path, numberWord,
      "They are listed, but nobody can log in through them.", kMendNetworkLists);
  const bool changed = NewListNote(name, "damage", vb::JoinedRecords(records));
  if (!report.empty() && changed) vb::MsgBox(report, vb::vbExclamation);
}

}  // namespace

std::vector<std::string> ReadClassList() {
  const auto records = ReadSharedList("classes.dat", kClassRecordLength, "class list");
  std::vector<ListEntry> checked;
  for (const auto& r : records) checked.push_back(ClassEntryOf(r));
  ReportDamage("classes.dat", records, checked, "class list", "class number");
  return ClassEntries(records);
}

std::vector<std::string> ReadClassStudents(int cid) {
  const auto records =
      ReadSharedList("students.dat", kNetworkStudentRecordLength, "student list");
  std::vector<ListEntry> checked;
  for (const auto& r : records) checked.push_back(StudentEntryOf(r));
  ReportDamage("students.dat", records, checked, "student list", "student or class number");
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
                                       const std::string& studentNameField, int studentNumber,
                                       std::chrono::milliseconds patience) {
  // Read as the login reads them, but quietly: the load reports belong to the login, and this
  // check's own message says what is wrong with the student's entries.
  const auto folder = WalkToDataFolder();
  const auto readList = [&folder, patience](const std::string& name, int recordLength,
                                            vb::FileOutcome& st) {
    return ReadPatiently(
        [&](vb::FileOutcome& outcome, std::chrono::milliseconds lockPatience) {
          return vb::ReadAllRecords(SharedList(name, folder), recordLength, outcome, lockPatience,
                                    vb::Keeper::School);
        },
        st, patience);
  };
  const auto couldNotBeRead = [](const std::string& what, const std::string& path,
                                 const vb::FileOutcome& st) {
    return vb::CouldNotBe(what, path, "read", FileProblemWords(st.problem));
  };
  vb::FileOutcome st;
  const auto classRecords = readList("classes.dat", kClassRecordLength, st);
  const std::string classPath =
      SharedListPath(SharedList("classes.dat", folder), "classes.dat", st);
  if (st.status != vb::FileStatus::Ok) return couldNotBeRead("the class list", classPath, st);
  const auto classes = ClassEntries(classRecords);
  if (std::string why = EntryGone(classes, CheckClassEntries(classes), classNameField, classNumber,
                                  ClassEntryName, ClassEntryNumber, "class number",
                                  "the class list", classPath);
      !why.empty())
    return why;

  const auto studentRecords = readList("students.dat", kNetworkStudentRecordLength, st);
  const std::string studentPath =
      SharedListPath(SharedList("students.dat", folder), "students.dat", st);
  if (st.status != vb::FileStatus::Ok)
    return couldNotBeRead("the student list", studentPath, st);
  const auto students = ClassStudentEntries(studentRecords, classNumber);
  return EntryGone(students, CheckStudentEntries(students), studentNameField, studentNumber,
                   RosterEntryName, NetworkEntryNumber, "student number",
                   "class " + QuotedName(classNameField) + " of the student list", studentPath);
}
