#pragma once

#include <string>
#include <vector>

// The list entries the logins read, in file order: gLoginStudents holds the roster's entries in
// the single-user login and the picked class's students in the network login; gLoginClasses the
// network class list. No fixed limit: a longer file is read whole.
inline std::vector<std::string> gLoginStudents;
inline std::vector<std::string> gLoginClasses;
