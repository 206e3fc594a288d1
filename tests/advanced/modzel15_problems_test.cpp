// Problem type 14 on seeded problems, each checked by working out what it shows: the
// question and every box are evaluated at several pairs of angles, so a box is right only when it
// is an identity of the question; the explanation's substitution is checked the same way.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <set>
#include <string>

#include "support/quick_transcript.h"
#include "support/transcript.h"
#include "support/trig_expression.h"

using namespace testing_support;

namespace {

constexpr double kSame15 = 1e-9;

// Angle pairs (degrees) at which two expressions must agree to be the same function of A and B.
constexpr std::pair<double, double> kPairs[] = {{17, 41}, {73, -29}, {130, 55}, {-61, 200}, {5, 3}};

// True when both texts are expressions in A and B with the same value at every pair.
bool SameFunction(const std::string& x, const std::string& y) {
  for (const auto& [a, b] : kPairs) {
    const std::optional<double> vx = EvaluateTrigExpression(x, a, b);
    const std::optional<double> vy = EvaluateTrigExpression(y, a, b);
    if (!vx || !vy) {
      ADD_FAILURE() << "not an expression: " << (vx ? y : x);
      return false;
    }
    if (std::fabs(*vx - *vy) > kSame15) return false;
  }
  return true;
}

std::string QuestionOf(const ProblemTranscript& t) {
  if (t.panel.size() != 4 || t.panel[3].rfind("  ", 0) != 0) {
    ADD_FAILURE() << "no question in the panel";
    return "";
  }
  return t.panel[3].substr(2);
}

// The expansion identity of the question's function with x and y in place of its angles.
std::string Identity(bool sine, bool negatedCosine, const std::string& x, const std::string& y) {
  if (sine)
    return "sin(" + x + " + " + y + ") = sin(" + x + ")cos(" + y + ") + cos(" + x + ")sin(" + y + ")";
  const std::string expansion = "cos(" + x + ")cos(" + y + ") - sin(" + x + ")sin(" + y + ")";
  if (!negatedCosine) return "cos(" + x + " + " + y + ") = " + expansion;
  return "-cos(" + x + " + " + y + ") = -[" + expansion + "]";
}

}  // namespace

TEST(Modzel15Problems, ExactlyTheMarkedBoxIsAnIdentityOfTheQuestion) {
  static const std::regex question(R"(-?(sin|cos)(\(-?A[+-]B\)|\[-\(-?A[+-]B\)\]))");
  // A first product with an optional minus, one blank on each side of the operator.
  static const std::regex expansion(
      R"(-?(sin\(-?A\)cos\(-?B\) [+-] cos\(-?A\)sin\(-?B\)|cos\(-?A\)cos\(-?B\) [+-] sin\(-?A\)sin\(-?B\)))");
  const std::vector<ProblemTranscript> all = RunProblemsOnly(14, 2000, 1414);
  ASSERT_EQ(all.size(), 2000u);
  ExpectSoundBoxes(all);
  int none = 0;
  std::set<std::string> questions;
  for (const ProblemTranscript& t : all) {
    SCOPED_TRACE("problem " + std::to_string(t.index));
    ASSERT_EQ(t.panel.size(), 4u);
    EXPECT_EQ(t.panel[0], "PROBLEM TYPE 14");
    EXPECT_EQ(t.panel[1], "Find the answer choice which is equal to:");
    EXPECT_EQ(t.panel[2], "");
    const std::string q = QuestionOf(t);
    ASSERT_TRUE(std::regex_match(q, question)) << q;
    questions.insert(q);

    ASSERT_EQ(t.boxes.size(), 5u);
    std::string right;
    for (int i = 0; i < 4; ++i) {
      EXPECT_TRUE(std::regex_match(t.boxes[i], expansion)) << t.boxes[i];
      if (SameFunction(t.boxes[i], q)) right += char('A' + i);
    }
    if (t.correct == "E") {
      ++none;
      EXPECT_EQ(right, "") << "box E is marked, but these boxes are right";
    } else {
      EXPECT_EQ(right, t.correct);
    }
  }
  EXPECT_EQ(questions.size(), 32u);  // two functions, four shapes, with and without each minus
  EXPECT_GT(none, 240);
  EXPECT_LT(none, 360);
}

TEST(Modzel15Problems, TheExplanationSubstitutesIntoTheFormulaAndNamesTheRightBox) {
  static const std::regex substitution(
      R"(One way to do the problem is to substitute (-?A) for x and (-?B) for y\.)");
  const std::vector<ProblemTranscript> all = RunTranscript(14, 400, 1441);
  ASSERT_EQ(all.size(), 400u);
  for (const ProblemTranscript& t : all) {
    SCOPED_TRACE("problem " + std::to_string(t.index));
    const std::string q = QuestionOf(t);
    const bool sine = q.find("sin") != std::string::npos;
    const bool negatedCosine = q.rfind("-cos", 0) == 0;
    const std::vector<std::string>& e = t.explanation;
    const bool none = t.correct == "E";
    ASSERT_EQ(e.size(), none ? 11u : 13u);

    EXPECT_EQ(e[0], std::string("To solve this problem, you should know at least one ") +
                        (sine ? "sine" : "cosine") + " expansion formula, such as:");
    EXPECT_EQ(e[1], "");
    EXPECT_EQ(e[2], Identity(sine, negatedCosine, "x", "y") + ". ");
    EXPECT_EQ(e[3], " ");
    EXPECT_EQ(e[4], "In this problem, you were asked to expand " + q + ".");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(e[5], m, substitution)) << e[5];
    const std::string X = m[1], Y = m[2];
    // The substitution turns the formula's left side into the question.
    EXPECT_TRUE(SameFunction((negatedCosine ? "-" : "") + std::string(sine ? "sin" : "cos") + "(" +
                                 X + " + " + Y + ")",
                             q));
    const std::string blanks(q.size() + 7, ' ');
    EXPECT_EQ(e[6], blanks);
    EXPECT_EQ(e[7], "So, " + q + " = " + Identity(sine, negatedCosine, X, Y) + ".");
    EXPECT_EQ(e[8], blanks);
    const std::string rules = "If you remember that cos(v) = cos(-v) and sin(-v) = -sin(v), ";
    if (none) {
      EXPECT_EQ(e[9], rules + "you can see that none of the given answers is correct.");
      EXPECT_EQ(e[10], "");
    } else {
      EXPECT_EQ(e[9], rules);
      EXPECT_EQ(e[10], "you can see that " + q + " is equal to:");
      EXPECT_EQ(e[11], " ");
      EXPECT_EQ(e[12], t.boxes[t.correct[0] - 'A'] + ".");
    }
  }
}
