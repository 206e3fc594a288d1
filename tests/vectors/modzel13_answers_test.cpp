// Types 18 and 19 checked by their own arithmetic: on 2,000 seeded problems of each, the asked
// speed or direction is computed from the quantities the story shows (type 18 by adding
// velocities, type 19 by solving the system for the hidden speed), and exactly the marked box
// must hold it, within what the shown thousandths leave open.

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>

#include "modzel13_readback.h"
#include "support/transcript.h"

using namespace modzel13_test;
using testing_support::ExpectSoundBoxes;

namespace {

// Every shown velocity may be this far from the one behind it: its speed and angle are shown to
// thousandths, and W is formed from components rounded to thousandths.
constexpr double kShownVelocity = 0.003;
constexpr double kBoxRounding = 0.0005;

struct Tally13 {
  int problems = 0, none = 0, speeds = 0;
  std::array<int, 4> scenarios{};
  std::array<int, 4> askedVectors{};
};

// A speed box must end in " Meters/Second", the unit of every speed box, the right one's too.
std::optional<double> ReadBox(const std::string& text, bool speed) {
  return speed ? ReadSpeed(text) : ReadCompass(text);
}

// The answer the explanation ends with: "Therefore the answer is ..." (type 19) or "... Meters/
// Second and a direction of ..." (type 18).
std::optional<double> ExplainedAnswer(const ProblemTranscript& t, bool speed, int type) {
  if (t.explanation.empty()) return std::nullopt;
  const std::string& last = t.explanation.back();
  if (type == 19) {
    const std::string head = "Therefore the answer is ";
    if (last.rfind(head, 0) != 0) return std::nullopt;
    return ReadBox(" " + last.substr(head.size()), speed);
  }
  const std::string joint = " Meters/Second and a direction of ";
  const size_t at = last.find(joint);
  if (at == std::string::npos) return std::nullopt;
  return speed ? ReadSpeed(last.substr(0, at) + " Meters/Second")
               : ReadCompass(last.substr(at + joint.size()));
}

// Equation (4) of the system: the asked vector's given direction as a tangent, or its given
// speed as the root of the sum of the squares of its components.
void CheckFourthEquation(const ProblemTranscript& t, const Story& s) {
  const std::string letter(1, static_cast<char>('T' + s.askedVector));
  // The last line (4); the fourth given fact comes first.
  const auto line = std::find_if(t.explanation.rbegin(), t.explanation.rend(),
                                 [](const std::string& l) { return l.rfind("  (4) ", 0) == 0; });
  ASSERT_NE(line, t.explanation.rend());
  std::smatch m;
  if (s.speedAsked) {
    const std::regex tangent("  \\(4\\) TAN\\((-?[0-9.]+)\\) =" + letter + "Y/" + letter + "X");
    ASSERT_TRUE(std::regex_match(*line, m, tangent)) << *line;
    EXPECT_NEAR(std::stod(m[1]), *s.angle[s.askedVector], 1e-9);
  } else {
    const std::regex squares("  \\(4\\) " + letter + "X\\^2\\^ \\+ " + letter +
                             "Y\\^2\\^ = ([0-9.]+)\\^2\\^");
    ASSERT_TRUE(std::regex_match(*line, m, squares)) << *line;
    EXPECT_NEAR(std::stod(m[1]), *s.speed[s.askedVector], 1e-9);
  }
}

void CheckType(int type, uint32_t seed) {
  Tally13 tally;
  std::vector<ProblemTranscript> all;
  RunTranscript(type, 2000, seed, [&](const ProblemTranscript& t) {
    all.push_back(t);
    SCOPED_TRACE("problem " + std::to_string(t.index) + ": " + TranscriptJson(t));
    ++tally.problems;
    const Story s = ReadStory(t);
    ASSERT_NE(s.scenario, 0);
    ++tally.scenarios[s.scenario];
    ++tally.askedVectors[s.askedVector];
    tally.speeds += s.speedAsked;
    EXPECT_EQ(s.lines, type == 18 ? 6 : 5);
    EXPECT_EQ(t.panel.back(), "Find X.");

    const std::vector<double> answers = Solve(s);
    ASSERT_EQ(answers.size(), 1u) << "the shown quantities allow " << answers.size() << " answers";
    const double q = answers[0];
    const std::optional<double> reach = Reach(s, kShownVelocity);
    ASSERT_TRUE(reach.has_value());
    const double within = *reach + kBoxRounding + 1e-9;

    ASSERT_EQ(t.boxes.size(), 5u);
    EXPECT_EQ(t.boxes[4], "None of the above");
    std::string right;
    for (int i = 0; i < 4; ++i) {
      const std::optional<double> value = ReadBox(t.boxes[i], s.speedAsked);
      ASSERT_TRUE(value.has_value()) << "box " << i << ": " << t.boxes[i];
      if (Apart(*value, q, !s.speedAsked) <= within) right += static_cast<char>('A' + i);
    }
    if (t.correct == "E") {
      ++tally.none;
      EXPECT_EQ(right, "") << "the answer " << q << " is in a box, but E is marked";
    } else {
      EXPECT_EQ(right, t.correct) << "the answer is " << q << " (within " << within << ")";
    }

    if (type == 19) CheckFourthEquation(t, s);
    const std::optional<double> explained = ExplainedAnswer(t, s.speedAsked, type);
    ASSERT_TRUE(explained.has_value()) << t.explanation.back();
    EXPECT_LE(Apart(*explained, q, !s.speedAsked), within);
  });
  ASSERT_EQ(tally.problems, 2000);
  ExpectSoundBoxes(all);
  EXPECT_GT(tally.none, 220);
  EXPECT_LT(tally.none, 380);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_GT(tally.scenarios[i], 500) << "scenario " << i;
    EXPECT_GT(tally.askedVectors[i], 450) << "vector " << i;
  }
  // Half the problems ask a speed, also in type 19, where a refused direction problem is drawn
  // again as a direction problem.
  EXPECT_GT(tally.speeds, 850);
  EXPECT_LT(tally.speeds, 1150);
}

}  // namespace

TEST(Modzel13Answers, Type18ExactlyTheMarkedBoxHoldsTheSumOfTheShownVelocities) { CheckType(18, 181818); }

TEST(Modzel13Answers, Type19ExactlyTheMarkedBoxHoldsTheOneSolutionOfTheSystem) { CheckType(19, 191919); }
