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
// the other values. The bits are worked out once.
double CodeBits(std::string_view code) {
  constexpr double kAll = 52.0 * 62.0;
  static const double kOwn = Bits(0.5, 1, kAll), kLetterDigit = Bits(0.35, 259, kAll);
  static const double kTwoLetters = Bits(0.12, 676, kAll);
  static const double kOther = Bits(0.03, kAll - 26 * 10 - 26 * 26, kAll);
  const auto a = static_cast<unsigned char>(code[0]), b = static_cast<unsigned char>(code[1]);
  if (code == kProductCode) return kOwn;
  if (IsCapital(a) && IsDigit(b)) return kLetterDigit;
  return IsCapital(a) && IsCapital(b) ? kTwoLetters : kOther;
}

double ClassBits(std::string_view field) {
  static const double kSingleUser = Bits(0.4, 1, 100), kNone = Bits(0.01, 1, 100);
  static const double kClass = Bits(0.59, 98, 100);
  const int n = Number(field);
  return n == 99 ? kSingleUser : n == 0 ? kNone : kClass;
}

bool DateExists(std::string_view mmddyy) {
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const int month = Number(mmddyy.substr(0, 2)), day = Number(mmddyy.substr(2, 2));
  const int year = Number(mmddyy.substr(4, 2));
  if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return false;
  return month != 2 || day < 29 || year % 4 == 0;  // the two-digit years of 2000 to 2099
}

double DateBits(std::string_view mmddyy) {
  constexpr double kReal = 100 * 365 + 25;  // the dates of 100 years
  static const double kExists = Bits(0.97, kReal, 1e6), kNot = Bits(0.03, 1e6 - kReal, 1e6);
  return DateExists(mmddyy) ? kExists : kNot;
}

// The kind and the problem type together: a practice session of one of the program's types or a
// test of none is what the series writes; other kinds are other programs' own.
double KindBits(std::string_view kindAndType) {
  static const double kPractice = Bits(0.55 * 0.9, kLastProblemType, 1e4);
  static const double kPracticeOther = Bits(0.55 * 0.1, 100 - kLastProblemType, 1e4);
  static const double kTest = Bits(0.3 * 0.9, 1, 1e4), kTestOther = Bits(0.3 * 0.1, 99, 1e4);
  static const double kOtherKind = Bits(0.15, 98 * 100, 1e4);
  const int kind = Number(kindAndType.substr(0, 2)), type = Number(kindAndType.substr(2, 2));
  if (kind == kPracticeSessionKind)
    return type >= 1 && type <= kLastProblemType ? kPractice : kPracticeOther;
  if (kind == kTestSessionKind) return type == 0 ? kTest : kTestOther;
  return kOtherKind;
}

double CountsBits(std::string_view counts) {
  constexpr double kFewer = 1000.0 * 1001 / 2;  // correct no more than attempted
  static const double kFew = Bits(0.95, kFewer, 1e6), kMore = Bits(0.05, 1e6 - kFewer, 1e6);
  return Number(counts.substr(3, 3)) <= Number(counts.substr(0, 3)) ? kFew : kMore;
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
  // Made once: the weights of the fields' parts take every value of a date to work out.
  static const vb::RecordFormat format{kSessionRecordLength, FitsSessionRecordPlace, {},
                                       SessionRecordValues()};
  return format;
}
