#pragma once

// STUDENTS.DAT, the single-user roster in the data folder. Its only writers are the roster
// editor's FileAddStudent, FileDeleteStudent, FileDeleteEntryAt and FileEditStudent
// (frmStudents.h). Each reads and rewrites the file under one exclusive lock (so that two copies
// of the program never lose a student or give one number twice), through a complete new file
// (STUDENTS.TMP and a suffix of its own) renamed over the old one, so a failure midway never loses
// the roster.

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "platform/data_files/recordfile.h"
#include "records/entry_check.h"

// Full: no student number can be given to a new student. Damaged: the student number is carried
// by more than one record, so acting on it would act on another student too. Changed: the file no
// longer holds the entry where the list showed it. RecordsKept: the student's session records
// could not be erased, so the entry stays. RecordsErased: the session records were erased, but the
// roster's new file could not be put in place, so the entry stays.
enum class RosterResult { Ok, Full, FileError, Damaged, Changed, RecordsKept, RecordsErased };

// The roster file's path (its name matched without regard to case).
std::string RosterPath();

// Every whole roster record in file order; creates an empty roster when there is none (as the
// roster editor and the records manager open it).
std::vector<std::string> ReadRoster(vb::FileStatus* status = nullptr,
                                    std::chrono::milliseconds patience = vb::kDefaultLockPatience);
// The same without creating one: a missing roster gives none, with the status Missing.
std::vector<std::string> ReadRosterAsItIs(
    vb::FileStatus* status = nullptr,
    std::chrono::milliseconds patience = vb::kDefaultLockPatience);

// A record carries student number n when its number field is sound (SoundNumberField) and reads
// as n; a damaged field carries no number, whatever it reads as ("3x" reads 3, "x?" 0).
bool StudentNumberExists(int n);
bool CarriesNumber(const std::vector<std::string>& records, int n);

// The smallest student number, counting from 1, that a new student may be given: no record reads
// as it, a damaged one neither (a damaged entry is most often a real student whose field got
// spoiled), and no session records are stored under it (`withRecords`), for they would show and
// print as the new student's. 0 when 1-99 are all held.
int FreeStudentNumber(const std::vector<std::string>& records,
                      const std::set<int>& withRecords = {});

// The number a new student is given, as FreeStudentNumber chooses it with the records file as it
// is now; 0 with `why` (the message for the user) when there is none or the records file cannot
// be read.
struct NewStudentNumber {
  int number = 0;
  std::string why;
};
NewStudentNumber NumberForNewStudent(const std::vector<std::string>& records);

// The number that the entry at `place` reads as, when no other record reads as it: once the entry
// is gone, the session records under that number are nobody's (and no entry keeps a new student
// from the number). 0 when another record reads as it, or it reads as no student number.
int NumberFreedBy(const std::vector<std::string>& records, size_t place);

// The number whose session records go with the entry at `place`: its own when it is usable,
// else NumberFreedBy.
int NumberOfEntryAt(const std::vector<std::string>& records, size_t place);

// Why session records may no longer go into the records file for the student logged in with this
// name field and number: "" while one usable entry of the roster has both. Another copy of the
// program may have deleted the student and given the number to somebody else. A roster that
// cannot be read or is missing is tried again until `patience` has run out; none is created.
std::string LoggedInStudentGone(const std::string& nameField, int number,
                                std::chrono::milliseconds patience = vb::kDefaultLockPatience);

ListCheck CheckRoster(const std::vector<std::string>& records);

// Tells the user, when entries of the roster are damaged, how many and how to mend them: once in a
// run, and again only when the file has changed.
void ReportDamagedRoster();

// How to mend a damaged roster, said after every message about one.
inline constexpr const char* kMendRoster =
    "To mend the student file, delete the damaged entries in Manage Student Names and add those "
    "students again.";

// The entry picked in a roster list (its text, and its place in the file as the list's ItemData),
// checked against the roster as it is now: Ok when it can be acted on through its number; Damaged
// (with `problem` naming the entries involved) when its number is not sound or is shared; Changed
// when the file no longer holds it at that place.
struct PickedEntry {
  RosterResult state;
  std::string problem;
};
PickedEntry CheckPickedEntry(const std::string& entry, int place);
// The same on the roster records read already.
PickedEntry CheckPickedEntry(const std::vector<std::string>& records, const std::string& entry,
                             int place);

// Says that the roster changed under the list; the caller reads its list again.
void SayRosterChanged();

// Unless the picked entry is Ok, says why: the roster has changed (the caller reads its list
// again), or what is damaged, what cannot be done through it (`refused`) and `mend`. Returns the
// state.
RosterResult RefusePickedEntry(const PickedEntry& picked, const std::string& refused,
                               const std::string& mend = kMendRoster);
