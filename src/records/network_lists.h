#pragma once

// The network class list classes.dat and student list students.dat in the shared data folder.
// Another program maintains them; this one only reads them, shared, and never creates them: a list
// that cannot be opened is reported and read as empty.

#include <string>
#include <vector>

// One ClassListItem per class record, in file order.
std::vector<std::string> ReadClassList();
// One NetworkStudentListItem per student record of class cid, in file order.
std::vector<std::string> ReadClassStudents(int cid);
