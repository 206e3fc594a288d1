#pragma once

// STUDENTS.DAT, the single-user roster in the data folder. Its only writers are the roster
// editor's FileAddStudent, FileDeleteStudent and FileEditStudent (frmStudents.h). Rewrites go
// through a complete new file (STUDENTS.TMP) renamed over the old one, so a failure midway never
// loses the roster.

#include <string>
#include <vector>

#include "platform/recordfile.h"

enum class RosterResult { Ok, Full, FileError };

// The roster file's path (its name matched without regard to case).
std::string RosterPath();

// Every whole roster record in file order; creates an empty roster when there is none.
std::vector<std::string> ReadRoster(vb::FileStatus* status = nullptr);

bool StudentNumberExists(int n);

// The smallest student number, counting from 1, that no record carries; 0 when 1-99 are all taken.
int FreeStudentNumber(const std::vector<std::string>& records);
