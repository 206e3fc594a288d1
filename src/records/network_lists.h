#pragma once

// The network class list classes.dat and student list students.dat in the shared data folder.
// Another program maintains them; this one only reads them, shared, and never creates them. A list
// that cannot be opened is reported and read as empty; a list with damaged entries (see
// entry_check.h) is listed whole and reported. Each message about a list is said once in a run,
// however often the list is read (the student list is read at every class picked), and again
// after the file has changed.

#include <chrono>
#include <string>
#include <vector>

#include "platform/data_files/recordfile.h"
#include "records/entry_check.h"

// One ClassListItem per class record, in file order.
std::vector<std::string> ReadClassList();
// One NetworkStudentListItem per student record of class cid, in file order.
std::vector<std::string> ReadClassStudents(int cid);

// The entries of the login's lists as the damage checks see them.
ListCheck CheckClassEntries(const std::vector<std::string>& classEntries);
ListCheck CheckStudentEntries(const std::vector<std::string>& studentEntries);

// Why session records may no longer go into the records file for the student logged in with
// these class and student name fields and numbers: "" while the class list has a usable entry
// with the class's name and number, and the student list one with the student's name and number
// in that class. The teacher may have removed the student meanwhile and put somebody else under
// the number. Nothing else is said: neither list's damage is reported here. A list that cannot be
// read is tried again until `patience` has run out.
std::string LoggedInNetworkStudentGone(
    const std::string& classNameField, int classNumber, const std::string& studentNameField,
    int studentNumber, std::chrono::milliseconds patience = vb::kDefaultLockPatience);

// What to tell a student whose class or student entry is damaged.
inline constexpr const char* kMendNetworkLists =
    "Ask your teacher to have the class and student lists corrected.";
