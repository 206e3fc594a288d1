#include "engine/session_record_format.h"

#include <algorithm>
#include <cmath>

#include "engine/session_record.h"

namespace {

bool IsLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsCapital(unsigned char c) { return c >= 'A' && c <= 'Z'; }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
int Number(std::string_view digits) {
  int n = 0;
  for (const char c : digits) n = n * 10 + (c - '0');
  return n;
}

// The bits of values of probability `p` among `count` equally likely ones, against `all` values
// the field can hold drawn at random.
double Bits(double p, double count, double all) { return -std::log2(p / count * all); }

// Fields as this series writes them, each with its probability; what is left of it spread over
// the other values.
double CodeBits(std::string_view code) {
  const double all = 52.0 * 62.0;
  const auto a = static_cast<unsigned char>(code[0]), b = static_cast<unsigned char>(code[1]);
  if (code == kProductCode) return Bits(0.5, 1, all);
  if (IsCapital(a) && IsDigit(b)) return Bits(0.35, 259, all);
  if (IsCapital(a) && IsCapital(b)) return Bits(0.12, 676, all);
  return Bits(0.03, all - 26 * 10 - 26 * 26, all);
}

double ClassBits(std::string_view field) {
  const int n = Number(field);
  if (n == 99) return Bits(0.4, 1, 100);
  if (n == 0) return Bits(0.01, 1, 100);
  return Bits(0.59, 98, 100);
}

bool DateExists(std::string_view mmddyy) {
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const int month = Number(mmddyy.substr(0, 2)), day = Number(mmddyy.substr(2, 2));
  const int year = Number(mmddyy.substr(4, 2));
  if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return false;
  return month != 2 || day < 29 || year % 4 == 0;  // the two-digit years of 2000 to 2099
}

double DateBits(std::string_view mmddyy) {
  const double real = 100 * 365 + 25;  // the dates of 100 years
  return DateExists(mmddyy) ? Bits(0.97, real, 1e6) : Bits(0.03, 1e6 - real, 1e6);
}

// The kind and the problem type together: a practice session of one of the program's types or a
// test of none is what the series writes; other kinds are other programs' own.
double KindBits(std::string_view kindAndType) {
  const int kind = Number(kindAndType.substr(0, 2)), type = Number(kindAndType.substr(2, 2));
  if (kind == kPracticeSessionKind)
    return type >= 1 && type <= kLastProblemType ? Bits(0.55 * 0.9, kLastProblemType, 1e4)
                                                 : Bits(0.55 * 0.1, 100 - kLastProblemType, 1e4);
  if (kind == kTestSessionKind)
    return type == 0 ? Bits(0.3 * 0.9, 1, 1e4) : Bits(0.3 * 0.1, 99, 1e4);
  return Bits(0.15, 98 * 100, 1e4);
}

double CountsBits(std::string_view counts) {
  const double fewer = 1000.0 * 1001 / 2;  // correct no more than attempted
  return Number(counts.substr(3, 3)) <= Number(counts.substr(0, 3)) ? Bits(0.95, fewer, 1e6)
                                                                    : Bits(0.05, 1e6 - fewer, 1e6);
}

}  // namespace

bool FitsSessionRecordPlace(int place, unsigned char byte) {
  if (place == 0) return IsLetter(byte);
  if (place == 1) return IsLetter(byte) || IsDigit(byte);
  return IsDigit(byte);
}

bool IsSessionRecord(std::string_view bytes) {
  if (bytes.size() != static_cast<size_t>(kSessionRecordLength)) return false;
  for (size_t i = 0; i < bytes.size(); ++i)
    if (!FitsSessionRecordPlace(static_cast<int>(i), static_cast<unsigned char>(bytes[i])))
      return false;
  return true;
}

std::vector<vb::ValueTerm> SessionRecordValues() {
  return {
      {0, 1, CodeBits, CodeBits("K7")},
      {2, 3, ClassBits, ClassBits("99")},
      {6, 11, DateBits, DateBits("010124")},
      {12, 15, KindBits, KindBits("9800")},
      {16, 21, CountsBits, CountsBits("001000")},
  };
}

vb::RecordFormat SessionRecordFormat() {
  return {kSessionRecordLength, FitsSessionRecordPlace, {}, SessionRecordValues()};
}
