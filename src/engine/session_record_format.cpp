#include "engine/session_record_format.h"

#include <algorithm>

#include "engine/session_record.h"

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool IsSessionRecord(std::string_view bytes) {
  return bytes.size() == static_cast<size_t>(kSessionRecordLength) && IsLetter(bytes[0]) &&
         (IsLetter(bytes[1]) || IsDigit(bytes[1])) &&
         std::all_of(bytes.begin() + 2, bytes.end(), IsDigit);
}

vb::RecordFormat SessionRecordFormat() { return {kSessionRecordLength, IsSessionRecord}; }
