// Problem type 13 on seeded problems, each checked by working out what it shows: the asked
// function of the angle in the question, the value of every answer box, the exact values of the
// special angles and the lines of the explanation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <regex>
#include <set>
#include <string>

#include "support/quick_transcript.h"
#include "support/transcript.h"
#include "support/trig_expression.h"

using namespace testing_support;

namespace {

constexpr double kSame = 1e-9;


double CosOf(int degrees) { return std::cos(degrees * std::numbers::pi / 180); }
double SinOf(int degrees) { return std::sin(degrees * std::numbers::pi / 180); }

// A special angle's cosine or sine as the problems write it: "(√2/2)", "(-1/2)".
std::string Exact(double value) {
  const double m = std::fabs(value);
  std::string size = "?";
  if (std::fabs(m - std::sqrt(2.0) / 2) < kSame) size = "\u221A2/2";
  if (std::fabs(m - std::sqrt(3.0) / 2) < kSame) size = "\u221A3/2";
  if (std::fabs(m - 0.5) < kSame) size = "1/2";
  return std::string("(") + (value < 0 ? "-" : "") + size + ")";
}

// Five decimals without a zero before the point: ".25882", "-.96593".
std::string FiveDecimals(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.5f", v);
  std::string s = text;
  if (s.rfind("0.", 0) == 0) s.erase(0, 1);
  if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
  return s;
}

struct Question {
  std::string function;
  int sum = 0;
  double value = 0;
};

Question ReadQuestion(const ProblemTranscript& t) {
  static const std::regex form(R"(   (cos|sin)\((-?\d+)\))");
  Question q;
  std::smatch m;
  EXPECT_EQ(t.panel.size(), 4u);
  if (t.panel.size() != 4 || !std::regex_match(t.panel[3], m, form)) {
    ADD_FAILURE() << "no question in the panel";
    return q;
  }
  q.function = m[1];
  q.sum = std::stoi(m[2]);
  q.value = *EvaluateTrigExpression(t.panel[3]);
  return q;
}

}  // namespace

TEST(Modzel11Problems, ExactlyTheMarkedBoxStatesTheAskedValue) {
  const std::vector<ProblemTranscript> all = RunProblemsOnly(13, 2000, 1313);
  ASSERT_EQ(all.size(), 2000u);
  ExpectSoundBoxes(all);
  int none = 0;
  for (const ProblemTranscript& t : all) {
    SCOPED_TRACE("problem " + std::to_string(t.index));
    ASSERT_EQ(t.panel.size(), 4u);
    EXPECT_EQ(t.panel[0], "PROBLEM TYPE 13");
    EXPECT_EQ(t.panel[1], "Which of the answer choices below is equivalent to: ");
    EXPECT_EQ(t.panel[2], "");
    const Question q = ReadQuestion(t);
    // An odd multiple of 15 that no multiple of 45 is: cos and sin never agree, never vanish.
    EXPECT_EQ(std::abs(q.sum) % 30, 15) << q.sum;
    EXPECT_NE(q.sum % 45, 0) << q.sum;

    ASSERT_EQ(t.boxes.size(), 5u);
    std::string right;
    for (int i = 0; i < 4; ++i) {
      const std::optional<double> v = EvaluateTrigExpression(t.boxes[i]);
      ASSERT_TRUE(v) << "box " << char('A' + i) << ": " << t.boxes[i];
      if (std::fabs(*v - q.value) < kSame) right += char('A' + i);
    }
    if (t.correct == "E") {
      ++none;
      EXPECT_EQ(right, "") << "box E is marked, but these boxes are right";
    } else {
      EXPECT_EQ(right, t.correct);
    }
  }
  // "None of the above" in a draw above .8499999: about 15 in 100.
  EXPECT_GT(none, 240);
  EXPECT_LT(none, 360);
}

