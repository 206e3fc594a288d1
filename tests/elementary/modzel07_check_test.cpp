// Two thousand seeded problems of each graph type (four runs of 500), checked by reading back
// what the problem shows: the red dots of the graph and its labelled ticks from picGraph's draw
// log, the four equations from the boxes. Exactly the marked box must draw every dot; the labels
// must sit on their ticks; every fifth problem's explanation must state what the marked equation
// gives.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>

#include "elementary/modzel07_readback.h"
#include "elementary/modzel07_runner.h"

using namespace modzel07_testing;

namespace {

constexpr int kProblemsPerRun = 500;
constexpr int kExplainEvery = 5;

std::string Trimmed(const std::string& s) {
  const size_t from = s.find_first_not_of(' ');
  return from == std::string::npos ? "" : s.substr(from, s.find_last_not_of(' ') - from + 1);
}

// The explanation's lines that are not empty.
std::vector<std::string> Sentences(const GraphProblem& t) {
  std::vector<std::string> lines;
  for (const std::string& s : t.explanation)
    if (!Trimmed(s).empty()) lines.push_back(s);
  return lines;
}

const std::string* LineStarting(const std::vector<std::string>& lines, const std::string& start) {
  for (const std::string& s : lines)
    if (s.rfind(start, 0) == 0) return &s;
  return nullptr;
}

// The number after `lead` in a line: "Y(0) is -8, and ..." gives -8.
std::optional<double> NumberAfter(const std::string& line, const std::string& lead) {
  const size_t at = line.find(lead);
  if (at == std::string::npos) return std::nullopt;
  const std::string rest = line.substr(at + lead.size());
  if (Trimmed(rest).rfind("undefined", 0) == 0) return std::nullopt;
  return vb::Val(rest);
}

struct Tally {
  std::map<std::string, int> functions;
  int withShift = 0, negative = 0, undefinedAtZero = 0, explained = 0, fourFunctions = 0;
};

void CheckExplanation(const GraphProblem& t, const Equation& right, Tally& tally);

void CheckProblem(const GraphProblem& t, Tally& tally) {
  SCOPED_TRACE("type " + std::to_string(t.type) + " problem " + std::to_string(t.index));
  ASSERT_EQ(t.boxes.size(), 4u);
  ASSERT_EQ(t.panel.size(), 6u);
  EXPECT_EQ(t.panel[1], "Which equation below best represents the following graph?");

  // The graph and its labels.
  const GraphShown& shown = t.graph;
  ASSERT_GT(shown.dots.size(), 100u);
  const std::optional<double> xLabel = XLabelValue(t.panel[2]);
  ASSERT_TRUE(xLabel) << t.panel[2];
  EXPECT_EQ(t.panel[3], "-" + t.panel[2]);
  ASSERT_EQ(shown.xTicks.size(), 2u);
  EXPECT_NEAR(shown.xTicks[0], *xLabel, 1E-5 * *xLabel) << t.panel[2];
  EXPECT_NEAR(shown.xTicks[1], -*xLabel, 1E-5 * *xLabel);
  ASSERT_EQ(t.panel[4][0], '+');
  const double yLabel = std::stod(t.panel[4].substr(1));
  EXPECT_EQ(t.panel[5], "-" + t.panel[4].substr(1));
  ASSERT_EQ(shown.yTicks.size(), 2u);
  EXPECT_NEAR(shown.yTicks[0], yLabel, 1E-6 * yLabel);

  // The boxes: well formed, distinct, and only the marked one draws the dots.
  std::vector<Equation> eq;
  for (const std::string& box : t.boxes) {
    const std::optional<Equation> e = ParseEquation(box);
    ASSERT_TRUE(e) << box;
    eq.push_back(*e);
    if (t.type == 8) {
      EXPECT_FALSE(e->hasB || e->hasShift) << box;
    } else {
      EXPECT_TRUE(e->hasB) << box;
    }
  }
  ASSERT_EQ(t.correct.size(), 1u);
  const int marked = t.correct[0] - 'A';
  ASSERT_TRUE(marked >= 0 && marked < 4);
  for (int i = 0; i < 4; ++i) {
    for (int j = i + 1; j < 4; ++j) EXPECT_NE(t.boxes[i], t.boxes[j]);
    EXPECT_EQ(DrawsDots(eq[i], shown.dots), i == marked)
        << "box " << char('A' + i) << " " << t.boxes[i] << ", marked " << t.correct;
  }

  // The right equation's own numbers: an even amplitude 4..20 for cos and sin, 2..10 for sec and
  // csc, none for tan and cot (or none at all: Y = fX); a shift p pi/q with q the smallest number
  // from 2 up that does not divide p.
  const Equation& right = eq[marked];
  if (!right.amplitudeText.empty()) {
    const int a = std::stoi(right.amplitudeText);
    if (right.function == "cos" || right.function == "sin") {
      EXPECT_TRUE(a % 2 == 0 && a >= 4 && a <= 20) << t.boxes[marked];
    } else {
      EXPECT_TRUE(a >= 2 && a <= 10 && right.function != "tan" && right.function != "cot")
          << t.boxes[marked];
    }
  }
  if (right.hasShift) {
    int q = 2;
    while (right.p % q == 0) ++q;
    EXPECT_TRUE(right.p >= 2 && right.p <= 10 && right.q == q) << t.boxes[marked];
  }
  // Y = fX offers four functions; otherwise two equations of the right function and two of its
  // partner (cos-sin, sec-csc, tan-cot).
  static const std::map<std::string, std::string> partner = {
      {"cos", "sin"}, {"sin", "cos"}, {"sec", "csc"}, {"csc", "sec"}, {"tan", "cot"}, {"cot", "tan"}};
  std::map<std::string, int> functions;
  for (const Equation& e : eq) ++functions[e.function];
  if (functions.size() == 4) {
    for (const std::string& box : t.boxes) EXPECT_EQ(box.size(), 8u) << box;  // "Y = cosX"
  } else {
    EXPECT_EQ(functions[right.function], 2) << t.boxes[0] << " | " << t.boxes[1];
    EXPECT_EQ(functions[partner.at(right.function)], 2) << t.boxes[2] << " | " << t.boxes[3];
  }
  ++tally.functions[right.function];
  tally.fourFunctions += functions.size() == 4;
  tally.withShift += right.hasShift;
  tally.negative += right.a < 0;
  if (!t.explanation.empty()) CheckExplanation(t, right, tally);
}

// The explanation states what the marked equation gives.
void CheckExplanation(const GraphProblem& t, const Equation& right, Tally& tally) {
  const std::vector<std::string> lines = Sentences(t);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(),
            "The only answer satisfying these conditions is " + t.boxes[t.correct[0] - 'A'] + ".");
  const std::string* atZero = LineStarting(lines, "Y(0) is");
  ASSERT_TRUE(atZero);
  const std::optional<double> quoted = NumberAfter(*atZero, "Y(0) is");
  const std::optional<double> value = ValueAt(right, 0);
  const bool undefined = !value || std::abs(*value) > 1E6;
  EXPECT_EQ(!quoted, undefined) << *atZero;
  if (quoted && value) {
    EXPECT_NEAR(*quoted, *value, 1E-5 + 1E-6 * std::abs(*value)) << *atZero;
  }
  // One period to either side, at the x ticks: "... that Y(-2π/3) is 8," and "... Y(+2π/3) is 8."
  const std::string* before = LineStarting(lines, "For example, from the graph we can estimate that Y(");
  ASSERT_TRUE(before);
  for (const std::string* line : {before, atZero}) {
    const size_t open = line->rfind("Y("), close = line->find(')', open);
    const std::string point = line->substr(open + 2, close - open - 2);
    const std::string bare = point[0] == '+' ? point.substr(1) : point;
    const std::optional<double> x = XLabelValue(bare), tick = XLabelValue(t.panel[2]);
    ASSERT_TRUE(x && tick) << *line;
    EXPECT_NEAR(*x, (line == before ? -1 : 1) * *tick, 1E-9) << *line;
    const std::optional<double> atPoint = ValueAt(right, *x);
    const std::optional<double> said = NumberAfter(*line, point + ") is");
    EXPECT_EQ(!said, !atPoint || std::abs(*atPoint) > 1E6) << *line;
    if (said && atPoint) {
      EXPECT_NEAR(*said, *atPoint, 1E-4 + 1E-6 * std::abs(*atPoint)) << *line;
    }
  }
  const std::string* extremes = LineStarting(lines, "From the extreme points");
  EXPECT_EQ(extremes != nullptr, !right.amplitudeText.empty());
  if (extremes) {
    EXPECT_EQ(*NumberAfter(*extremes, "A = "), std::abs(right.a)) << *extremes;
  }
  const bool reflected = LineStarting(lines, "Also, the graph looks like") != nullptr;
  EXPECT_EQ(reflected, right.a < 0);
  if (const std::string* d = LineStarting(lines, "Finally, you can see that the displacement")) {
    ASSERT_TRUE(right.hasShift);
    EXPECT_NEAR(*NumberAfter(*d, " = "), -right.c / right.b, 1E-5) << *d;
  } else {
    EXPECT_FALSE(right.hasShift);
  }
  if (const std::string* p = LineStarting(lines, "So the fundamental period is")) {
    const bool halfPeriod = right.function == "tan" || right.function == "cot";
    const double period = (halfPeriod ? 1 : 2) * std::numbers::pi / right.b;
    const size_t open = p->find("(1/");
    const double factor = open != std::string::npos
                              ? 1 / vb::Val(p->substr(open + 3))
                              : vb::Val(p->substr(std::string("So the fundamental period is").size()));
    EXPECT_NEAR(factor * std::numbers::pi, period, 1E-4 * period) << *p;
  }
  tally.undefinedAtZero += undefined;
  ++tally.explained;
}

