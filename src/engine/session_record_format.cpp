#include "engine/session_record_format.h"

#include <algorithm>

#include "engine/session_record.h"

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
int TwoDigits(std::string_view bytes, size_t at) {
  return (bytes[at] - '0') * 10 + (bytes[at + 1] - '0');
}

}  // namespace

bool IsSessionRecord(std::string_view bytes) {
  return bytes.size() == static_cast<size_t>(kSessionRecordLength) && IsLetter(bytes[0]) &&
         (IsLetter(bytes[1]) || IsDigit(bytes[1])) &&
         std::all_of(bytes.begin() + 2, bytes.end(), IsDigit);
}

bool IsLikelySessionRecord(std::string_view bytes) {
  if (!IsSessionRecord(bytes)) return false;
  const int kind = TwoDigits(bytes, 12);
  if (kind != 98 && kind != 99) return false;
  const int month = TwoDigits(bytes, 6), day = TwoDigits(bytes, 8), year = TwoDigits(bytes, 10);
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return false;
  return month != 2 || day < 29 || year % 4 == 0;  // the two-digit years of 2000 to 2099
}

vb::RecordFormat SessionRecordFormat() {
  return {kSessionRecordLength, IsSessionRecord, {}, IsLikelySessionRecord};
}
