// Type 22 checked by its own counting: on 2,000 seeded problems the question is read from the
// screen, its count worked out here (nPr, nCr, the counting principle, arrangements of letters
// with repeats), and exactly the marked box must show it; the explanation must state the same
// numbers and answer.

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/transcript.h"

using namespace testing_support;

namespace {

// Problem type handed to RunTranscript below; every panel heading must read "PROBLEM TYPE 22".
constexpr int kType17 = 22;
// A box must be a positive whole number without a leading zero, so "0", "07" or "-3" fail.
const std::regex kWhole("[1-9][0-9]*");

// Recursive; 0! and 1! both give 1, and the largest used here, 9! = 362880, fits easily.
long long Factorial(int m) { return m <= 1 ? 1 : m * Factorial(m - 1); }

struct Question17 {
  // 0 means the two lines matched none of the forms and the test stops on it.
  int variant = 0;  // 1 nPr, 2 counting principle, 3 letters, 4 nCr
  int n = 0, r = 0;
  std::string noun;  // variants 1 and 4: the plural without its "s"
  std::vector<std::pair<int, std::string>> groups;  // count, noun
  std::string letters;
  long long answer = 0;
};

// Reads the two question lines; variant 0 when they are not one of the four forms.
Question17 ReadQuestion17(const std::string& line1, const std::string& line2) {
  static const std::regex group(
      "^You have a group of ([3-9]) ([a-z]+)s numbered from 1 to ([3-9])\\.$");
  static const std::regex ordered(
      "^In how many ways can you line up any ([0-9]) of the ([a-z]+)s\\?$");
  static const std::regex chosen(
      "^How many different groups of ([0-9]) ([a-z]+)s can be chosen\\?$");
  // Counting-principle list, split below at ", "; the last item may start with "and ".
  static const std::regex pick("^You have (.*)\\.$");
  static const std::regex item("^(?:and )?([1-9]) ([a-z]+)\\(s\\)$");
  static const std::regex letters(
      "^How many unique permutations are there of the following ([5-7]) letters\\?$");
  // The letters are indented by exactly ten blanks.
  static const std::regex sequence("^ {10}([A-Z]+)$");
  Question17 q;
  std::smatch m1, m2;
  if (std::regex_match(line1, m1, group)) {
    q.n = std::stoi(m1[1]);
    q.noun = m1[2];
    EXPECT_EQ(m1[3], m1[1]) << line1;
    if (std::regex_match(line2, m2, ordered)) q.variant = 1;
    else if (std::regex_match(line2, m2, chosen)) q.variant = 4;
    else return q;
    q.r = std::stoi(m2[1]);
    EXPECT_EQ(m2[2], q.noun) << line2;
    EXPECT_GE(q.r, 2);
    EXPECT_LT(q.r, q.n);
    // n!/(n-r)!; for n 5 and r 2 that is 120/6 = 20 ways to line up, and nCr divides again by 2!
    // to give 10.
    const long long p = Factorial(q.n) / Factorial(q.n - q.r);
    q.answer = q.variant == 1 ? p : p / Factorial(q.r);
  } else if (std::regex_match(line1, m1, letters) && std::regex_match(line2, m2, sequence)) {
    q.variant = 3;
    q.letters = m2[1];
    EXPECT_EQ(static_cast<int>(q.letters.size()), std::stoi(m1[1])) << line2;
    std::map<char, int> counts;
    for (const char c : q.letters) ++counts[c];
    // counts is never empty because the pattern needs a letter; smallest and largest letter at
    // most 3 apart means all come from four neighbouring letters.
    EXPECT_LE(counts.rbegin()->first - counts.begin()->first, 3) << "not four neighbouring letters";
    // Repeats divide out: "AABBC" gives 5!/(2!2!1!) = 120/4 = 30.
    q.answer = Factorial(static_cast<int>(q.letters.size()));
    for (const auto& [c, k] : counts) q.answer /= Factorial(k);
  } else if (std::regex_match(line1, m1, pick) &&
             line2 == "How many ways are there to pick one of each?") {
    q.variant = 2;
    q.answer = 1;
    const std::string list = m1[1];
    size_t start = 0;
    // One pass per comma-separated item; "3 shirt(s), 2 hat(s), and 4 belt(s)" multiplies to 24,
    // and the break after the last item ends the loop.
    while (start <= list.size()) {
      const size_t comma = list.find(", ", start);
      const std::string part = list.substr(start, comma == std::string::npos ? std::string::npos
                                                                              : comma - start);
      std::smatch mi;
      if (!std::regex_match(part, mi, item)) {
        ADD_FAILURE() << "unreadable group \"" << part << "\" in " << line1;
        // An unreadable item returns variant 0, so the caller's ASSERT_NE stops that problem.
        return Question17();
      }
      q.groups.push_back({std::stoi(mi[1]), mi[2]});
      q.answer *= std::stoi(mi[1]);
      if (comma == std::string::npos) break;
      start = comma + 2;
    }
    EXPECT_GE(q.groups.size(), 2u);
    EXPECT_LE(q.groups.size(), 4u);
    std::set<int> distinctCounts;
    std::set<std::string> distinctNouns;
    for (const auto& [count, noun] : q.groups) {
      distinctCounts.insert(count);
      distinctNouns.insert(noun);
    }
    // Each group has its own count and its own noun, so no two items repeat either.
    EXPECT_EQ(distinctCounts.size(), q.groups.size()) << line1;
    EXPECT_EQ(distinctNouns.size(), q.groups.size()) << line1;
  }
  return q;
}

// True when any line holds text as a substring; an empty list gives false.
bool Contains(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& l : lines)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

// The explanation names the problem's numbers and ends on the true answer.
void CheckExplanation(const ProblemTranscript& t, const Question17& q) {
  const std::string answer = std::to_string(q.answer);
  const std::vector<std::string>& e = t.explanation;
  switch (q.variant) {
    case 1:
    case 4: {
      const std::string symbol = q.variant == 1 ? "P" : "C";
      EXPECT_TRUE(Contains(e, " " + q.noun + "s ")) << e[0];
      EXPECT_TRUE(Contains(e, symbol + "(n,r) = "));
      const std::string here = "Here, " + symbol + "(" + std::to_string(q.n) + "," +
                               std::to_string(q.r) + ") = ";
      EXPECT_TRUE(Contains(e, here)) << here;
      EXPECT_TRUE(Contains(e, " = " + answer + ".")) << answer;
      EXPECT_TRUE(Contains(e, " " + std::to_string(q.n) + "!"));
      // "(5-2)!" for nPr; nCr appends "2!" to make "(5-2)!2!".
      std::string denominator = "(" + std::to_string(q.n) + "-" + std::to_string(q.r) + ")!";
      if (q.variant == 4) denominator += std::to_string(q.r) + "!";
      EXPECT_TRUE(Contains(e, " " + denominator));
      break;
    }
    case 2: {
      std::string product;
      for (const auto& [count, noun] : q.groups) {
        EXPECT_TRUE(Contains(e, std::to_string(count) + " way(s) to pick a " + noun));
        // Counts joined by a middle dot, as in "3·2·4", matching the final sentence.
        product += (product.empty() ? "" : "\u00B7") + std::to_string(count);
      }
      ASSERT_FALSE(e.empty());
      EXPECT_EQ(e.back(), "So the answer is " + product + " = " + answer + ".");
      break;
    }
    case 3: {
      EXPECT_TRUE(Contains(e, "sequence of letters:  " + q.letters + "."));
      std::map<char, int> counts;
      for (const char c : q.letters) ++counts[c];
      std::string denominator;
      for (const auto& [c, k] : counts) {
        EXPECT_TRUE(Contains(e, std::to_string(k) + " " + std::string(1, c) + "('s)"));
        denominator += std::to_string(k) + "!";
      }
      ASSERT_GE(e.size(), 3u);
      // The last three lines form a printed fraction: "5!" after its indent, then a line ending "=
      // 30" (taken from one character before the last blank), then eleven blanks, the denominator
      // "2!2!1!" and a trailing blank.
      EXPECT_EQ(e[e.size() - 3].substr(e[e.size() - 3].find_first_not_of(' ')),
                std::to_string(q.letters.size()) + "!");
      EXPECT_EQ(e[e.size() - 2].substr(e[e.size() - 2].rfind(' ') - 1), "= " + answer);
      EXPECT_EQ(e.back(), std::string(11, ' ') + denominator + " ");
      break;
    }
    default: break;
  }
}

}  // namespace

