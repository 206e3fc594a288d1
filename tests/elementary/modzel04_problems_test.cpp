// The identity-rewriting problems (types 7 and 9) checked by their own arithmetic: every shown
// question and box is read back and evaluated at several angles, so a box is right exactly when it
// has the question's value, whatever the module meant.

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "elementary/modzel04_evaluator.h"
#include "platform/vb.h"
#include "support/quick_transcript.h"
#include "support/transcript.h"

using namespace modzel04_testing;
using testing_support::ExpectSoundBoxes;
using testing_support::RunProblemsOnly;

namespace {

const std::string kQuestion = "Which of the answer choices is equal to:";

bool IsPythagorean(const ProblemTranscript& t) { return vb::Trim(t.panel.at(3)) == "1"; }

int Count(const std::string& s, const std::string& what) {
  int n = 0;
  for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + what.size())) ++n;
  return n;
}
int FactorCount(const std::string& term) { return Count(term, "\xCE\xB8"); }

// The factor counts of the terms of a product question, "+" between the terms.
std::vector<int> TermSizes(const std::string& question) {
  std::vector<int> sizes;
  size_t start = 0;
  for (size_t plus = question.find('+');; plus = question.find('+', start)) {
    sizes.push_back(FactorCount(question.substr(start, plus - start)));
    if (plus == std::string::npos) break;
    start = plus + 1;
  }
  return sizes;
}

class IdentityProblems : public ::testing::TestWithParam<int> {
 protected:
  void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

// Two thousand problems: exactly the marked box has the question's value (none of A-D when E is
// marked), the texts are distinct and fit the screen, and each type keeps to its own shapes.
TEST_P(IdentityProblems, ExactlyTheMarkedBoxEqualsTheQuestion) {
  const int type = GetParam();
  const std::vector<ProblemTranscript> all = RunProblemsOnly(type, 2000, 900 + type);
  ASSERT_EQ(all.size(), 2000u);
  ExpectSoundBoxes(all);

  std::map<std::string, int> letters;
  int pythagorean = 0, twoTerms = 0;
  for (const ProblemTranscript& t : all) {
    SCOPED_TRACE("problem " + std::to_string(t.index) + ": " + TranscriptJson(t));
    ASSERT_EQ(t.panel.size(), 4u);
    EXPECT_EQ(t.panel[0], "PROBLEM TYPE " + std::to_string(type));
    EXPECT_EQ(t.panel[1], kQuestion);
    EXPECT_EQ(t.panel[2], "");
    const std::string& question = t.panel[3];
    ASSERT_TRUE(EvaluateShown(question, 1.0)) << "the question does not read";
    EXPECT_LE(ShownLength(vb::Trim(question)), 37);
    ASSERT_EQ(t.boxes.size(), 5u);

    std::string equal;
    for (int i = 0; i < 4; ++i) {
      ASSERT_TRUE(EvaluateShown(t.boxes[i], 1.0)) << "box " << char('A' + i) << " does not read";
      EXPECT_LE(ShownLength(t.boxes[i]), 37);
      if (SameValue(t.boxes[i], question)) equal += static_cast<char>('A' + i);
    }
    EXPECT_EQ(equal, t.correct == "E" ? "" : t.correct) << "boxes equal to the question";
    ++letters[t.correct];

    if (IsPythagorean(t)) {
      ++pythagorean;
      EXPECT_EQ(type, 7) << "type 9 has no Pythagorean problem that fits";
      for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ShownLength(t.boxes[i]), 37) << char('A' + i);
        EXPECT_EQ(FactorCount(t.boxes[i]), 6) << char('A' + i);
      }
    } else {
      // Wrong choices of a product problem are never equal to one another either.
      for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
          EXPECT_FALSE(SameValue(t.boxes[i], t.boxes[j])) << char('A' + i) << char('A' + j);
      const std::vector<int> sizes = TermSizes(question);
      if (sizes.size() == 2) {
        ++twoTerms;
        EXPECT_EQ(type, 7) << "type 9 has no two-term question that fits";
        EXPECT_EQ(sizes, (std::vector<int>{3, 3}));
      } else if (type == 7) {
        EXPECT_TRUE(sizes[0] == 3 || sizes[0] == 4) << sizes[0];
      } else {
        EXPECT_TRUE(sizes[0] == 4 || sizes[0] == 5) << sizes[0];
      }
    }
  }
  for (const char* letter : {"A", "B", "C", "D", "E"})
    EXPECT_GT(letters[letter], 300) << letter;  // one in five each
  if (type == 7) {
    EXPECT_GT(pythagorean, 400);
    EXPECT_GT(twoTerms, 100);
  }
}

