#include "records/student_names.h"

#include "records/roster_fields.h"
#include "records/roster_file.h"

StudentNames::StudentNames() {
  vb::FileStatus st = vb::FileStatus::Ok;
  const auto records = ReadRoster(&st);
  // A damaged or shared number stands for no one student, so it names no records.
  const ListCheck check = CheckRoster(records);
  for (size_t i = 0; i < records.size(); ++i)
    if (check.Usable(i))
      names_.emplace(StudentNumberOfRecord(records[i]), StudentNameField(records[i]));
  readable_ = st == vb::FileStatus::Ok;
}

std::string StudentNames::Name(int student) const {
  const auto it = names_.find(student);
  return it == names_.end() ? std::string() : it->second;
}

std::string GetStudentName(int student) { return StudentNames().Name(student); }
