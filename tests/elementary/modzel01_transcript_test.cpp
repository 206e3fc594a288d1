// Types 2 and 3 on thousands of seeded problems, each judged by this test's own computation from
// what the problem shows: the triangle's labels, the question and the given ratio.

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/transcript.h"

using namespace testing_support;

namespace {

constexpr int kProblems = 2000;

// A right triangle with nothing special about it: no two functions of its angles agree.
constexpr double kA = 3.7, kB = 5.3;
const double kC = std::hypot(kA, kB);

double Side(char letter) { return letter == 'a' ? kA : letter == 'b' ? kB : kC; }

// The sides (numerator, denominator) of each function of A and B.
const std::map<std::string, std::pair<char, char>>& FunctionSides() {
  static const std::map<std::string, std::pair<char, char>> sides = {
      {"sin A", {'a', 'c'}}, {"cos A", {'b', 'c'}}, {"tan A", {'a', 'b'}},
      {"csc A", {'c', 'a'}}, {"sec A", {'c', 'b'}}, {"cot A", {'b', 'a'}},
      {"sin B", {'b', 'c'}}, {"cos B", {'a', 'c'}}, {"tan B", {'b', 'a'}},
      {"csc B", {'c', 'b'}}, {"sec B", {'c', 'a'}}, {"cot B", {'a', 'b'}},
  };
  return sides;
}

bool IsSideRatio(const std::string& e) {
  return e.size() == 3 && e[1] == '/' && std::string("abc").find(e[0]) != std::string::npos &&
         std::string("abc").find(e[2]) != std::string::npos;
}

// The value of an expression of the kinds the problems show: "sin A", "a/c", "1/cot B",
// "1/(c/a)"; nullopt for anything else.
std::optional<double> Evaluate(const std::string& e) {
  if (e.rfind("1/(", 0) == 0 && e.back() == ')') {
    const auto inner = Evaluate(e.substr(3, e.size() - 4));
    return inner ? std::optional<double>(1 / *inner) : std::nullopt;
  }
  if (e.rfind("1/", 0) == 0) {
    const auto inner = Evaluate(e.substr(2));
    return inner ? std::optional<double>(1 / *inner) : std::nullopt;
  }
  if (IsSideRatio(e)) return Side(e[0]) / Side(e[2]);
  const auto f = FunctionSides().find(e);
  if (f == FunctionSides().end()) return std::nullopt;
  return Side(f->second.first) / Side(f->second.second);
}

bool IsWholeNumberText(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Letters of the boxes A-D that hold a right answer.
using Letters = std::vector<char>;

std::string JoinLetters(const Letters& l) { return std::string(l.begin(), l.end()); }

struct Judged {
  std::string kind;
  Letters right;
  std::string answerText;  // the right answer as a box would show it (triangle questions)
};

// The panel: heading, the figure's labels A, B, C, c-side, a-side, b-side, then the question.
struct Figure {
  std::map<char, std::string> label;  // 'a', 'b', 'c'
};

Figure ReadFigure(const ProblemTranscript& t) {
  Figure f;
  EXPECT_GE(t.panel.size(), 8u);
  if (t.panel.size() < 8) return f;
  EXPECT_EQ(t.panel[1], "A");
  EXPECT_EQ(t.panel[2], "B");
  EXPECT_EQ(t.panel[3], "C");
  f.label['c'] = t.panel[4];
  f.label['a'] = t.panel[5];
  f.label['b'] = t.panel[6];
  return f;
}

Letters BoxesEqualTo(const ProblemTranscript& t, const std::string& text) {
  Letters l;
  for (int i = 0; i < 4; ++i)
    if (t.boxes[i] == text) l.push_back(static_cast<char>('A' + i));
  return l;
}

Judged JudgeIdentity(const ProblemTranscript& t) {
  Judged j{"identity", {}, ""};
  std::smatch m;
  const std::string q = t.panel.back();
  static const std::regex kQuestion("Which is the equivalent of (.+)\\?");
  EXPECT_TRUE(std::regex_match(q, m, kQuestion)) << q;
  if (m.empty()) return j;
  const std::string asked = m[1];
  const auto value = Evaluate(asked);
  EXPECT_TRUE(value) << asked;
  for (int i = 0; i < 4; ++i) {
    const auto v = Evaluate(t.boxes[i]);
    EXPECT_TRUE(v) << "box " << i << ": " << t.boxes[i];
    if (v && value && std::abs(*v - *value) < 1e-9) j.right.push_back(static_cast<char>('A' + i));
    // Neither the question's own text nor, for a side ratio, another side ratio.
    EXPECT_NE(t.boxes[i], asked);
    if (IsSideRatio(asked)) {
      EXPECT_FALSE(IsSideRatio(t.boxes[i])) << t.boxes[i];
    }
  }
  // The explanation names an equal expression.
  const std::string& last = t.explanation.back();
  static const std::regex kClosing(".*by inspection: (.+) is equal to (.+)\\.");
  std::smatch e;
  EXPECT_TRUE(std::regex_match(last, e, kClosing)) << last;
  if (!e.empty() && value) {
    EXPECT_EQ(e[1].str(), asked);
    const auto equal = Evaluate(e[2]);
    EXPECT_TRUE(equal && std::abs(*equal - *value) < 1e-9) << last;
  }
  return j;
}

// The shape of the triangle from one ratio of two sides, then scaled to the given side.
std::map<char, double> SolveFromRatio(char num, char den, double ratio, char known, double length) {
  std::map<char, double> s;
  if (num == 'c' || den == 'c') {
    const char leg = num == 'c' ? den : num;
    const double legOverHyp = num == 'c' ? 1 / ratio : ratio;
    s['c'] = 1;
    s[leg] = legOverHyp;
    s[leg == 'a' ? 'b' : 'a'] = std::sqrt(std::max(0.0, 1 - legOverHyp * legOverHyp));
  } else {
    s[num] = ratio;
    s[den] = 1;
    s['c'] = std::hypot(ratio, 1.0);
  }
  const double scale = length / s[known];
  for (auto& [side, v] : s) v *= scale;
  return s;
}

Judged JudgeTriangle(const ProblemTranscript& t) {
  Judged j;
  const Figure f = ReadFigure(t);
  std::map<char, double> given;
  std::vector<char> letters;
  for (const auto& [side, label] : f.label) {
    if (IsWholeNumberText(label))
      given[side] = std::stod(label);
    else {
      EXPECT_EQ(label, std::string(1, side));
      letters.push_back(side);
    }
  }
  static const std::regex kQuestion(
      "In the right triangle shown, what is the length of side ([abc])\\?");
  std::smatch m;
  EXPECT_TRUE(std::regex_match(t.panel[7], m, kQuestion)) << t.panel[7];
  if (m.empty()) return j;
  const char asked = m[1].str()[0];

  double answer = 0;
  if (t.panel.size() == 8) {
    j.kind = "pythagorean";
    EXPECT_EQ(letters, std::vector<char>{asked});
    answer = asked == 'c' ? std::hypot(given['a'], given['b'])
                          : std::sqrt(given['c'] * given['c'] -
                                      given[asked == 'a' ? 'b' : 'a'] * given[asked == 'a' ? 'b' : 'a']);
  } else {
    j.kind = "ratio";
    EXPECT_EQ(t.panel.size(), 12u);
    EXPECT_EQ(t.panel[9], "Use the following information:");
    EXPECT_EQ(given.size(), 1u);
    static const std::regex kGiven("((?:sin|cos|tan|csc|sec|cot) [AB]) = (\\d+(?:\\.\\d{1,5})?)");
    std::smatch g;
    EXPECT_TRUE(std::regex_match(t.panel[11], g, kGiven)) << t.panel[11];
    if (g.empty() || given.size() != 1) return j;
    const auto [num, den] = FunctionSides().at(g[1]);
    const auto sides =
        SolveFromRatio(num, den, std::stod(g[2]), given.begin()->first, given.begin()->second);
    answer = sides.at(asked);
    EXPECT_NE(given.begin()->first, asked);
  }
  // The information must pin the side down to a whole number.
  EXPECT_NEAR(answer, std::round(answer), 0.05) << t.panel[7];
  j.answerText = std::to_string(static_cast<long long>(std::round(answer)));
  j.right = BoxesEqualTo(t, j.answerText);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(IsWholeNumberText(t.boxes[i])) << t.boxes[i];

  // The explanation's last line gives the same length.
  const std::string& last = t.explanation.back();
  const std::string ending = std::string(1, asked) + " = " + (j.kind == "ratio" ? "" : "\u221A");
  EXPECT_NE(last.find(ending), std::string::npos) << last;
  EXPECT_TRUE(last.size() > j.answerText.size() + 1 &&
              last.substr(last.size() - j.answerText.size() - 1) == j.answerText + ".")
      << last << " / " << j.answerText;
  return j;
}

// Exactly one of the boxes A-D right and marked, or none right and E marked.
void ExpectOneRightBox(const ProblemTranscript& t, const Judged& j) {
  ASSERT_EQ(t.boxes.size(), 5u);
  EXPECT_EQ(t.boxes[4], "None of the above");
  if (t.correct == "E") {
    EXPECT_TRUE(j.right.empty()) << "E marked, but right: " << JoinLetters(j.right);
  } else {
    EXPECT_EQ(JoinLetters(j.right), t.correct);
  }
  std::set<std::string> distinct(t.boxes.begin(), t.boxes.end());
  EXPECT_EQ(distinct.size(), t.boxes.size());
}

class Modzel01Transcript : public ::testing::Test {
 protected:
  void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  // Kind of every problem and how often E was right.
  std::map<std::string, int> kinds, noneRight;

  void Check(int type, uint32_t seed) {
    int checked = 0;
    RunTranscript(type, kProblems, seed, [&](const ProblemTranscript& t) {
      SCOPED_TRACE("type " + std::to_string(type) + " problem " + std::to_string(t.index));
      ++checked;
      ASSERT_GE(t.panel.size(), 8u);
      EXPECT_EQ(t.panel[0], "PROBLEM TYPE " + std::to_string(type));
      ASSERT_FALSE(t.explanation.empty());
      // The explanation's figure is lettered whatever the problem's showed.
      EXPECT_EQ(std::vector<std::string>(t.explanation.begin(), t.explanation.begin() + 6),
                (std::vector<std::string>{"A", "B", "C", "c", "a", "b"}));
      const bool identity = t.panel[7].rfind("The right triangle shown", 0) == 0;
      const Judged j = identity ? JudgeIdentity(t) : JudgeTriangle(t);
      ++kinds[j.kind];
      if (t.correct == "E") ++noneRight[j.kind];
      ExpectOneRightBox(t, j);
    });
    EXPECT_EQ(checked, kProblems);
  }
};

}  // namespace

TEST_F(Modzel01Transcript, RightTriangleProblemsHaveOneRightBox) {
  Check(2, 20240302);
  EXPECT_EQ(kinds.count("identity"), 0u);
  for (const char* kind : {"pythagorean", "ratio"}) {
    SCOPED_TRACE(kind);
    EXPECT_GT(kinds[kind], kProblems * 4 / 10);          // about half each
    EXPECT_GT(noneRight[kind], kinds[kind] * 15 / 100);  // about one in five
    EXPECT_LT(noneRight[kind], kinds[kind] * 25 / 100);
  }
}

TEST_F(Modzel01Transcript, IdentityProblemsHaveOneRightBox) {
  Check(3, 77);
  EXPECT_EQ(kinds["identity"], kProblems);
  EXPECT_GT(noneRight["identity"], kProblems * 15 / 100);
  EXPECT_LT(noneRight["identity"], kProblems * 25 / 100);
}