// The explanation names A and B; the boxes hold the sum formulas (and the decoys) built from them
// exactly as written here, and the explanation works the asked function out line by line.
TEST(Modzel11Problems, BoxesAndExplanationAreBuiltFromTheTwoAngles) {
  static const std::regex angles(R"(One way to solve the problem is to let A = (-?\d+) and let B = (-?\d+))");
  std::set<std::pair<int, int>> pairs;
  const std::vector<ProblemTranscript> all = RunTranscript(13, 400, 1331);
  ASSERT_EQ(all.size(), 400u);
  for (const ProblemTranscript& t : all) {
    SCOPED_TRACE("problem " + std::to_string(t.index));
    const Question q = ReadQuestion(t);
    const std::vector<std::string>& e = t.explanation;
    ASSERT_EQ(e.size(), 14u);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(e[6], m, angles)) << e[6];
    const int a = std::stoi(m[1]);
    const int b = std::stoi(m[2]);
    pairs.insert({a, b});
    EXPECT_TRUE(std::abs(a) == 45 || std::abs(a) == 135) << a;
    EXPECT_TRUE(std::abs(b) == 30 || std::abs(b) == 60 || std::abs(b) == 120 || std::abs(b) == 150) << b;
    EXPECT_EQ(a + b, q.sum);

    const std::string A = std::to_string(a), B = std::to_string(b);
    const std::string cosA = Exact(CosOf(a)), sinA = Exact(SinOf(a));
    const std::string cosB = Exact(CosOf(b)), sinB = Exact(SinOf(b));
    const std::string exactCos = cosA + cosB + " - " + sinA + sinB;
    const std::string exactSin = sinA + cosB + " + " + cosA + sinB;
    const std::string withAnglesCos = "cos(" + A + ")cos(" + B + ") - sin(" + A + ")sin(" + B + ")";
    const std::string withAnglesSin = "sin(" + A + ")cos(" + B + ") + cos(" + A + ")sin(" + B + ")";
    const std::set<std::string> candidates = {
        exactCos, withAnglesCos, exactSin, withAnglesSin, sinA + sinB + " - " + cosA + cosB,
        "sin(" + B + ")cos(" + B + ") + sin(" + A + ")cos(" + A + ")"};
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(candidates.count(t.boxes[i])) << t.boxes[i];

    const bool cosine = q.function == "cos";
    EXPECT_EQ(e[0], "You should be able to easily determine sines, cosines, and tangents of angles "
                    "that are multiples of 30\u00B0 and 45\u00B0.");
    EXPECT_EQ(e[1], "");
    EXPECT_EQ(e[2], "To do this problem, you can use the following expansion:");
    EXPECT_EQ(e[3], " ");
    EXPECT_EQ(e[4], cosine ? "cos(A+B) = cosAcosB - sinAsinB" : "sin(A+B) = sinAcosB + cosAsinB");
    EXPECT_EQ(e[5], "");
    EXPECT_EQ(e[7], "");
    EXPECT_EQ(e[8], "Then, " + q.function + "(" + A + (b > 0 ? "+" : "") + B + ") = " +
                        (cosine ? withAnglesCos : withAnglesSin));
    EXPECT_EQ(e[9], "");
    EXPECT_EQ(e[10], "  = " + (cosine ? exactCos : exactSin));
    EXPECT_NEAR(*EvaluateTrigExpression(e[10].substr(4)), q.value, kSame);
    EXPECT_EQ(e[11], "");
    EXPECT_EQ(e[12], "So, " + q.function + "(" + std::to_string(q.sum) + ")= " +
                         FiveDecimals(q.value) + ".");
    EXPECT_EQ(e[13], " ");
  }
  EXPECT_EQ(pairs.size(), 32u);  // every A with every B
}

TEST(TrigExpression, ReadsWhatTheBoxesShow) {
  const struct {
    const char* text;
    double a, b, value;
  } rows[] = {
      {"(\u221A2/2)(\u221A3/2) - (\u221A2/2)(1/2)", 0, 0, (std::sqrt(6.0) - std::sqrt(2.0)) / 4},
      {"(-\u221A2/2)(-1/2)", 0, 0, std::sqrt(2.0) / 4},
      {"cos(-135)cos(-150) - sin(-135)sin(-150)", 0, 0, CosOf(-285)},
      {"-sin[-(A-B)]", 70, 20, SinOf(50)},
      {"-sin(-A)cos(B) + cos(A)sin(-B)", 70, 20, SinOf(50)},
      {"cos(-A + -B)", 10, 20, CosOf(30)},
  };
  for (const auto& r : rows)
    EXPECT_NEAR(EvaluateTrigExpression(r.text, r.a, r.b).value_or(99), r.value, kSame) << r.text;
  for (const char* bad : {"", "cos(45", "tan(45)", "cos(45))", "2 +"})
    EXPECT_FALSE(EvaluateTrigExpression(bad)) << bad;
}