TEST(Modzel17Answers, ExactlyTheMarkedBoxHoldsTheCountAndTheExplanationStatesIt) {
  std::map<int, int> variants;
  int none = 0, problems = 0, otherCountShown = 0;
  std::vector<ProblemTranscript> all;
  // Runs once per problem; an ASSERT inside returns only from this lambda, so later problems still
  // run.
  RunTranscript(kType17, 2000, 222222, [&](const ProblemTranscript& t) {
    all.push_back(t);
    SCOPED_TRACE("problem " + std::to_string(t.index));
    ++problems;
    ASSERT_EQ(t.panel.size(), 5u);
    EXPECT_EQ(t.panel[0], "PROBLEM TYPE 22");
    EXPECT_EQ(t.panel[2], "");
    EXPECT_EQ(t.panel[4], "");
    const Question17 q = ReadQuestion17(t.panel[1], t.panel[3]);
    ASSERT_NE(q.variant, 0) << t.panel[1] << " / " << t.panel[3];
    ++variants[q.variant];

    ASSERT_EQ(t.boxes.size(), 5u);
    EXPECT_EQ(t.boxes[4], "None of the above");
    const std::string answer = std::to_string(q.answer);
    std::string right;
    for (int i = 0; i < 4; ++i) {
      EXPECT_TRUE(std::regex_match(t.boxes[i], kWhole)) << t.boxes[i];
      // Collects every box equal to the count, so a count shown twice gives "AB" and cannot match
      // one marked letter.
      if (t.boxes[i] == answer) right += static_cast<char>('A' + i);
    }
    if (t.correct == "E") {
      ++none;
      EXPECT_EQ(right, "") << answer << " stands in box " << right << " but E is marked";
    } else {
      EXPECT_EQ(right, t.correct) << "the count is " << answer;
    }
    if (q.variant == 1 || q.variant == 4) {
      // The other count stands in a box unless it met another candidate and was moved.
      const long long other =
          q.variant == 1 ? q.answer / Factorial(q.r) : q.answer * Factorial(q.r);
      for (int i = 0; i < 4; ++i)
        if (t.boxes[i] == std::to_string(other)) ++otherCountShown;
    }
    CheckExplanation(t, q);
  });
  ASSERT_EQ(problems, 2000);
  // Checked once over all transcripts, which is why each is copied into all.
  ExpectSoundBoxes(all);
  // Each of the four variants lands near a quarter of 2,000.
  for (int v = 1; v <= 4; ++v) {
    EXPECT_GT(variants[v], 400) << "variant " << v;
    EXPECT_LT(variants[v], 600) << "variant " << v;
  }
  // nPr beside nCr (and the other way round) in nearly every such problem.
  EXPECT_GT(otherCountShown, (variants[1] + variants[4]) * 9 / 10);
  // "None of the above" marked on roughly 12% to 18% of problems.
  EXPECT_GT(none, 240);
  EXPECT_LT(none, 360);
  // Deletes the objects queued with deleteLater during the run, since no event loop runs here to
  // do it.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
