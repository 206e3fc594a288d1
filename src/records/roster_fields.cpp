/*
 * Builds and takes apart the fixed-width roster, class and network-student records, and the
 * list-entry texts made from them. Every position passed to vb::Mid counts from 1, and each
 * entry's number is read back from where its builder put it, so a builder and its reader must
 * change together.
 */
#include "records/roster_fields.h"

#include "platform/vb.h"

namespace {

constexpr int kEntryGap = 100;
constexpr int kNumberWidth = 2;
constexpr int kPasswordWidth = 6;

}  // namespace

std::string PadToWidth(const std::string& s, int w) { return vb::Left(s + vb::Space(w), w); }

int FieldValue(const std::string& field) {
  size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  int value = 0;
  // Fields are two characters wide; the cap only keeps a damaged longer text from overflowing.
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9' && value < 100000; ++i)
    value = value * 10 + (field[i] - '0');
  return value;
}

// The 25 characters are the name in 21, n in 2 ("7 " for 7) and "99" in the last 2.
std::string FormatStudentRecord(const std::string& name, int n) {
  return PadToWidth(name, kStudentNameWidth) + PadToWidth(std::to_string(n), kNumberWidth) +
         PadToWidth("99", kNumberWidth);
}

std::string StudentNameField(const std::string& record) {
  return vb::Left(record, kStudentNameWidth);
}

std::string StudentNumberField(const std::string& record) {
  return vb::Mid(record, kStudentNameWidth + 1, kNumberWidth);
}

int StudentNumberOfRecord(const std::string& record) { return FieldValue(StudentNumberField(record)); }

// Name (21) + 100 blanks + number (2) makes 123 characters, so RosterEntryNumber finds the number
// in the last two characters.
std::string RosterListItem(const std::string& record) {
  return vb::Left(record, kStudentNameWidth) + vb::Space(kEntryGap) +
         vb::Mid(record, kStudentNameWidth + 1, kNumberWidth);
}

// The class number comes from positions 31-32, the last two characters of a 32-character class
// record.
std::string ClassListItem(const std::string& record) {
  return vb::Left(record, kClassNameWidth) + vb::Space(kEntryGap) +
         vb::Mid(record, 31, kNumberWidth);
}

// 21 + 100 + 2 + 6 makes 129 characters: the number lands at 122-123 (NetworkEntryNumberField),
// and the six characters from record position 26 end the entry (NetworkEntryPasswordField).
std::string NetworkStudentListItem(const std::string& record) {
  return vb::Left(record, kStudentNameWidth) + vb::Space(kEntryGap) +
         vb::Mid(record, kStudentNameWidth + 1, kNumberWidth) + vb::Mid(record, 26, kPasswordWidth);
}

int NetworkStudentClassOfRecord(const std::string& record) {
  return FieldValue(vb::Mid(record, 24, kNumberWidth));
}

std::string RosterEntryName(const std::string& entry) { return vb::Left(entry, kStudentNameWidth); }
int RosterEntryNumber(const std::string& entry) {
  return FieldValue(vb::Right(entry, kNumberWidth));
}
std::string ClassEntryName(const std::string& entry) { return vb::Left(entry, kClassNameWidth); }
int ClassEntryNumber(const std::string& entry) {
  return FieldValue(vb::Right(entry, kNumberWidth));
}

std::string NetworkEntryNumberField(const std::string& entry) {
  return vb::Mid(entry, kStudentNameWidth + kEntryGap + 1, kNumberWidth);
}

int NetworkEntryNumber(const std::string& entry) { return FieldValue(NetworkEntryNumberField(entry)); }

std::string NetworkEntryPasswordField(const std::string& entry) {
  return vb::Right(entry, kPasswordWidth);
}
