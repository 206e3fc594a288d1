// Types 4, 5 and 6 on thousands of seeded problems, each judged by this test's own computation
// from the question: signs of the functions in a quadrant, the quadrant of an angle, and the
// conversion between degrees and radians.

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/transcript.h"

using namespace testing_support;

namespace {

// Problems per seeded run; Check expects exactly this many callbacks.
constexpr int kQuadrantProblems = 2000;
constexpr double kPi = std::numbers::pi;
const std::vector<std::string> kQuadrantNames = {"I", "II", "III", "IV"};

// Maps "I".."IV" to 1..4; any other text adds a nonfatal failure and returns 0.
int QuadrantNumber(const std::string& name) {
  for (int q = 0; q < 4; ++q)
    if (kQuadrantNames[q] == name) return q + 1;
  ADD_FAILURE() << "no quadrant " << name;
  return 0;
}

// 1..4, or 0 on an axis.
int QuadrantOfDegrees(double degrees) {
  // fmod keeps the sign, so -30 gives -30, then 330 after adding 360, which is quadrant IV. A
  // result within 1e-9 of a multiple of 90 (0, 90, 180, 270) counts as on an axis; otherwise 200
  // gives 200/90 = 2.2, so 2 + 1 = 3.
  double r = std::fmod(degrees, 360.0);
  if (r < 0) r += 360;
  if (std::abs(std::remainder(r, 90.0)) < 1e-9) return 0;
  return static_cast<int>(r / 90) + 1;
}

// "+" or "-": the sign of a function in the middle of a quadrant.
std::string SignIn(const std::string& function, int quadrant) {
  // The middle of the quadrant (45, 135, 225 or 315 degrees) is where no function is zero or
  // unbounded, so the sign is clear; quadrant 3 gives 225 degrees, where sin and cos are negative
  // and tan is positive.
  const double x = (45.0 + 90.0 * (quadrant - 1)) * kPi / 180;
  const std::map<std::string, double> value = {
      {"sin", std::sin(x)},     {"cos", std::cos(x)},     {"tan", std::tan(x)},
      {"csc", 1 / std::sin(x)}, {"sec", 1 / std::cos(x)}, {"cot", 1 / std::tan(x)}};
  return value.at(function) > 0 ? "+" : "-";
}

bool IsPlainDecimal(const std::string& s) {
  // An optional minus, digits, then at most four decimals: "0.5236" and "-12" match, while ".5"
  // and "3.14159" do not.
  static const std::regex kNumber("-?\\d+(\\.\\d{1,4})?");
  return std::regex_match(s, kNumber);
}

// What a problem says and which of the boxes A-D hold a right answer.
struct JudgedQuadrant {
  // variant names the form of the question, right holds the letters of boxes A-D that the test
  // judges right, and numeric says whether the boxes hold numbers and a fifth "None of the above"
  // box.
  std::string variant;
  std::string right;
  bool numeric = false;
};

// Only boxes A-D are tested, so E never appears and an empty result means no box is right.
std::string RightBoxes(const ProblemTranscript& t, const std::function<bool(const std::string&)>& ok) {
  std::string letters;
  for (int i = 0; i < 4; ++i)
    if (ok(t.boxes[i])) letters += static_cast<char>('A' + i);
  return letters;
}

// Type 4: the quadrant shown and the signs asked, or the signs shown and the quadrant asked.
JudgedQuadrant JudgeSigns(const ProblemTranscript& t, const std::string& question) {
  // The asked part is shown as X for the quadrant, or as "(?,?)" for the signs.
  static const std::regex kQuestion(
      "When the terminal side of angle \u03B8 is in quadrant (I|II|III|IV|X), the signs of "
      "(sin|cos|tan|csc|sec|cot) \u03B8 and (sin|cos|tan|csc|sec|cot) \u03B8 respectively are "
      "(\\(\\?,\\?\\)|\\([+-],[+-]\\))\\.");
  std::smatch m;
  EXPECT_TRUE(std::regex_match(question, m, kQuestion)) << question;
  if (m.empty()) return {};
  const std::string f1 = m[2], f2 = m[3], shownSigns = m[4];
  // For sin and cos in quadrant II this gives "(+,-)".
  const auto pair = [&](int q) { return "(" + SignIn(f1, q) + "," + SignIn(f2, q) + ")"; };
  JudgedQuadrant j;
  int quadrant = 0;
  if (m[1] == "X") {
    j.variant = "signs: quadrant asked";
    EXPECT_EQ(t.boxes, kQuadrantNames);
    j.right = RightBoxes(t, [&](const std::string& b) { return pair(QuadrantNumber(b)) == shownSigns; });
    // A single letter becomes a quadrant number, e.g. 'C' - 'A' + 1 = 3; for zero or several
    // letters it stays 0, and the closing check below is skipped.
    quadrant = j.right.size() == 1 ? j.right[0] - 'A' + 1 : 0;
  } else {
    j.variant = "signs: signs asked";
    EXPECT_EQ(shownSigns, "(?,?)");
    quadrant = QuadrantNumber(m[1]);
    j.right = RightBoxes(t, [&](const std::string& b) { return b == pair(quadrant); });
  }
  if (quadrant > 0) {
    EXPECT_NE(t.explanation.back().find("quadrant " + kQuadrantNames[quadrant - 1] +
                                        ", the signs of " + f1 + " \u03B8 and " + f2 +
                                        " \u03B8 respectively are " + pair(quadrant) + "."),
              std::string::npos)
        << t.explanation.back();
  }
  return j;
}

// Type 5: the quadrant of an angle in degrees, or an angle (degrees or radians) of a quadrant.
JudgedQuadrant JudgeQuadrant(const ProblemTranscript& t, const std::string& question) {
  // In degrees either the angle or the quadrant can be X; the radian form only ever asks for the
  // angle.
  static const std::regex kDegrees(
      "When the measure of angle \u03B8 = (X|\\d+(?:\\.\\d+)?)\u00B0, the terminal side of "
      "\u03B8 is in quadrant (I|II|III|IV|X)\\.");
  static const std::regex kRadians(
      "When the measure of angle \u03B8 = X radians, the terminal side of \u03B8 is in "
      "quadrant (I|II|III|IV)\\.");
  static const std::regex kClosing(
      "This method shows that when \u03B8=(.+) (degree|radian)s, it is in quadrant "
      "(I|II|III|IV)\\.");
  JudgedQuadrant j;
  std::smatch m, e;
  // All three variants end with this closing line, so it is matched first; its groups are read
  // only if the match succeeded.
  EXPECT_TRUE(std::regex_match(t.explanation.back(), e, kClosing)) << t.explanation.back();
  if (std::regex_match(question, m, kRadians)) {
    j.variant = "quadrant: radians asked";
    j.numeric = true;
    const int q = QuadrantNumber(m[1]);
    j.right = RightBoxes(t, [&](const std::string& b) {
      // Radian boxes are judged in degrees: "2" is 114.6 degrees, which is quadrant II.
      return QuadrantOfDegrees(std::stod(b) * 180 / kPi) == q;
    });
    if (!e.empty()) {
      EXPECT_EQ(e[2], "radian");
      EXPECT_EQ(QuadrantOfDegrees(std::stod(e[1]) * 180 / kPi), q);
      EXPECT_EQ(e[3], m[1]);
      // At full precision, without a zero before the point below 1.
      EXPECT_NE(e[1].str()[0], '0') << e[1];
    }
    return j;
  }
  EXPECT_TRUE(std::regex_match(question, m, kDegrees)) << question;
  if (m.empty()) return j;
  if (m[1] == "X") {
    j.variant = "quadrant: degrees asked";
    j.numeric = true;
    const int q = QuadrantNumber(m[2]);
    j.right = RightBoxes(t, [&](const std::string& b) { return QuadrantOfDegrees(std::stod(b)) == q; });
    if (!e.empty()) {
      EXPECT_EQ(QuadrantOfDegrees(std::stod(e[1])), q);
      EXPECT_EQ(e[3], m[2]);
    }
  } else {
    j.variant = "quadrant: quadrant asked";
    // When the angle is shown, the quadrant must be the unknown, and the boxes must be the four
    // quadrant names in order.
    EXPECT_EQ(m[2], "X");
    EXPECT_EQ(t.boxes, kQuadrantNames);
    const int q = QuadrantOfDegrees(std::stod(m[1]));
    // An angle on an axis has no quadrant; q = 0 would then match no box.
    EXPECT_GT(q, 0) << "an angle on an axis: " << question;
    j.right = RightBoxes(t, [&](const std::string& b) { return QuadrantNumber(b) == q; });
    if (!e.empty() && q > 0) {
      EXPECT_EQ(e[1], m[1]);
      EXPECT_EQ(e[3], kQuadrantNames[q - 1]);
    }
  }
  return j;
}

// Type 6: degrees to radians or back; the boxes show four decimals.
JudgedQuadrant JudgeMeasure(const ProblemTranscript& t, const std::string& question) {
  static const std::regex kQuestion(
      "When the degree measure of angle \u03B8 equals (X|\\d+(?:\\.\\d+)?), the radian measure "
      "equals (X|\\d+\\.\\d{1,4}|\\d+)\\.");
  std::smatch m;
  EXPECT_TRUE(std::regex_match(question, m, kQuestion)) << question;
  JudgedQuadrant j;
  j.numeric = true;
  if (m.empty()) return j;
  const std::string& closing = t.explanation.back();
  if (m[2] == "X") {
    j.variant = "measure: radians asked";
    // Boxes show four decimals, so a right box is within half a unit in the last place, 0.00005,
    // plus 1e-9 for floating error; 30 degrees is 0.5235988 radians, and "0.5236" is off by
    // 0.0000012.
    const double radians = std::stod(m[1]) * kPi / 180;
    j.right = RightBoxes(t, [&](const std::string& b) {
      return std::abs(std::stod(b) - radians) <= 0.00005 + 1e-9;
    });
    const std::string expected = "Thus, when \u03B8 = " + m[1].str() + "\u00B0, its radian measure is ";
    EXPECT_EQ(closing.rfind(expected, 0), 0u) << closing;
    if (closing.rfind(expected, 0) == 0) {
      EXPECT_NEAR(std::stod(closing.substr(expected.size())), radians, 0.00005 + 1e-9) << closing;
    }
  } else {
    j.variant = "measure: degrees asked";
    EXPECT_EQ(m[1], "X");
    // The radians are rounded, so the degrees come out within 0.003 of the true ones.
    const double degrees = std::stod(m[2]) * 180 / kPi;
    // 0.01 leaves room above the 0.003 drift coming from the rounded radians.
    j.right = RightBoxes(t, [&](const std::string& b) { return std::abs(std::stod(b) - degrees) < 0.01; });
    const std::string expected =
        "Thus, when the radian measure of angle \u03B8 = " + m[2].str() + ", its degree measure is ";
    EXPECT_EQ(closing.rfind(expected, 0), 0u) << closing;
    if (closing.rfind(expected, 0) == 0) {
      EXPECT_NEAR(std::stod(closing.substr(expected.size())), degrees, 0.01) << closing;
    }
  }
  return j;
}

class Modzel02Transcript : public ::testing::Test {
 protected:
  // Flushes objects queued with deleteLater so that each test's widgets are destroyed before the
  // next test starts.
  void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  // Problems seen per variant, and how many of those had E as the right answer.
  std::map<std::string, int> variants, noneRight;

