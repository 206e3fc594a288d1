// Type 16 checked by its own arithmetic: the answer of every problem is worked out from the
// vectors the panel shows, and exactly the marked box (or none, when "None of the above" is
// marked) must state it; the explanation must work out the same answer.

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/quick_transcript.h"
#include "support/transcript.h"
#include "vectors/modzel06_problem_reader.h"

using namespace testing_support;
using namespace modzel06_test;

namespace {

constexpr int kTranscriptType06 = 16;

// Counts over the whole run, so the test can require that every question kind and both repaired
// cases occur.
struct Tally {
  int scaled = 0, cross = 0, dot = 0, quadrant = 0, unknown = 0, none = 0;
  int noneWithDistractorOnAnswer = 0;  // before separation a wrong choice equalled the answer
  int nonPositiveWithEqualValues = 0;  // a product of 0 or below whose choices had to be moved
};

bool SameVector(ShownVector a, ShownVector b) { return a.x == b.x && a.y == b.y; }

// The wrong pairs the module starts from, before it separates equal texts (slots 2..5).
std::vector<ShownVector> RawPairDistractors(const Type16Question& q) {
  double x1 = q.u.x, y1 = q.u.y, x2 = q.v.x, y2 = q.v.y;
  if (q.asked == Asked::ScaledPair) x1 *= q.scale, y1 *= q.scale, x2 *= q.scale, y2 *= q.scale;
  if (q.difference) x2 = -x2, y2 = -y2;
  return {{x1 + y1, x2 + y2}, {x1 - x2 + y1, y1 - y2 + x1}, {(x1 + x2) / 2, (y1 + y2) / 2}};
}

// raw[0] is the formula of the true answer (the absolute cross product, or the plain dot product);
// the other three are the wrong formulas. For CrossNorm every value is absolute, so raw[0] <= 0
// only when it is 0.
std::vector<double> RawProducts(const Type16Question& q) {
  const double x1 = q.u.x, y1 = q.u.y, x2 = q.v.x, y2 = q.v.y;
  if (q.asked == Asked::CrossNorm)
    return {std::abs(x1 * y2 - y1 * x2), std::abs(x1 * x2 + y1 * y2),
            std::abs((x1 + y1) * (x2 + y2)), std::abs(x1 * y2 + y1 * x2)};
  return {x1 * x2 + y1 * y2, x1 * y2 - y1 * x2, x1 * y1 + x2 * y2, x1 * y1 - x2 * y2};
}

void Count(const Type16Question& q, const ProblemTranscript& t, Tally& tally) {
  const bool none = t.correct == "E";
  tally.none += none;
  switch (q.asked) {
    case Asked::ScaledPair: ++tally.scaled; break;
    case Asked::CrossNorm: ++tally.cross; break;
    case Asked::Dot: ++tally.dot; break;
    case Asked::Quadrant: ++tally.quadrant; break;
    case Asked::UnknownVector: ++tally.unknown; break;
  }
  // A raw wrong pair equal to the answer is counted only when E is marked, since equal texts must
  // then have been moved apart.
  if (q.asked == Asked::ScaledPair || q.asked == Asked::UnknownVector) {
    if (none)
      for (const ShownVector& d : RawPairDistractors(q))
        if (SameVector(d, PairAnswer(q))) ++tally.noneWithDistractorOnAnswer;
  } else if (q.asked == Asked::CrossNorm || q.asked == Asked::Dot) {
    const std::vector<double> raw = RawProducts(q);
    const std::set<double> distinct(raw.begin(), raw.end());
    if (raw[0] <= 0 && distinct.size() < raw.size()) ++tally.nonPositiveWithEqualValues;
  }
}

void CheckBoxes(const Type16Question& q, const ProblemTranscript& t) {
  const bool quadrant = q.asked == Asked::Quadrant;
  ASSERT_EQ(t.boxes.size(), quadrant ? 4u : 5u);
  std::string right;
  // Only boxes A to D are checked against the answer; box E is "None of the above".
  for (int i = 0; i < 4; ++i)
    if (BoxStatesAnswer(q, t.boxes[i])) right += static_cast<char>('A' + i);
  if (t.correct == "E") {
    EXPECT_FALSE(quadrant);
    EXPECT_EQ(right, "") << "box " << right << " states the answer but E is marked";
  } else {
    EXPECT_EQ(right, t.correct);
  }
  if (quadrant) {
    EXPECT_EQ(t.boxes, (std::vector<std::string>{"I", "II", "III", "IV"}));
    EXPECT_EQ(q.hasFigure, true);
  }
}

}  // namespace

