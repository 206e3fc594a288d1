// Thousands of seeded problems of types 11 and 12, each solved here from what the problem shows
// (the given lines or the plane story), never by the module's own code: exactly the marked box is
// right within the rounding of the shown numbers, the box texts are distinct, and the
// explanation names the law and states a right answer.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>

#include "advanced/modzel09_shown_triangle.h"
#include "problems/cycle/transcript.h"
#include "support/transcript.h"

using namespace modzel09_testing;

namespace {

// 2,000 problems per type, run as five seeded parts so that each part stays short.
constexpr int kParts = 5;
constexpr int kProblems = 400;

struct Tally {
  std::map<std::string, int> kinds;  // "cosines/single", "sines/angle", ...
  int noneOfTheAbove = 0;
  int pairs = 0;
  int secondAirport = 0;
};

std::string Describe(const ProblemTranscript& t) {
  std::string s = "type " + std::to_string(t.type) + " problem " + std::to_string(t.index) + ":";
  for (const std::string& line : t.panel) s += " | " + line;
  s += " || boxes:";
  for (const std::string& box : t.boxes) s += " [" + box + "]";
  return s + " correct " + t.correct;
}

const std::string* LineStarting(const ProblemTranscript& t, const std::string& start) {
  for (const std::string& line : t.explanation)
    if (line.rfind(start, 0) == 0) return &line;
  return nullptr;
}

void CheckExplanation(const ProblemTranscript& t, const Solution& s) {
  ASSERT_FALSE(t.explanation.empty());
  EXPECT_EQ(t.explanation[0], "You can solve this problem with the Law of " +
                                  std::string(s.method == "cosines" ? "Cosines:" : "Sines:"));
  const std::string* so = LineStarting(t, "So, ");
  ASSERT_NE(so, nullptr);
  const size_t equals = so->find(" =");
  ASSERT_NE(equals, std::string::npos);
  ASSERT_EQ(so->back(), '.');
  const std::optional<BoxValue> stated = ReadBox(so->substr(equals + 2, so->size() - equals - 3));
  ASSERT_TRUE(stated) << *so;
  EXPECT_TRUE(IsRight(s, *stated)) << "the explanation's answer: " << *so;

  const std::string* roots = LineStarting(t, "The quadratic formula yields");
  EXPECT_EQ(roots != nullptr, s.kind == Solution::Kind::Roots);
  const bool rejected = LineStarting(t, "However, only") != nullptr;
  // A root is rejected only when the smaller one may be zero or negative.
  if (s.kind == Solution::Kind::Roots) {
    if (rejected) {
      EXPECT_LE(s.value[1].lo, 1e-4);
    } else {
      EXPECT_GT(s.value[1].hi, -1e-4);
    }
  }
  if (t.type == 12) {
    EXPECT_NE(LineStarting(t, "One method is to let "), nullptr);
  }
}

void CheckProblem(const ProblemTranscript& t, Tally& tally) {
  SCOPED_TRACE(Describe(t));
  std::string why;
  const std::optional<ShownTriangle> shown =
      t.type == 11 ? ReadGivenLines(t, why) : ReadPlaneStory(t, why);
  ASSERT_TRUE(shown) << why;
  const std::optional<Solution> s = Solve(*shown, why);
  ASSERT_TRUE(s) << why;
  EXPECT_FALSE(s->kind == Solution::Kind::Angles && s->twoAnswers)
      << "the unknown angle and its supplement both fit";

  ASSERT_EQ(t.boxes.size(), 5u);
  EXPECT_EQ(t.boxes[4], "None of the above");
  int right = 0;
  char rightLetter = 'E';
  for (int i = 0; i < 4; ++i) {
    const std::optional<BoxValue> box = ReadBox(t.boxes[i]);
    ASSERT_TRUE(box) << "box " << char('A' + i) << " reads as no number";
    EXPECT_EQ(box->degrees, s->unknownIsAngle) << "box " << char('A' + i);
    if (IsRight(*s, *box)) {
      ++right;
      rightLetter = static_cast<char>('A' + i);
    }
    if (box->numbers.size() == 2) ++tally.pairs;
  }
  if (t.correct == "E") {
    EXPECT_EQ(right, 0) << "box " << rightLetter << " is right although E is marked";
    ++tally.noneOfTheAbove;
  } else {
    EXPECT_EQ(right, 1) << "right boxes";
    EXPECT_EQ(std::string(1, rightLetter), t.correct);
  }
  CheckExplanation(t, *s);

  const char* kind = s->kind == Solution::Kind::Roots    ? "/two roots"
                     : s->kind == Solution::Kind::Angles ? "/angle"
                                                         : (s->unknownIsAngle ? "/angle" : "/side");
  ++tally.kinds[s->method + kind];
  if (t.type == 12 && shown->airport != "Orly") ++tally.secondAirport;
}

class Modzel09Answers : public ::testing::TestWithParam<std::tuple<int, int>> {};

}  // namespace

TEST_P(Modzel09Answers, ExactlyTheMarkedBoxIsRightInEveryShownTriangle) {
  const auto [type, part] = GetParam();
  ASSERT_TRUE(TranscriptTypeBuilt(type));
  Tally tally;
  std::vector<ProblemTranscript> all;
  RunTranscript(type, kProblems, 20240311 + 100 * type + part, [&](const ProblemTranscript& t) {
    CheckProblem(t, tally);
    all.push_back(t);
  });
  ASSERT_EQ(all.size(), static_cast<size_t>(kProblems));
  testing_support::ExpectSoundBoxes(all);

  // Every way of solving turns up, and "None of the above" is right in about 15 % of problems.
  for (const char* kind :
       {"cosines/side", "cosines/angle", "cosines/two roots", "sines/side", "sines/angle"})
    EXPECT_GT(tally.kinds[kind], kProblems / 20) << kind;
  EXPECT_GT(tally.pairs, 0);
  EXPECT_NEAR(tally.noneOfTheAbove, kProblems * 0.15, kProblems * 0.05);
  if (type == 12) {
    EXPECT_NEAR(tally.secondAirport, kProblems * 4 / 7.0, kProblems * 0.08);
  }
}

INSTANTIATE_TEST_SUITE_P(Types, Modzel09Answers,
                         ::testing::Combine(::testing::Values(11, 12),
                                            ::testing::Range(1, kParts + 1)),
                         [](const auto& info) {
                           return "type" + std::to_string(std::get<0>(info.param)) + "_part" +
                                  std::to_string(std::get<1>(info.param));
                         });
