#pragma once

#include <string>

// The logged-in class and student, set only by the logins. Someone is logged in when
// gStudentName is not empty (in the network mode also gClassName). The numbers go into every
// session record: the class number is 99 in the single-user mode and 0 when nobody is logged in.
inline std::string gClassName;
inline std::string gStudentName;
inline int gClassNumber = 0;
inline int gStudentNumber = 0;