// Each explanation restates the problem and rewrites it in the side ratios of the triangle; every
// expression it shows has the value it claims.
TEST_P(IdentityProblems, TheExplanationShowsTheRightValues) {
  const int type = GetParam();
  const std::vector<ProblemTranscript> all = RunTranscript(type, 200, 4100 + type);
  ASSERT_EQ(all.size(), 200u);
  const std::vector<std::string> labels = {"A", "B", "C", "c", "a", "b", "\xCE\xB8"};
  for (const ProblemTranscript& t : all) {
    SCOPED_TRACE("problem " + std::to_string(t.index) + ": " + TranscriptJson(t));
    const std::vector<std::string>& e = t.explanation;
    ASSERT_GE(e.size(), 19u);
    EXPECT_EQ(std::vector<std::string>(e.begin(), e.begin() + 7), labels);
    EXPECT_EQ(e[7],
              "In general any trigonometric identity can be solved by substituting the "
              "definition of any trigonometric function for that function.  Thus:");
    const std::string& question = t.panel.at(3);
    const std::string correctBox =
        t.correct == "E" ? "" : vb::Trim(t.boxes.at(t.correct[0] - 'A'));
    if (!IsPythagorean(t)) {
      ASSERT_EQ(e.size(), 19u);
      EXPECT_EQ(e[9], question);
      EXPECT_EQ(e[11], "         = ");
      EXPECT_TRUE(SameValue(e[12], question)) << e[12];
      EXPECT_EQ(e[14], "         because,");
      EXPECT_TRUE(SameValue(e[16], question)) << e[16];
      ASSERT_EQ(e[18].substr(0, 11), "         = ");
      EXPECT_TRUE(SameValue(e[18].substr(11), question)) << e[18];
      // The expression before rewriting, as drawn: the correct box holds the same factors sorted.
      if (!correctBox.empty()) {
        EXPECT_EQ(FactorCount(e[12]), FactorCount(correctBox));
      }
    } else {
      ASSERT_EQ(e.size(), 22u);
      EXPECT_TRUE(SameValue(e[9], "1")) << e[9];
      if (!correctBox.empty()) {
        EXPECT_EQ(vb::Trim(e[9]), correctBox);
      }
      EXPECT_EQ(e[11], "         = 1");
      EXPECT_EQ(e[13], "         because,");
      EXPECT_EQ(Count(e[15], " "), 0) << e[15];
      EXPECT_TRUE(SameValue(e[15], "1")) << e[15];
      const std::string ratios = e[17];
      ASSERT_EQ(ratios.substr(0, 11), "         = ");
      ASSERT_EQ(ratios.substr(ratios.size() - 4), " = 1");
      EXPECT_TRUE(SameValue(ratios.substr(11, ratios.size() - 15), "1")) << ratios;
      EXPECT_EQ(e[19].substr(0, 8), "Because ");
      const std::string tail = " simplifies to a^2^+b^2^ = c^2^,";
      EXPECT_EQ(e[19].substr(e[19].size() - tail.size()), tail);
      EXPECT_EQ(e[21], "and a^2^+b^2^=c^2^ by the Pythagorean theorem.");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Types, IdentityProblems, ::testing::Values(7, 9),
                         [](const auto& info) { return "Type" + std::to_string(info.param); });

// The three identities, each traced back to the Pythagorean theorem by its own side.
TEST(IdentityExplanations, EachIdentityIsMultipliedByItsOwnSide) {
  std::map<std::string, std::string> seen;  // ratio line -> derivation line
  for (const ProblemTranscript& t : RunTranscript(7, 120, 77)) {
    if (!IsPythagorean(t)) continue;
    seen[t.explanation.at(17)] = t.explanation.at(19);
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  const std::map<std::string, std::string> expected = {
      {"         = (a/c)^2^+(b/c)^2^ = 1",
       "Because c^2^[(a/c)^2^+(b/c)^2^] = 1\xC2\xB7" "c^2^ simplifies to a^2^+b^2^ = c^2^,"},
      {"         = (c/b)^2^-(a/b)^2^ = 1",
       "Because b^2^[(c/b)^2^-(a/b)^2^] = 1\xC2\xB7" "b^2^ simplifies to a^2^+b^2^ = c^2^,"},
      {"         = (c/a)^2^-(b/a)^2^ = 1",
       "Because a^2^[(c/a)^2^-(b/a)^2^] = 1\xC2\xB7" "a^2^ simplifies to a^2^+b^2^ = c^2^,"},
  };
  EXPECT_EQ(seen, expected);
}

}  // namespace