  void Check(int type, uint32_t seed) {
    int checked = 0;
    RunTranscript(type, kQuadrantProblems, seed, [&](const ProblemTranscript& t) {
      SCOPED_TRACE("type " + std::to_string(type) + " problem " + std::to_string(t.index));
      ++checked;
      ASSERT_GE(t.panel.size(), 2u);
      ASSERT_FALSE(t.explanation.empty());
      EXPECT_EQ(t.panel[0], "PROBLEM TYPE " + std::to_string(type));
      // The quadrant figure beside types 4 and 5; type 6 has none.
      size_t q = 1;
      // q is the index of the question line: 1 for type 6, or 5 after the heading and four
      // quadrant labels.
      if (type != 6) {
        ASSERT_GE(t.panel.size(), 6u);
        EXPECT_EQ(std::vector<std::string>(t.panel.begin() + 1, t.panel.begin() + 5), kQuadrantNames);
        q = 5;
      }
      const std::string& question = t.panel[q];
      const JudgedQuadrant j = type == 4   ? JudgeSigns(t, question)
                       : type == 5 ? JudgeQuadrant(t, question)
                                   : JudgeMeasure(t, question);
      ++variants[j.variant];
      // "Find X." ends every problem but the one asking for the signs.
      const std::vector<std::string> rest(t.panel.begin() + q + 1, t.panel.end());
      if (j.variant == "signs: signs asked") {
        EXPECT_TRUE(rest.empty());
      } else {
        EXPECT_EQ(rest, (std::vector<std::string>{"", "Find X."}));
      }

      // Numeric variants have five boxes ending in "None of the above"; the others (types 4 and 5
      // with the quadrant asked) have just four boxes and no E.
      ASSERT_EQ(t.boxes.size(), j.numeric ? 5u : 4u);
      if (j.numeric) {
        EXPECT_EQ(t.boxes[4], "None of the above");
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(IsPlainDecimal(t.boxes[i])) << t.boxes[i];
      }
      // E may only be marked on a numeric variant, and then no box A-D may be right.
      if (t.correct == "E") {
        ++noneRight[j.variant];
        EXPECT_TRUE(j.numeric);
        EXPECT_EQ(j.right, "");
      } else {
        EXPECT_EQ(j.right, t.correct);
      }
      // All boxes, E included, must differ from one another.
      std::set<std::string> distinct(t.boxes.begin(), t.boxes.end());
      EXPECT_EQ(distinct.size(), t.boxes.size());
    });
    EXPECT_EQ(checked, kQuadrantProblems);
  }

