// Type 17 checked by its own arithmetic: every pair in a box is tested for the asked property by
// its cross or dot product, and the three given vectors are ordered by their lengths, all from
// the numbers the screen shows; exactly the marked box (or none, when "None of the above" is
// marked) must be right, and the explanation must say the same.

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "support/quick_transcript.h"
#include "support/transcript.h"
#include "support/vector_texts.h"

using namespace testing_support;

namespace {

constexpr int kTranscriptType12 = 17;

const std::string kIntro = "Assume that all vectors originate from the origin.";
const std::regex kPairBox(R"((\([^)]*\)) and (\([^)]*\)))");
const std::regex kOrderQuestion(R"(Arrange the vectors according to magnitude from (smallest|largest) to (smallest|largest)\.)");

enum class Asked12 { Parallel, Perpendicular, Order };

struct Type17Question {
  Asked12 asked = Asked12::Parallel;
  std::array<ShownVector, 3> given{};  // A, B, C
  std::array<std::string, 3> givenText{};
  bool largestFirst = false;
};

std::optional<Type17Question> ReadQuestion(const std::vector<std::string>& panel) {
  if (panel.size() < 4 || panel[1] != kIntro || panel[2] != "") return std::nullopt;
  Type17Question q;
  if (panel[3] == "Which of the following pairs of vectors is parallel.") return q;
  if (panel[3] == "Which of the following pairs of vectors is perpendicular.") {
    q.asked = Asked12::Perpendicular;
    return q;
  }
  if (panel.size() != 10 || panel[3] != "You are given the following three vectors:")
    return std::nullopt;
  q.asked = Asked12::Order;
  for (int i = 0; i < 3; ++i) {
    const auto text = After(panel[5 + i], std::string(1, static_cast<char>('A' + i)) + ":  ");
    const auto v = text ? ParseShownVector(*text) : std::nullopt;
    if (!v) return std::nullopt;
    q.given[i] = *v;
    q.givenText[i] = *text;
  }
  std::smatch m;
  if (!std::regex_match(panel[9], m, kOrderQuestion) || m[1] == m[2]) return std::nullopt;
  q.largestFirst = m[1] == "largest";
  return q;
}

double ShownProduct(Asked12 asked, ShownVector a, ShownVector b) {
  return asked == Asked12::Parallel ? a.x * b.y - a.y * b.x : a.x * b.x + a.y * b.y;
}

// Whether some exactly parallel (perpendicular) pair shows as a, b: its first vector is whole, its
// second rounded to hundredths, which moves the product by at most 0.005 (|a.x| + |a.y|).
bool CanBeRight(Asked12 asked, ShownVector a, ShownVector b) {
  return std::abs(ShownProduct(asked, a, b)) <= 0.005 * (std::abs(a.x) + std::abs(a.y)) + 1e-4;
}

struct ShownPair {
  ShownVector first, second;
  std::string firstText, secondText;
};

std::optional<ShownPair> ReadPair(const std::string& box) {
  std::smatch m;
  if (!std::regex_match(box, m, kPairBox)) return std::nullopt;
  const auto a = ParseShownVector(m[1]), b = ParseShownVector(m[2]);
  if (!a || !b) return std::nullopt;
  return ShownPair{*a, *b, m[1], m[2]};
}

double SquaredLength(ShownVector v) { return v.x * v.x + v.y * v.y; }

// "B,A,C": the letters from the smallest length up, or from the largest down.
std::string CorrectOrder(const Type17Question& q) {
  std::string letters = "ABC";
  std::sort(letters.begin(), letters.end(), [&q](char a, char b) {
    return SquaredLength(q.given[a - 'A']) < SquaredLength(q.given[b - 'A']);
  });
  if (q.largestFirst) std::reverse(letters.begin(), letters.end());
  return std::string{letters[0], ',', letters[1], ',', letters[2]};
}

bool Tie(const Type17Question& q) {
  const double a = SquaredLength(q.given[0]), b = SquaredLength(q.given[1]),
               c = SquaredLength(q.given[2]);
  return a == b || b == c || c == a;
}

// The letters of the boxes A-D that are right.
std::string RightBoxes(const Type17Question& q, const ProblemTranscript& t) {
  std::string right;
  for (int i = 0; i < 4; ++i) {
    const std::string& box = t.boxes[i];
    bool holds = false;
    if (q.asked == Asked12::Order) {
      std::string letters = box;
      letters.erase(std::remove(letters.begin(), letters.end(), ','), letters.end());
      std::sort(letters.begin(), letters.end());
      EXPECT_EQ(letters, "ABC") << box;
      holds = box == CorrectOrder(q);
    } else {
      const std::optional<ShownPair> p = ReadPair(box);
      EXPECT_TRUE(p.has_value()) << box;
      if (!p) continue;
      holds = CanBeRight(q.asked, p->first, p->second);
    }
    if (holds) right += static_cast<char>('A' + i);
  }
  return right;
}

struct Tally12 {
  int parallel = 0, perpendicular = 0, order = 0, reversed = 0, none = 0;
};

}  // namespace

