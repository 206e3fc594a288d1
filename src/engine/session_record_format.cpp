#include "engine/session_record_format.h"

#include <algorithm>

#include "engine/session_record.h"

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The value of a field of digits (0-based offset); the caller has checked that they are digits.
int Digits(std::string_view bytes, size_t at, size_t width) {
  int n = 0;
  for (size_t i = at; i < at + width; ++i) n = n * 10 + (bytes[i] - '0');
  return n;
}

// mmddyy of a day that exists; the year has two digits, so every fourth one is a leap year.
bool IsDate(int mm, int dd, int yy) {
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (mm < 1 || mm > 12 || dd < 1) return false;
  if (mm == 2 && dd == 29) return yy % 4 == 0;
  return dd <= kDays[mm - 1];
}

}  // namespace

bool IsSessionRecord(std::string_view bytes) {
  if (bytes.size() != static_cast<size_t>(kSessionRecordLength) || !IsLetter(bytes[0]) ||
      !(IsLetter(bytes[1]) || IsDigit(bytes[1])) ||
      !std::all_of(bytes.begin() + 2, bytes.end(), IsDigit))
    return false;
  if (!IsDate(Digits(bytes, 6, 2), Digits(bytes, 8, 2), Digits(bytes, 10, 2))) return false;
  const int kind = Digits(bytes, 12, 2), type = Digits(bytes, 14, 2);
  if (kind != kPracticeSessionKind && kind != kTestSessionKind) return false;
  // Only this program's own practice lessons are known: other programs of the series number
  // theirs, and a test is titled as a test whatever its lesson field holds.
  if (bytes.substr(0, 2) == kProductCode && kind == kPracticeSessionKind &&
      (type < 1 || type > kLastProblemType))
    return false;
  return Digits(bytes, 19, 3) <= Digits(bytes, 16, 3);  // correct, attempted
}

vb::RecordFormat SessionRecordFormat() { return {kSessionRecordLength, IsSessionRecord}; }
