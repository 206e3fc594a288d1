#include "records/student_names.h"

#include "records/roster_fields.h"
#include "records/roster_file.h"

StudentNames::StudentNames() {
  vb::FileStatus st = vb::FileStatus::Ok;
  for (const std::string& record : ReadRoster(&st))
    names_.try_emplace(StudentNumberOfRecord(record), StudentNameField(record));
  readable_ = st == vb::FileStatus::Ok;
}

std::string StudentNames::Name(int student) const {
  const auto it = names_.find(student);
  return it == names_.end() ? std::string() : it->second;
}

std::string GetStudentName(int student) { return StudentNames().Name(student); }
