#pragma once

#include <string>
#include <unordered_map>

// The roster's name fields by student number, read once: the records lists look up a name for
// every record, and reading the roster anew for each would make a long list slow.
class StudentNames {
 public:
  StudentNames();  // reads STUDENTS.DAT (creating it empty when missing)
  // The name field of the one usable roster entry (entry_check.h) with this number, "" when there
  // is none.
  std::string Name(int student) const;
  bool Readable() const { return readable_; }

 private:
  std::unordered_map<int, std::string> names_;
  bool readable_ = true;
};

// The 21-character name field of student `student` in the roster (as StudentNames::Name).
std::string GetStudentName(int student);