TEST(Modzel06Transcript, ExactlyTheMarkedBoxStatesTheAnswerWorkedOutFromTheShownVectors) {
  // 2000 problems of type 16 from seed 160616, without the explanations.
  const std::vector<ProblemTranscript> all = RunProblemsOnly(kTranscriptType06, 2000, 160616);
  ASSERT_EQ(all.size(), 2000u);
  ExpectSoundBoxes(all);
  Tally tally;
  for (const ProblemTranscript& t : all) {
    SCOPED_TRACE("problem " + std::to_string(t.index));
    ASSERT_FALSE(t.panel.empty());
    EXPECT_EQ(t.panel[0], "PROBLEM TYPE 16");
    const std::optional<Type16Question> q = ReadType16Question(t.panel);
    ASSERT_TRUE(q.has_value()) << "no question read";
    // Every question except the unknown-vector one comes with a figure.
    EXPECT_EQ(q->hasFigure, q->asked != Asked::UnknownVector);
    CheckBoxes(*q, t);
    Count(*q, t, tally);
  }
  // Every question turns up in its share, and the repaired cases occur.
  EXPECT_GT(tally.scaled, 550);
  EXPECT_GT(tally.cross, 250);
  EXPECT_GT(tally.dot, 250);
  EXPECT_GT(tally.quadrant, 250);
  EXPECT_GT(tally.unknown, 250);
  EXPECT_GT(tally.none, 250);
  EXPECT_LT(tally.none, 400);
  // Each repaired case must turn up at least once, or the repairs would go untested.
  EXPECT_GT(tally.noneWithDistractorOnAnswer, 0);
  EXPECT_GT(tally.nonPositiveWithEqualValues, 0);
  // Flushes the widgets that the run left for deferred deletion.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

namespace {

// The fixed opening of every explanation; each later line is found at an offset from
// kSummary.size().
const std::vector<std::string> kSummary = {
    "For vectors U=(x1,y1) and V=(x2,y2), we can define various operations:",
    "",
    "Addition:         U+V = (x1+x2,y1+y2)",
    "",
    "Subtraction:      U-V = (x1-x2,y1-y2)",
    "",
    "Multiplication",
    "by a scalar:      aU = (ax1,ay1)",
    "",
    "Norm of cross",
    "product (X):      U X V = |x1y2-y1x2|",
    "",
    "Dot product (\u00B7):  U \u00B7 V = x1x2+y1y2",
    "",
    "Using this information, one can solve the given problem:",
    "",
};

// "(6+[-10],8+4)" worked out; the second operands may be x and y (then 0 is used for them).
std::optional<ShownVector> Evaluate(const std::string& expression, bool* unknowns) {
  // Example: "(6+[-10],8+4)" gives (-4,12), with the brackets stripped from a negative operand.
  // "(3-x,5-y)" gives (3,5) and sets *unknowns. Text that does not match gives nullopt.
  static const std::regex kSum(
      R"(\((-?\d+)([+-])(\[-\d+\]|\d+|x),(-?\d+)([+-])(\[-\d+\]|\d+|y)\))");
  std::smatch m;
  if (!std::regex_match(expression, m, kSum)) return std::nullopt;
  const auto operand = [unknowns](const std::string& s) {
    if (s == "x" || s == "y") return *unknowns = true, 0.0;
    return std::stod(s[0] == '[' ? s.substr(1, s.size() - 2) : s);
  };
  const auto apply = [](double a, const std::string& op, double b) { return op == "+" ? a + b : a - b; };
  return ShownVector{apply(std::stod(m[1]), m[2], operand(m[3])),
                     apply(std::stod(m[4]), m[5], operand(m[6]))};
}

void CheckPairResult(const Type16Question& q, const std::vector<std::string>& e) {
  // Groups: 1 is an optional single scale digit, 3 the operator, 5 the written-out sum and 6
  // everything up to the final period. [\s\S] lets group 6 run across the newline of a quadrant
  // answer.
  static const std::regex kLine(R"((\d?)(\(?)U ([+-]) V(\)?) = (\([^)]*\)) = ([\s\S]*)\.)");
  const bool unknown = q.asked == Asked::UnknownVector;
  // The result line follows the summary, the U line, the V line and a blank line.
  const std::string& line = e[kSummary.size() + 3];
  std::smatch m;
  ASSERT_TRUE(std::regex_match(line, m, kLine)) << line;
  EXPECT_EQ(m[1].str(), q.scale == 1 ? "" : std::to_string(q.scale));
  EXPECT_EQ(m[3].str(), q.difference ? "-" : "+");
  bool unknowns = false;
  const std::optional<ShownVector> worked = Evaluate(m[5], &unknowns);
  ASSERT_TRUE(worked.has_value()) << m[5];
  EXPECT_EQ(unknowns, unknown);
  // For the unknown vector, the result is the given c. One further line names x and y; its
  // trailing period is dropped before the text is checked against the boxes.
  if (unknown) {
    EXPECT_EQ(m[6].str(), q.vText);  // the given c
    ASSERT_EQ(e.size(), kSummary.size() + 6);
    const auto answer = After(e.back(), "With the above, x and y can be solved and equal ");
    ASSERT_TRUE(answer.has_value()) << e.back();
    EXPECT_TRUE(BoxStatesAnswer(q, answer->substr(0, answer->size() - 1))) << *answer;
    return;
  }
  ASSERT_EQ(e.size(), kSummary.size() + 4);
  EXPECT_TRUE(SameVector(*worked, PairAnswer(q))) << m[5];
  std::string result = m[6];
  // Example: group 6 is "(3,4).\nThis graphs into quadrant I". The tail is "I", and cutting one
  // character before the newline leaves "(3,4)".
  if (q.asked == Asked::Quadrant) {
    const auto tail = After(result.substr(result.find('\n') + 1), "This graphs into quadrant ");
    ASSERT_TRUE(tail.has_value()) << result;
    EXPECT_EQ(*tail, QuadrantAnswer(q));
    result = result.substr(0, result.find('\n') - 1);  // without the "."
  }
  const auto pair = ParseShownVector(result);
  ASSERT_TRUE(pair.has_value()) << result;
  EXPECT_TRUE(SameVector(*pair, PairAnswer(q))) << result;
}

void CheckProductResult(const Type16Question& q, const std::string& line) {
  // The cast to long truncates, so the components are printed as whole numbers. For u=(2,-3),
  // v=(1,4) the cross line starts "U x V = | (2)(4) - (-3)(1) | = ".
  const auto n = [](double v) { return std::to_string(static_cast<long>(v)); };
  const std::string x1 = n(q.u.x), y1 = n(q.u.y), x2 = n(q.v.x), y2 = n(q.v.y);
  const std::string expected =
      q.asked == Asked::CrossNorm
          ? "U x V = | (" + x1 + ")(" + y2 + ") - (" + y1 + ")(" + x2 + ") | = "
          : "U \u00B7 V = (" + x1 + ")(" + x2 + ") + (" + y1 + ")(" + y2 + ") = ";
  EXPECT_EQ(line, expected + n(ProductAnswer(q)) + ".");
}

}  // namespace

TEST(Modzel06Transcript, TheExplanationWorksOutTheTrueAnswerAlsoWhenBoxEIsRight) {
  int none = 0;
  // 400 problems from seed 1606; the callback checks each explanation as it is recorded.
  RunTranscript(kTranscriptType06, 400, 1606, [&none](const ProblemTranscript& t) {
    SCOPED_TRACE("problem " + std::to_string(t.index));
    const std::optional<Type16Question> q = ReadType16Question(t.panel);
    ASSERT_TRUE(q.has_value());
    none += t.correct == "E";
    const std::vector<std::string>& e = t.explanation;
    ASSERT_GE(e.size(), kSummary.size() + 4);
    EXPECT_EQ(std::vector<std::string>(e.begin(), e.begin() + kSummary.size()), kSummary);
    EXPECT_EQ(e[kSummary.size()], "U=" + q->uText);
    EXPECT_EQ(e[kSummary.size() + 1],
              "V=" + (q->asked == Asked::UnknownVector ? std::string("(x,y)") : q->vText));
    EXPECT_EQ(e[kSummary.size() + 2], "");
    if (q->asked == Asked::CrossNorm || q->asked == Asked::Dot) {
      ASSERT_EQ(e.size(), kSummary.size() + 4);
      CheckProductResult(*q, e[kSummary.size() + 3]);
    } else {
      CheckPairResult(*q, e);
    }
  });
  // More than 40 of the 400 explanations must have been worked with box E right.
  EXPECT_GT(none, 40);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