TEST(Modzel12Transcript, ExactlyTheMarkedBoxIsRightByTheShownNumbers) {
  const std::vector<ProblemTranscript> all = RunProblemsOnly(kTranscriptType12, 2000, 171717);
  ASSERT_EQ(all.size(), 2000u);
  ExpectSoundBoxes(all);
  Tally12 tally;
  for (const ProblemTranscript& t : all) {
    SCOPED_TRACE("problem " + std::to_string(t.index));
    ASSERT_FALSE(t.panel.empty());
    EXPECT_EQ(t.panel[0], "PROBLEM TYPE 17");
    const std::optional<Type17Question> q = ReadQuestion(t.panel);
    ASSERT_TRUE(q.has_value()) << "no question read";
    ASSERT_EQ(t.boxes.size(), 5u);
    if (q->asked == Asked12::Order) {
      EXPECT_FALSE(Tie(*q)) << "two vectors of one length";
    }
    const std::string right = RightBoxes(*q, t);
    if (t.correct == "E")
      EXPECT_EQ(right, "") << "box " << right << " is right but E is marked";
    else
      EXPECT_EQ(right, t.correct);
    tally.parallel += q->asked == Asked12::Parallel;
    tally.perpendicular += q->asked == Asked12::Perpendicular;
    tally.order += q->asked == Asked12::Order;
    tally.reversed += q->asked == Asked12::Order && q->largestFirst;
    tally.none += t.correct == "E";
  }
  EXPECT_GT(tally.parallel, 550);
  EXPECT_GT(tally.perpendicular, 550);
  EXPECT_GT(tally.order, 550);
  EXPECT_GT(tally.reversed, 250);
  EXPECT_GT(tally.none, 230);
  EXPECT_LT(tally.none, 380);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

namespace {

// What rounding to hundredths leaves open for a pair, judged from the four numbers its box shows,
// each taken as up to half a hundredth off: the products of every choice of the numbers moved
// half a hundredth up or down. The product is linear in each number, so its least and greatest
// values over all such numbers lie among these 16 choices.
struct RoundingRange {
  double least = 0, greatest = 0;
  double farthestMove = 0;  // from the shown product
  bool HoldsZero() const { return least <= 0 && 0 <= greatest; }
};

RoundingRange RangeOf(Asked12 asked, const ShownPair& p) {
  constexpr double kHalfHundredth = 0.005;
  const double shown = ShownProduct(asked, p.first, p.second);
  RoundingRange r{shown, shown, 0};
  for (int choice = 0; choice < 16; ++choice) {
    const auto moved = [choice](double v, int bit) {
      return v + ((choice >> bit) & 1 ? kHalfHundredth : -kHalfHundredth);
    };
    const double product =
        ShownProduct(asked, {moved(p.first.x, 0), moved(p.first.y, 1)},
                     {moved(p.second.x, 2), moved(p.second.y, 3)});
    r.least = std::min(r.least, product);
    r.greatest = std::max(r.greatest, product);
    r.farthestMove = std::max(r.farthestMove, std::abs(product - shown));
  }
  return r;
}

}  // namespace

// A student who works the products out from the boxes finds exactly one pair that rounding can
// explain, the marked one (none when "None of the above" is marked): every other pair's product
// lies beyond what rounding its own shown numbers can do, further from 0 than the right pair's
// and than anything rounding could do to the right one. The run reaches problem 11764 of seed
// 90003, whose wrong (-2,-2) and (-8.46,-8.44) came nearer 0 than the right pair.
TEST(Modzel12Transcript, EveryWrongPairIsBeyondWhatRoundingCanDoToTheRightOne) {
  const std::vector<ProblemTranscript> all = RunProblemsOnly(kTranscriptType12, 11765, 90003);
  ASSERT_EQ(all.size(), 11765u);
  int pairProblems = 0;
  for (const ProblemTranscript& t : all) {
    const std::optional<Type17Question> q = ReadQuestion(t.panel);
    ASSERT_TRUE(q.has_value()) << "problem " << t.index;
    if (q->asked == Asked12::Order) continue;
    ++pairProblems;
    std::array<ShownPair, 4> pairs;
    for (int i = 0; i < 4; ++i) {
      const std::optional<ShownPair> p = ReadPair(t.boxes[i]);
      ASSERT_TRUE(p.has_value()) << "problem " << t.index << ": " << t.boxes[i];
      pairs[i] = *p;
    }
    const int right = t.correct == "E" ? -1 : t.correct[0] - 'A';
    ASSERT_TRUE(right >= -1 && right < 4) << "problem " << t.index << ": " << t.correct;
    const auto product = [&q](const ShownPair& p) {
      return std::abs(ShownProduct(q->asked, p.first, p.second));
    };
    const double rightProduct = right < 0 ? 0 : product(pairs[right]);
    const double rightMove = right < 0 ? 0 : RangeOf(q->asked, pairs[right]).farthestMove;
    for (int i = 0; i < 4; ++i) {
      const RoundingRange range = RangeOf(q->asked, pairs[i]);
      if (i == right) {
        EXPECT_TRUE(range.HoldsZero()) << "problem " << t.index << ": right " << t.boxes[i];
      } else {
        EXPECT_FALSE(range.HoldsZero()) << "problem " << t.index << ": wrong " << t.boxes[i];
        EXPECT_GT(product(pairs[i]), rightProduct)
            << "problem " << t.index << ": wrong " << t.boxes[i] << " against right "
            << t.boxes[right];
        EXPECT_GT(product(pairs[i]), rightMove)
            << "problem " << t.index << ": wrong " << t.boxes[i] << " against right "
            << t.boxes[right];
      }
    }
  }
  EXPECT_GT(pairProblems, 7000);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

namespace {

// The explanation's product of a wrong pair is the product of the numbers printed beside it, to
// the two decimals shown.
void ExpectProductOf(Asked12 asked, const ShownPair& p, double stated) {
  EXPECT_NEAR(stated, ShownProduct(asked, p.first, p.second), 0.001);
}

void CheckPairExplanation(const Type17Question& q, const ProblemTranscript& t) {
  const bool parallel = q.asked == Asked12::Parallel;
  const std::string property = parallel ? "parallel" : "perpendicular";
  const std::string sign = parallel ? " x " : " \u00B7 ";
  const std::vector<std::string>& e = t.explanation;
  ASSERT_EQ(e.size(), 12u);
  EXPECT_EQ(e[0], "For two vectors to be " + property + ", their " +
                      (parallel ? "cross" : "dot") + " product must be equal to 0.");
  for (int i = 0; i < 4; ++i) {
    const std::optional<ShownPair> p = ReadPair(t.boxes[i]);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(e[1 + 2 * i], "");
    const std::string head =
        std::string(1, static_cast<char>('A' + i)) + ": " + p->firstText + sign + p->secondText +
        " = ";
    const auto value = After(e[2 + 2 * i], head);
    ASSERT_TRUE(value.has_value()) << e[2 + 2 * i] << " / " << head;
    const auto stated = ParseShownNumber(*value);
    ASSERT_TRUE(stated.has_value()) << *value;
    if (t.correct[0] == 'A' + i) {
      EXPECT_EQ(*value, "0");
    } else {
      EXPECT_NE(*stated, 0) << e[2 + 2 * i];
      ExpectProductOf(q.asked, *p, *stated);
    }
  }
  EXPECT_EQ(e[9], "");
  EXPECT_EQ(e[10], "From the above it can be seen that");
  const std::string subject =
      t.correct == "E" ? "none of the above" : t.boxes[t.correct[0] - 'A'];
  EXPECT_EQ(e[11], subject + " are " + property + ".");
}

void CheckOrderExplanation(const Type17Question& q, const ProblemTranscript& t) {
  const std::vector<std::string>& e = t.explanation;
  ASSERT_EQ(e.size(), 12u);
  EXPECT_EQ(e[0], "The length of the vector (u,v) is calculated as \u221A(u^2^+v^2^).");
  EXPECT_EQ(e[1], "Using this formula, the lengths are");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(e[2 + 2 * i], "");
    const std::string head = std::string(1, static_cast<char>('A' + i)) + ":  \u2225" +
                             q.givenText[i] + "\u2225 = ";
    const auto value = After(e[3 + 2 * i], head);
    ASSERT_TRUE(value.has_value()) << e[3 + 2 * i];
    const auto stated = ParseShownNumber(*value);
    ASSERT_TRUE(stated.has_value()) << *value;
    EXPECT_NEAR(*stated, std::sqrt(SquaredLength(q.given[i])), 0.0051);
  }
  EXPECT_EQ(e[8], "");
  EXPECT_EQ(e[9], "From the above it is obvious that ");
  EXPECT_EQ(e[10], "the correct order");
  EXPECT_EQ(e[11], std::string(q.largestFirst ? "from largest to smallest" : "from smallest to largest") +
                       " is " + CorrectOrder(q) + ".");
}

}  // namespace

TEST(Modzel12Transcript, TheExplanationComputesEveryBoxAndNamesTheRightAnswer) {
  int none = 0;
  RunTranscript(kTranscriptType12, 400, 1717, [&none](const ProblemTranscript& t) {
    SCOPED_TRACE("problem " + std::to_string(t.index));
    const std::optional<Type17Question> q = ReadQuestion(t.panel);
    ASSERT_TRUE(q.has_value());
    none += t.correct == "E";
    if (q->asked == Asked12::Order)
      CheckOrderExplanation(*q, t);
    else
      CheckPairExplanation(*q, t);
  });
  EXPECT_GT(none, 30);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
