// Problem type 26 on 2,000 seeded problems, each checked by working out what it shows: the
// question is read from the panel, the given number converted or the two addends added in the
// named base, and every box read as a number of the asked base.
#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "support/quick_transcript.h"
#include "support/transcript.h"

using namespace testing_support;

namespace {

// "hexadecimal", "octal", "binary", "decimal" or "base 7"; 0 for anything else.
int BaseOf(const std::string& text) {
  if (text == "hexadecimal") return 16;
  if (text == "octal") return 8;
  if (text == "binary") return 2;
  if (text == "decimal") return 10;
  static const std::regex numbered(R"(base (\d+))");
  std::smatch m;
  if (std::regex_match(text, m, numbered)) return std::stoi(m[1]);
  return 0;
}

// The value of a numeral in base b (digits 0-9, then A, B, ...); nullopt for a digit outside it.
std::optional<long long> ValueIn(const std::string& numeral, int b) {
  if (numeral.empty() || b < 2) return std::nullopt;
  long long v = 0;
  for (const char c : numeral) {
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    if (c >= 'A' && c <= 'Z') d = c - 'A' + 10;
    if (d < 0 || d >= b) return std::nullopt;
    v = v * b + d;
  }
  return v;
}

std::string NumeralOf(long long v, int b) {
  std::string s;
  do {
    const int d = static_cast<int>(v % b);
    s.insert(s.begin(), static_cast<char>(d < 10 ? '0' + d : 'A' + d - 10));
    v /= b;
  } while (v > 0);
  return s;
}

struct Question {
  bool addition = false;
  int base = 0;             // the base of the answer
  std::string answer;       // the right numeral
  std::string givenDigits;  // conversion: the given numeral
  int fromBase = 0;
};

std::optional<Question> ReadQuestion08(const std::vector<std::string>& panel) {
  static const std::regex convert(R"(Convert the (.+) number ([0-9A-Z]+))");
  static const std::regex target(R"(to (.+)\.)");
  static const std::regex sumAsked(R"(In (.+), what is:)");
  static const std::regex addends(R"(   ([0-9A-Z]+) \+ ([0-9A-Z]+)\?)");
  if (panel.empty() || panel[0] != "PROBLEM TYPE 26") return std::nullopt;
  std::smatch m, n;
  Question q;
  if (panel.size() == 3 && std::regex_match(panel[1], m, convert) &&
      std::regex_match(panel[2], n, target)) {
    q.fromBase = BaseOf(m[1]);
    q.base = BaseOf(n[1]);
    q.givenDigits = m[2];
    const std::optional<long long> v = ValueIn(q.givenDigits, q.fromBase);
    if (!v || q.base == 0) return std::nullopt;
    q.answer = NumeralOf(*v, q.base);
    return q;
  }
  if (panel.size() == 4 && std::regex_match(panel[1], m, sumAsked) && panel[2].empty() &&
      std::regex_match(panel[3], n, addends)) {
    q.addition = true;
    q.base = BaseOf(m[1]);
    const std::optional<long long> a = ValueIn(n[1], q.base), b = ValueIn(n[2], q.base);
    if (!a || !b) return std::nullopt;
    q.answer = NumeralOf(*a + *b, q.base);
    return q;
  }
  return std::nullopt;
}

}  // namespace

TEST(Modzel08Problems, ExactlyTheMarkedBoxHoldsTheConversionOrTheSum) {
  const std::vector<ProblemTranscript> all = RunProblemsOnly(26, 2000, 2626);
  ASSERT_EQ(all.size(), 2000u);
  ExpectSoundBoxes(all);
  int none = 0, additions = 0, lettered = 0;
  for (const ProblemTranscript& t : all) {
    SCOPED_TRACE("problem " + std::to_string(t.index));
    const std::optional<Question> q = ReadQuestion08(t.panel);
    ASSERT_TRUE(q) << "cannot read the question: " << (t.panel.size() > 1 ? t.panel[1] : "");
    ASSERT_EQ(t.boxes.size(), 5u);
    EXPECT_EQ(t.boxes[4], "None of the above");

    std::string rightBox = "E";
    int right = 0;
    for (int b = 0; b < 4; ++b) {
      const std::optional<long long> v = ValueIn(t.boxes[b], q->base);
      ASSERT_TRUE(v) << "box " << b << " \"" << t.boxes[b] << "\" is no base-" << q->base << " number";
      if (*v == *ValueIn(q->answer, q->base)) {
        rightBox.assign(1, static_cast<char>('A' + b));
        ++right;
      }
    }
    EXPECT_LE(right, 1);
    EXPECT_EQ(t.correct, rightBox) << "the right answer is " << q->answer;
    if (t.correct != "E") {
      EXPECT_EQ(t.boxes[t.correct[0] - 'A'], q->answer);
    }

    if (q->addition) {
      ++additions;
      EXPECT_NE(q->base, 10);
    } else {
      EXPECT_NE(q->base, q->fromBase);
      EXPECT_GE(q->givenDigits.size(), 2u);
      EXPECT_LE(q->givenDigits.size(), 6u);
      EXPECT_NE(q->givenDigits[0], '0');
      EXPECT_LE(q->answer.size(), 10u);
      EXPECT_LE(q->base, 21);
    }
    for (const std::string& box : t.boxes) lettered += box.find_first_of("ABCDEFGHIJK") == 0;
    none += t.correct == "E";
  }
  EXPECT_GT(none, 220);  // about one in seven
  EXPECT_LT(none, 380);
  EXPECT_GT(additions, 850);
  EXPECT_LT(additions, 1150);
  EXPECT_GT(lettered, 0);
}
