// Type 23 checked by its own arithmetic: on 2,000 seeded problems the number of dimes, of heads
// and tails and the first face are read from the question, the binomial probability of the other
// dimes is worked out here exactly, and exactly the marked box must show it as the boxes write a
// probability; the explanation must give the same n, r and probability.

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "problems/topics/modzel05.h"
#include "support/compiled_locales.h"
#include "support/transcript.h"

using namespace testing_support;

namespace {

constexpr int kType = 23;

long long Choose(int n, int k) {
  long long c = 1;
  for (int i = 1; i <= k; ++i) c = c * (n - k + i) / i;
  return c;
}

// count / 2^T as a box shows it: to five decimals (halves up) as a plain decimal without trailing
// zeros; when that would read 0, to three significant digits.
std::string ShownAmount(long long count, int dimes) {
  const long long denominator = 1LL << dimes;
  const long long fifths = (2 * count * 100000 + denominator) / (2 * denominator);
  if (fifths == 0) {
    char digits[32];
    const double p = static_cast<double>(count) / static_cast<double>(denominator);
    std::snprintf(digits, sizeof digits, "%.2e", p);  // d.dde-0x
    const int exponent = std::stoi(std::string(digits).substr(5));
    std::string mantissa = std::string(1, digits[0]) + digits[2] + digits[3];
    while (mantissa.back() == '0') mantissa.pop_back();
    return "0." + std::string(-exponent - 1, '0') + mantissa;
  }
  if (fifths == 100000) return "1";
  char text[16];
  std::snprintf(text, sizeof text, "0.%05lld", fifths);
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  return s;
}

}  // namespace

TEST(Modzel05Answers, ATinyOrRoundedProbabilityIsWrittenReadably) {
  struct Row {
    double value;
    const char* box;
    const char* explained;
  };
  const Row rows[] = {
      {std::pow(0.5, 18), "0.00000381", ".00000381"},  // no head among 18 dimes
      {std::pow(0.5, 20), "0.000000954", ".000000954"},
      {20 * std::pow(0.5, 20), "0.00002", ".00002"},  // five decimals, not exponent form
      {0.00006, "0.00006", ".00006"},
      {1.0 / 64, "0.01563", ".01563"},  // a half rounds up
      {0.24609375, "0.24609", ".24609"},
      {0.1571044921875, "0.1571", ".1571"},
      {1 - std::pow(0.5, 20), "1", "1"},
      {1.2460937, "1.24609", "1.24609"},
      {0, "0", "0"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(MODZEL05::ProbabilityText(r.value), r.box) << r.value;
    EXPECT_EQ(MODZEL05::ProbabilityAsExplained(r.value), r.explained) << r.value;
  }
}

// The texts keep their decimal point even where the C library writes numbers with a decimal
// comma, as it does when a library sets the process's locale from a German desktop.
TEST(Modzel05Answers, ProbabilitiesKeepTheirDecimalPointUnderADecimalComma) {
  const CompiledLocales locales({"de_DE"});
  ASSERT_EQ(locales.Error(), "");
  const locale_t german = locales.NumericLocale("de_DE");
  ASSERT_NE(german, locale_t(0));
  const locale_t before = uselocale(german);  // this thread only
  char comma[8];
  std::snprintf(comma, sizeof comma, "%.1f", 0.5);
  const std::string box = MODZEL05::ProbabilityText(0.24609375);
  const std::string tiny = MODZEL05::ProbabilityText(std::pow(0.5, 20));
  const std::string explained = MODZEL05::ProbabilityAsExplained(0.1571044921875);
  uselocale(before);
  freelocale(german);

  ASSERT_STREQ(comma, "0,5");
  EXPECT_EQ(box, "0.24609");
  EXPECT_EQ(tiny, "0.000000954");
  EXPECT_EQ(explained, ".1571");
}

TEST(Modzel05Answers, ExactlyTheMarkedBoxHoldsTheBinomialProbability) {
  static const std::regex question(
      "^Suppose you flip ([0-9]+) dimes\\.  What is the probability of getting  ([0-9]+) "
      "head\\(s\\) and ([0-9]+) tail\\(s\\) if the first one is a (head|tail)\\?$");
  // Every box shows a probability, also the moved value of a "None of the above" problem.
  static const std::regex number("^(0|1|0\\.[0-9]*[1-9])$");
  int problems = 0, none = 0, tiny = 0, firstHead = 0;
  std::vector<ProblemTranscript> all;
  RunTranscript(kType, 2000, 232323, [&](const ProblemTranscript& t) {
    all.push_back(t);
    SCOPED_TRACE("problem " + std::to_string(t.index));
    ++problems;
    ASSERT_EQ(t.panel.size(), 2u);
    EXPECT_EQ(t.panel[0], "PROBLEM TYPE 23");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(t.panel[1], m, question)) << t.panel[1];
    const int allDimes = std::stoi(m[1]);
    const bool head = m[4] == "head";
    firstHead += head;
    const int dimes = allDimes - 1;
    const int heads = std::stoi(m[2]) - (head ? 1 : 0);
    const int tails = std::stoi(m[3]) - (head ? 0 : 1);
    ASSERT_EQ(heads + tails, dimes) << t.panel[1];
    ASSERT_GE(dimes, 5);
    ASSERT_LE(dimes, 20);
    ASSERT_GE(heads, 0);
    ASSERT_GE(tails, 1);

    const std::string answer = ShownAmount(Choose(dimes, heads), dimes);
    if (answer.rfind("0.00000", 0) == 0) ++tiny;
    EXPECT_NE(answer, "0");
    ASSERT_EQ(t.boxes.size(), 5u);
    EXPECT_EQ(t.boxes[4], "None of the above");
    std::string right;
    for (int i = 0; i < 4; ++i) {
      EXPECT_TRUE(std::regex_match(t.boxes[i], number)) << t.boxes[i];
      if (t.boxes[i] == answer) right += static_cast<char>('A' + i);
    }
    if (t.correct == "E") {
      ++none;
      EXPECT_EQ(right, "") << answer << " stands in box " << right << " but E is marked";
    } else {
      EXPECT_EQ(right, t.correct) << "the probability is " << answer;
    }

    const std::vector<std::string>& e = t.explanation;
    ASSERT_EQ(e.size(), 16u);
    EXPECT_EQ(e[0], "Since past events do not influence later events, we need only concern "
                    "ourselves with the last " + std::to_string(dimes) + " tosses.");
    EXPECT_EQ(e[12], "In this problem n = " + std::to_string(dimes) + ", r = " +
                         std::to_string(heads) + ",");
    EXPECT_EQ(e[13], "and p = .5.");
    EXPECT_EQ(e[15], "Solving for 'P,' we determine that the desired probability is " +
                         answer.substr(1) + ".");
  });
  ASSERT_EQ(problems, 2000);
  ExpectSoundBoxes(all);
  EXPECT_GT(none, 240);
  EXPECT_LT(none, 360);
  EXPECT_GT(firstHead, 900);
  EXPECT_LT(firstHead, 1100);
  EXPECT_GT(tiny, 5);  // no head among 18 or more dimes turns up
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