  void ExpectNoneRightAboutOneInFive(const std::string& variant) {
    SCOPED_TRACE(variant);
    // Integer bounds of 14 and 26 percent: 700 problems of a variant allow 99 to 181 E answers.
    EXPECT_GT(noneRight[variant], variants[variant] * 14 / 100);
    EXPECT_LT(noneRight[variant], variants[variant] * 26 / 100);
  }
};

}  // namespace

TEST_F(Modzel02Transcript, SignProblemsHaveOneRightBox) {
  // A fixed seed makes the counts repeatable; each of the two variants must exceed 800 of the
  // 2000.
  Check(4, 4444);
  EXPECT_GT(variants["signs: quadrant asked"], kQuadrantProblems * 4 / 10);
  EXPECT_GT(variants["signs: signs asked"], kQuadrantProblems * 4 / 10);
}

TEST_F(Modzel02Transcript, QuadrantProblemsHaveOneRightBox) {
  Check(5, 5555);
  // Radians always ask for the angle (the draw that would ask for the quadrant is thrown away),
  // so each of the three variants comes about one time in three.
  for (const char* v : {"quadrant: quadrant asked", "quadrant: degrees asked", "quadrant: radians asked"})
    EXPECT_GT(variants[v], kQuadrantProblems * 28 / 100) << v;
  // That variant has no E box, so E is never its right answer.
  EXPECT_EQ(noneRight["quadrant: quadrant asked"], 0);
  ExpectNoneRightAboutOneInFive("quadrant: degrees asked");
  ExpectNoneRightAboutOneInFive("quadrant: radians asked");
}

TEST_F(Modzel02Transcript, MeasureProblemsHaveOneRightBox) {
  // Both directions must come up more than 800 times, and each must have E right about one time in
  // five.
  Check(6, 6666);
  EXPECT_GT(variants["measure: radians asked"], kQuadrantProblems * 4 / 10);
  EXPECT_GT(variants["measure: degrees asked"], kQuadrantProblems * 4 / 10);
  ExpectNoneRightAboutOneInFive("measure: radians asked");
  ExpectNoneRightAboutOneInFive("measure: degrees asked");
}
