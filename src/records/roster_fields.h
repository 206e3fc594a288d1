#pragma once

// The fixed-length records of the roster, the network class and student lists, and the text of
// the list entries built from them. A list entry carries the name field, 100 blanks and the number
// field (in the network student list also the scrambled password field), so only the name shows
// and the number is read back from the entry text.

#include <string>

inline constexpr int kStudentRecordLength = 25;         // STUDENTS.DAT (single-user roster)
inline constexpr int kClassRecordLength = 32;           // classes.dat (network)
inline constexpr int kNetworkStudentRecordLength = 31;  // students.dat (network)
inline constexpr int kStudentNameWidth = 21;
inline constexpr int kClassNameWidth = 25;
// Numbers are two-character fields.
inline constexpr int kMaxStudentNumber = 99;

// s left-justified and blank-padded to width w, or cut to its first w characters.
std::string PadToWidth(const std::string& s, int w);

// The number spelt by a field's digits after leading blanks: "7 ", " 7" and "07" give 7; a blank
// field or one without leading digits gives 0.
int FieldValue(const std::string& field);

// The 25-character roster record of a new student.
std::string FormatStudentRecord(const std::string& name, int n);
std::string StudentNameField(const std::string& record);
std::string StudentNumberField(const std::string& record);  // positions 22-23, as stored
int StudentNumberOfRecord(const std::string& record);       // their numeric value

// List-entry texts.
std::string RosterListItem(const std::string& record);
std::string ClassListItem(const std::string& record);
std::string NetworkStudentListItem(const std::string& record);
int NetworkStudentClassOfRecord(const std::string& record);  // positions 24-25

// What an entry carries.
std::string RosterEntryName(const std::string& entry);            // first 21 characters
int RosterEntryNumber(const std::string& entry);                  // last two characters
std::string ClassEntryName(const std::string& entry);             // first 25 characters
int ClassEntryNumber(const std::string& entry);                   // last two characters
int NetworkEntryNumber(const std::string& entry);                 // characters 122-123
std::string NetworkEntryNumberField(const std::string& entry);    // the same, as stored
std::string NetworkEntryPasswordField(const std::string& entry);  // last six characters