struct CheckedRun {
  int type;
  uint32_t seed;
};

class Modzel07Check : public ::testing::TestWithParam<CheckedRun> {};

}  // namespace

TEST_P(Modzel07Check, EveryProblemMarksTheOneEquationThatDrawsItsGraph) {
  const CheckedRun run = GetParam();
  Tally tally;
  int count = 0;
  RunGraphProblems(run.type, kProblemsPerRun, run.seed, kExplainEvery, [&](const GraphProblem& t) {
    CheckProblem(t, tally);
    ++count;
    return true;
  });
  EXPECT_EQ(count, kProblemsPerRun);
  EXPECT_EQ(tally.explained, kProblemsPerRun / kExplainEvery);
  EXPECT_EQ(tally.functions.size(), 6u);  // tangent and cotangent too, in both types
  EXPECT_GT(tally.negative, 0);
  EXPECT_GT(tally.undefinedAtZero, 0);
  if (run.type == 8) {
    EXPECT_EQ(tally.withShift, 0);
    EXPECT_GT(tally.fourFunctions, kProblemsPerRun / 3);  // Y = fX
  } else {
    EXPECT_EQ(tally.fourFunctions, 0);
    EXPECT_GT(tally.withShift, kProblemsPerRun / 3);
    EXPECT_LT(tally.withShift, 2 * kProblemsPerRun / 3);
  }
}

INSTANTIATE_TEST_SUITE_P(TwoThousandOfEachType, Modzel07Check,
                         ::testing::Values(CheckedRun{8, 8080}, CheckedRun{8, 424242}, CheckedRun{8, 31337},
                                           CheckedRun{8, 9001}, CheckedRun{10, 1010}, CheckedRun{10, 777777},
                                           CheckedRun{10, 271828}, CheckedRun{10, 161803}),
                         [](const ::testing::TestParamInfo<CheckedRun>& info) {
                           return "type" + std::to_string(info.param.type) + "_seed" +
                                  std::to_string(info.param.seed);
                         });
