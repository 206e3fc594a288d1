// Problem type 21 on seeded problems, each checked by reading what the screen shows: the question
// rows under the prompt and the one or two rows of every answer box are read as expressions and
// evaluated at random values of P, Q, X and Y above 1. The rows come from the printers' text tap,
// one entry per printed row (the flat transcript joins a box's rows and would lose the levels).
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <set>
#include <string>

#include "modzel18_level_reader.h"
#include "support/row_transcript.h"

using namespace testing_support;
using modzel18_test::LevelExpression;
using modzel18_test::Letters;

namespace {

const std::string kPrompt = "Which answer choice is equivalent to the following expression?";

bool SameValue(double a, double b) {
  if (!std::isfinite(a) || !std::isfinite(b)) return false;
  return std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

std::string Joined(const std::vector<std::string>& rows) {
  std::string s;
  for (const std::string& r : rows) s += (s.empty() ? "" : "\n") + r;
  return s;
}

}  // namespace

TEST(Modzel18Problems, ExactlyTheMarkedBoxEqualsTheQuestion) {
  const std::vector<RowTranscript> all = RunProblemsByRows(21, 2000, 2121);
  ASSERT_EQ(all.size(), 2000u);
  std::mt19937 random(21);
  std::uniform_real_distribution<double> aboveOne(1.1, 3.0);
  std::map<std::string, int> letters;
  std::set<std::string> rightAnswers;
  int threeRowQuestions = 0;
  int failures = 0;
  for (const RowTranscript& t : all) {
    SCOPED_TRACE("problem " + std::to_string(t.index));
    ASSERT_GE(t.panel.size(), 4u);
    EXPECT_EQ(t.panel[0], "PROBLEM TYPE 21");
    EXPECT_EQ(t.panel[1], kPrompt);
    EXPECT_EQ(t.panel[2], "");
    const std::vector<std::string> questionRows(t.panel.begin() + 3, t.panel.end());
    EXPECT_LE(questionRows.size(), 3u);
    for (const std::string& row : questionRows) {
      EXPECT_LE(row.size(), 40u);
      EXPECT_EQ(row.rfind("  ", 0), 0u) << row;
    }
    std::string why;
    const auto question = LevelExpression::Read(questionRows, &why);
    if (!question) {
      ADD_FAILURE() << "question unreadable (" << why << "):\n" << Joined(questionRows);
      if (++failures > 20) return;
      continue;
    }

    ASSERT_EQ(t.boxes.size(), 5u);
    EXPECT_EQ(t.boxes[4], std::vector<std::string>{"None of the above"});
    for (size_t a = 0; a < 5; ++a)
      for (size_t b = a + 1; b < 5; ++b)
        EXPECT_NE(Joined(t.boxes[a]), Joined(t.boxes[b])) << char('A' + a) << char('A' + b);

    std::array<Letters, 4> points;
    for (Letters& p : points) p = {aboveOne(random), aboveOne(random), aboveOne(random), aboveOne(random)};
    std::string equal;
    for (int box = 0; box < 4; ++box) {
      EXPECT_GE(t.boxes[box].size(), 1u);
      EXPECT_LE(t.boxes[box].size(), 2u);
      const auto answer = LevelExpression::Read(t.boxes[box], &why);
      if (!answer) {
        ADD_FAILURE() << "box " << char('A' + box) << " unreadable (" << why << "):\n"
                      << Joined(t.boxes[box]);
        continue;
      }
      bool same = true;
      for (const Letters& p : points) same &= SameValue(question->Value(p), answer->Value(p));
      if (same) equal += char('A' + box);
    }
    const std::string expected = t.correct == "E" ? "" : t.correct;
    if (equal != expected) {
      ADD_FAILURE() << "marked " << t.correct << ", equal to the question: \"" << equal << "\"\n"
                    << Joined(questionRows);
      if (++failures > 20) return;
    }
    ++letters[t.correct];
    if (t.correct != "E") rightAnswers.insert(Joined(t.boxes[t.correct[0] - 'A']));
    if (questionRows.size() == 3) ++threeRowQuestions;
  }
  // The start letters X, Q and Y, and the number 1, all come up as answers.
  for (const char* answer : {"X", "Q", "Y", "1"}) EXPECT_EQ(rightAnswers.count(answer), 1u) << answer;
  EXPECT_GT(threeRowQuestions, 0);
  // Every box is right about one time in five.
  for (const char* c : {"A", "B", "C", "D", "E"}) {
    EXPECT_GT(letters[c], 300) << c;
    EXPECT_LT(letters[c], 500) << c;
  }
}
