/*
 * Reads what a type 16 problem asks from its panel lines and works out the answer from the vectors
 * it shows. ReadType16Question scans the lines in order and stops at the first one matching an
 * unknown-vector, quadrant or figure sentence. It takes the vectors from that line or from fixed
 * offsets after it. PairAnswer, ProductAnswer and QuadrantAnswer compute the answer for the form
 * read, and BoxStatesAnswer compares a box's text with it.
 */
#include "vectors/modzel06_problem_reader.h"

#include <algorithm>
#include <cmath>
#include <regex>

using testing_support::ParseShownNumber;
using testing_support::ParseShownVector;
using testing_support::ShownVector;

namespace modzel06_test {

namespace {

const std::regex kFigureSentence(R"(In the figure, U=(\([^)]*\)) and V=(\([^)]*\))\.)");
const std::regex kScaledQuestion(R"(What is (twice|three times)?)");
const std::regex kSumQuestion(R"(the (sum|difference) of the two vectors\?)");
const std::regex kQuadrantQuestion(
    R"((The|Twice the|Three times the) (sum|difference) of the following vectors is in which quadrant\?)");
const std::regex kUnknownQuestion(
    R"(The (sum|difference) of U=(\([^)]*\)) and V=\(x,y\) is c=(\([^)]*\))\.)");

bool Has(const std::vector<std::string>& panel, const std::string& line) {
  return std::find(panel.begin(), panel.end(), line) != panel.end();
}

// Covers both the lowercase words of the figure question and the capitalised quadrant phrases;
// "The" or an empty capture gives 1.
int ScaleOf(const std::string& word) {
  if (word == "twice" || word == "Twice the") return 2;
  if (word == "three times" || word == "Three times the") return 3;
  return 1;
}

// On a parse failure q is left unchanged and the caller returns nullopt.
bool SetVectors(Type16Question& q, const std::string& u, const std::string& v) {
  const auto pu = ParseShownVector(u), pv = ParseShownVector(v);
  if (!pu || !pv) return false;
  q.u = *pu;
  q.v = *pv;
  q.uText = u;
  q.vText = v;
  return true;
}

}  // namespace

std::optional<Type16Question> ReadType16Question(const std::vector<std::string>& panel) {
  Type16Question q;
  // Set when lone "x" and "y" entries appear anywhere in the panel.
  q.hasFigure = Has(panel, "x") && Has(panel, "y");
  std::smatch m;
  for (size_t i = 0; i < panel.size(); ++i) {
    const std::string& line = panel[i];
    if (std::regex_match(line, m, kUnknownQuestion)) {
      q.asked = Asked::UnknownVector;
      q.difference = m[1] == "difference";
      // Here v receives c, the stated result, not the unknown vector.
      if (!SetVectors(q, m[2], m[3])) return std::nullopt;
      return q;
    }
    if (std::regex_match(line, m, kQuadrantQuestion)) {
      q.asked = Asked::Quadrant;
      q.scale = ScaleOf(m[1]);
      q.difference = m[2] == "difference";
      // The a= and b= vectors sit two and four entries below the question.
      if (i + 4 >= panel.size()) return std::nullopt;
      const auto a = testing_support::After(panel[i + 2], "a=");
      const auto b = testing_support::After(panel[i + 4], "b=");
      if (!a || !b || !SetVectors(q, *a, *b)) return std::nullopt;
      return q;
    }
    if (std::regex_match(line, m, kFigureSentence)) {
      // The question follows on the second and third entries after the figure sentence.
      if (!SetVectors(q, m[1], m[2]) || i + 3 >= panel.size()) return std::nullopt;
      const std::string& first = panel[i + 2];
      const std::string& second = panel[i + 3];
      std::smatch s;
      if (first == "What is the norm of the" && second == "cross product of the two vectors?") {
        q.asked = Asked::CrossNorm;
      } else if (first == "What is the dot product" && second == "of the two vectors?") {
        q.asked = Asked::Dot;
      } else if (std::regex_match(first, s, kScaledQuestion) &&
                 std::regex_match(second, m, kSumQuestion)) {
        q.asked = Asked::ScaledPair;
        q.scale = ScaleOf(s[1]);
        q.difference = m[1] == "difference";
      } else {
        return std::nullopt;
      }
      return q;
    }
  }
  return std::nullopt;
}

ShownVector PairAnswer(const Type16Question& q) {
  const double sign = q.difference ? -1 : 1;
  // Example: U=(1,2) and c=(4,1) in a sum give V = (3,-1).
  if (q.asked == Asked::UnknownVector) {
    // U + V = c gives V = c - U; U - V = c gives V = U - c.
    return q.difference ? ShownVector{q.u.x - q.v.x, q.u.y - q.v.y}
                        : ShownVector{q.v.x - q.u.x, q.v.y - q.u.y};
  }
  // Example: twice the difference of (1,2) and (3,-1) is 2*(-2,3) = (-4,6).
  return {q.scale * (q.u.x + sign * q.v.x), q.scale * (q.u.y + sign * q.v.y)};
}

double ProductAnswer(const Type16Question& q) {
  // Example: for U=(1,2) and V=(3,-1) the cross norm is |1*(-1) - 2*3| = 7 and the dot product is
  // 3 - 2 = 1.
  if (q.asked == Asked::CrossNorm) return std::abs(q.u.x * q.v.y - q.u.y * q.v.x);
  return q.u.x * q.v.x + q.u.y * q.v.y;
}

std::string QuadrantAnswer(const Type16Question& q) {
  const ShownVector s = PairAnswer(q);
  // A zero x gives II or III and a zero y gives IV or III; (-4,6) gives II.
  if (s.x > 0) return s.y > 0 ? "I" : "IV";
  return s.y > 0 ? "II" : "III";
}

bool BoxStatesAnswer(const Type16Question& q, const std::string& box) {
  switch (q.asked) {
    case Asked::CrossNorm:
    case Asked::Dot: {
      // The parsed box number must equal the product exactly as a double.
      const auto n = ParseShownNumber(box);
      return n && *n == ProductAnswer(q);
    }
    case Asked::Quadrant: return box == QuadrantAnswer(q);
    // ScaledPair and UnknownVector both compare the box's vector with PairAnswer component by
    // component.
    default: {
      const auto p = ParseShownVector(box);
      const ShownVector a = PairAnswer(q);
      return p && p->x == a.x && p->y == a.y;
    }
  }
}

}  // namespace modzel06_test
