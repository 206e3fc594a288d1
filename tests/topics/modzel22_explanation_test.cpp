// The explanations of types 24 and 27 read against their problems: the numbered equations restate
// the shown facts in their order, the A1 and d (or r) of the conclusion make every fact true with
// the stated X, and that X (or list of means) is the marked box's, or fits and stands in no box
// when "None of the above" is marked.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>

#include "support/transcript.h"
#include "topics/modzel22_reader.h"

using namespace modzel22_test;

namespace {

// Middle dot that the explanations print for multiplication, as in "A1·r".
const std::string kDot = "\u00B7";

// Length in characters of a UTF-8 text.
size_t Chars(const std::string& s) {
  // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so each character counts
  // once: the two-byte middle dot in "A1·r" makes 5 bytes but 4 characters.
  return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

std::string Trimmed(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  // An all-blank or empty text gives "", otherwise the text from its first to its last non-blank.
  return a == std::string::npos ? "" : s.substr(a, s.find_last_not_of(' ') - a + 1);
}

size_t IndexOf(const std::vector<std::string>& lines, const std::string& line) {
  // Gives lines.size() when the line is absent, so a caller's following bound check on the result
  // fails instead of reading past the end.
  return static_cast<size_t>(std::find(lines.begin(), lines.end(), line) - lines.begin());
}

// The box A-D that shows `answer`, or none.
std::string BoxWith(const ProblemTranscript& t, const std::string& answer) {
  // Only boxes A-D are compared, since E holds "None of the above"; the "" returned when none
  // matches lines up with the E case in the callers.
  for (size_t i = 0; i < 4; ++i)
    if (Trimmed(t.boxes[i]) == Trimmed(answer)) return std::string(1, static_cast<char>('A' + i));
  return "";
}

// The series' terms 1..10 hold every fact with X = x.
bool SeriesHolds(const SeriesQuestion& q, long long a1, long long step, long long x) {
  // Index 0 stays unused so that terms[n] is term n.
  std::array<long long, 11> terms{};
  terms[1] = a1;
  for (int n = 2; n <= 10; ++n) terms[n] = q.series == Series::Arithmetic ? terms[n - 1] + step : terms[n - 1] * step;
  // Fact texts are numbers or "X", which stands for the candidate x.
  const auto value = [x](const std::string& s) { return s == "X" ? x : std::stoll(s); };
  for (const Fact& f : q.facts) {
    if (f.kind == Fact::Kind::Term && terms[value(f.text[0])] != value(f.text[1])) return false;
    if (f.kind == Fact::Kind::Step && step != value(f.text[0])) return false;
    if (f.kind == Fact::Kind::Sum) {
      long long sum = 0;
      // Sums terms s through last inclusive, e.g. 3..7 over five terms.
      for (long long n = value(f.text[0]); n <= value(f.text[1]); ++n) sum += terms[n];
      if (sum != value(f.text[2])) return false;
    }
  }
  return true;
}

void ExpectEquations(const SeriesQuestion& q, const std::vector<std::string>& e, size_t from) {
  const char* letter = q.series == Series::Arithmetic ? "d" : "r";
  size_t line = from;
  for (size_t i = 0; i < q.facts.size(); ++i) {
    const Fact& f = q.facts[i];
    const std::string n = "(" + std::to_string(i + 1) + ") ";
    ASSERT_LT(line, e.size());
    if (f.kind == Fact::Kind::Step) {
      EXPECT_EQ(e[line++], n + letter + " = " + f.text[0]);
    } else if (f.kind == Fact::Kind::Sum) {
      const std::string& s = f.text[0];
      const std::string& last = f.text[1];
      // The count of summed terms, e.g. s = 3, last = 7 gives "(7-3+1)·".
      const std::string run = "(" + last + "-" + s + "+1)" + kDot;
      EXPECT_EQ(e[line++], n + f.text[2] + " = " + run + "(A" + s + " + A" + last + ")/2 = " + run + "{A1+(" + s +
                               " - 1)" + kDot + "d+A1+(" + last + " - 1)" + kDot + "d}/2");
    } else if (q.series == Series::Arithmetic) {
      EXPECT_EQ(e[line++], n + f.text[1] + " = A1 + (" + f.text[0] + " - 1)d");
    } else {
      // The exponent row starts right after the r of the row under it.
      const std::string equation = n + f.text[1] + " = A1" + kDot + "r";
      ASSERT_LT(line + 1, e.size());
      // Padding by character count, not bytes, puts "(3 - 1)" right after r: "(1) 18 = A1·r" is 13
      // characters, so the exponent row is 13 blanks then "(3 - 1)".
      EXPECT_EQ(e[line], std::string(Chars(equation), ' ') + "(" + f.text[0] + " - 1)");
      EXPECT_EQ(e[line + 1], equation);
      line += 2;
    }
  }
  // The equations are followed by one empty line.
  EXPECT_EQ(e[line], "");
}

void CheckFactExplanation(const SeriesQuestion& q, const ProblemTranscript& t) {
  const std::vector<std::string>& e = t.explanation;
  const bool arithmetic = q.series == Series::Arithmetic;
  EXPECT_EQ(e[0], std::string("For a") + (arithmetic ? "n arithmetic" : " geometric") +
                      " series (A1,A2,A3...), the following formulas hold true:");
  // The restated equations start two lines after this heading, past a line holding a single blank.
  const size_t deduce = IndexOf(e, "From the given information, you can deduce the following:");
  ASSERT_LT(deduce + 2, e.size());
  EXPECT_EQ(e[deduce + 1], " ");
  ExpectEquations(q, e, deduce + 2);

  static const std::regex opening(R"(After solving the previous system of equations, you can see that (A1 = (-?\d+))?)");
  // The conclusion is the last three lines: opening, closing, then " ". Either the opening names
  // A1 and the closing "and d = n", or the closing names A1 itself; group 1 is the step, 2 is A1
  // and 3 is X.
  static const std::regex closing(R"((?:and (?:d|r) = (-?\d+)|A1 = (-?\d+))\.  Thus, X must = (-?\d+)\.)");
  ASSERT_GE(e.size(), 3u);
  std::smatch a, b;
  const std::string first = e[e.size() - 3], second = e[e.size() - 2];
  ASSERT_TRUE(std::regex_match(first, a, opening)) << first;
  ASSERT_TRUE(std::regex_match(second, b, closing)) << second;
  EXPECT_EQ(e.back(), " ");
  const bool stepGiven = std::any_of(q.facts.begin(), q.facts.end(), [](const Fact& f) { return f.kind == Fact::Kind::Step; });
  EXPECT_EQ(stepGiven, b[2].matched) << "the conclusion names A1 on its second line when d or r is given";
  const long long x = std::stoll(b[3]);
  long long a1 = 0, step = 0;
  // With the step given, A1 comes from the closing line and the step from the fact, with x put in
  // when the asked X is the step itself.
  if (stepGiven) {
    a1 = std::stoll(b[2]);
    for (const Fact& f : q.facts)
      if (f.kind == Fact::Kind::Step) step = f.text[0] == "X" ? x : std::stoll(f.text[0]);
  } else {
    ASSERT_TRUE(a[2].matched);
    a1 = std::stoll(a[2]);
    step = std::stoll(b[1]);
  }
  // The conclusion's A1 and step must make every numbered fact true with the stated X.
  EXPECT_TRUE(SeriesHolds(q, a1, step, x)) << "A1 " << a1 << " step " << step << " X " << x;
  // The stated X stands in the marked box, or in no box A-D when E is marked.
  EXPECT_EQ(BoxWith(t, std::to_string(x)), t.correct == "E" ? "" : t.correct);
}

void CheckMeansExplanation(const SeriesQuestion& q, const ProblemTranscript& t) {
  const std::vector<std::string>& e = t.explanation;
  const bool arithmetic = q.series == Series::Arithmetic;
  EXPECT_EQ(e[0], std::string("For a") + (arithmetic ? "n arithmetic" : " geometric") +
                      " series (A1,A2,A3...), the following formula holds true:");
  static const std::regex once(R"(Once you determine that (?:d|r) = (-?\d+), you could .*)");
  std::smatch m;
  const auto found = std::find_if(e.begin(), e.end(), [](const std::string& s) { return s.rfind("Once", 0) == 0; });
  ASSERT_NE(found, e.end());
  ASSERT_TRUE(std::regex_match(*found, m, once)) << *found;
  long long end = q.first;
  const long long step = std::stoll(m[1]);
  // meanCount means lie between the given terms, so meanCount + 1 steps lead from first to last:
  // 2, 6, 18 with one mean and r = 3.
  for (int i = 0; i <= q.meanCount; ++i) end = arithmetic ? end + step : end * step;
  EXPECT_EQ(end, q.last) << "the step of the explanation leads from the first given term to the last";
  ASSERT_GE(e.size(), 2u);
  EXPECT_EQ(e[e.size() - 2], "");
  // The last line is the list of means with a closing period, after an empty line.
  const std::string list = e.back().substr(0, e.back().size() - 1);
  EXPECT_EQ(e.back().back(), '.');
  EXPECT_TRUE(ListFits(q, list)) << list;
  // The list starts with a blank and then the first mean, so that mean is found at index 1, as in
  // " 6".
  EXPECT_EQ(list.find(std::to_string(arithmetic ? q.first + step : q.first * step)), 1u) << list;
  EXPECT_EQ(BoxWith(t, list), t.correct == "E" ? "" : t.correct);
}

void CheckExplanations(int type, uint32_t seed) {
  int facts = 0, means = 0;
  RunTranscript(type, 400, seed, [&](const ProblemTranscript& t) {
    SCOPED_TRACE(TranscriptJson(t));
    const SeriesQuestion q = ReadQuestion(t);
    ASSERT_EQ(q.error, "");
    ASSERT_EQ(t.boxes.size(), 5u);
    // Each explanation fits in at most 30 lines, and over 400 problems more than 60 must be lists
    // of means.
    EXPECT_LE(t.explanation.size(), 30u);
    if (q.means) {
      ++means;
      CheckMeansExplanation(q, t);
    } else {
      ++facts;
      CheckFactExplanation(q, t);
    }
  });
  EXPECT_EQ(facts + means, 400);
  EXPECT_GT(means, 60);
}

}  // namespace

// Seeds 424 and 427 fix the 400 problems checked for types 24 and 27.
TEST(Modzel22Explanation, NumericalExplanationsSolveTheShownProblem) { CheckExplanations(24, 424); }

TEST(Modzel22Explanation, StoryExplanationsSolveTheShownProblem) { CheckExplanations(27, 427); }
