/*
 * Turns the text a student sees for a triangle problem into known sides and angles, solves the
 * triangle, and judges an answer box against the result. ReadGivenLines reads the lettered given
 * lines and the question from the panel, and ReadPlaneStory reads the two-plane story; both fill
 * the same ShownTriangle. Solve picks a law of cosines or sines from which elements are given. It
 * evaluates that law at every corner of the box the given values could span before their rounding
 * to four decimals, and keeps one Range per candidate answer. ReadBox parses the box text, and
 * IsRight accepts it when its numbers fall within those ranges, allowing for the box's own
 * rounding. Each reader and Solve fail by returning nullopt with the reason written to why.
 */
#include "advanced/modzel09_shown_triangle.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <regex>

namespace modzel09_testing {

namespace {

const std::string kAngle = "\xE2\x88\xA0";  // U+2220
const std::string kNbsp = "\xC2\xA0";
const std::string kDegree = "\xC2\xB0";
// Matches an unsigned decimal such as "12", "3.5" or ".25"; it has no sign or exponent.
const std::string kNumber = "([0-9]*\\.?[0-9]+)";

// Half a unit of the fourth decimal, and a hair for the arithmetic.
constexpr double kHalfUnit = 0.5e-4 + 1e-8;

double Deg(double radians) { return radians * 180 / std::numbers::pi; }
double Rad(double degrees) { return degrees * std::numbers::pi / 180; }
double Clamp1(double v) { return std::clamp(v, -1.0, 1.0); }

// The search resumes after the inserted text, so text produced by a replacement is never matched
// again.
std::string ReplaceAll(std::string s, const std::string& find, const std::string& with) {
  for (size_t at = 0; (at = s.find(find, at)) != std::string::npos; at += with.size())
    s.replace(at, find.size(), with);
  return s;
}

// Drops leading spaces, squeezes each run of spaces to one and trims trailing ones; only ' '
// counts, so line breaks must be turned into spaces first, as ReadPlaneStory does.
std::string Collapse(const std::string& s) {
  std::string out;
  for (const char c : s) {
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Widens the range by kHalfUnit on each side because the tested value is itself rounded to four
// decimals; with Range {2.5, 2.6}, 2.60004 is accepted but 2.6001 is not.
bool InRange(double v, const Range& r) { return v >= r.lo - kHalfUnit && v <= r.hi + kHalfUnit; }

// One story value: a number, or X for the unknown (kept as NaN).
double StoryValue(const std::string& s) {
  // The NaN marks the unknown, which ReadPlaneStory later finds with isnan; stod throws on text
  // that is neither X nor a number.
  if (s == "X") return std::numeric_limits<double>::quiet_NaN();
  return std::stod(ReplaceAll(s, kDegree, ""));
}

}  // namespace

// Scans every panel line: a match of given adds one element, a match of asked sets the unknown,
// and any other line is ignored. Angles need the kAngle mark, the kDegree suffix and an upper-case
// letter; sides need lower case and neither mark.
std::optional<ShownTriangle> ReadGivenLines(const ProblemTranscript& t, std::string& why) {
  // The angle mark and the degree suffix are optional groups, so a line that mixes them still
  // matches and is then rejected below instead of being skipped; the regexes are built once.
  static const std::regex given("^ *((?:" + kAngle + ")?)([A-Ca-c])" + kNbsp + "=" + kNbsp +
                                kNumber + "((?:" + kDegree + ")?)$");
  static const std::regex asked("^What is ((?:" + kAngle + ")?)([A-Ca-c])\\?$");
  ShownTriangle tri;
  for (const std::string& line : t.panel) {
    std::smatch m;
    if (std::regex_match(line, m, given)) {
      const bool angle = !m[1].str().empty();
      const char letter = m[2].str()[0];
      if (angle != !m[4].str().empty() || angle != bool(std::isupper(letter))) {
        why = "a given line mixes sides and angles: " + line;
        return std::nullopt;
      }
      // emplace leaves an existing letter unchanged and reports false, which is how a repeated
      // given is caught.
      if (!tri.given.emplace(letter, std::stod(m[3].str())).second) {
        why = "given twice: " + line;
        return std::nullopt;
      }
    } else if (std::regex_match(line, m, asked)) {
      // A later question line overwrites the unknown taken from an earlier one.
      tri.unknown = m[2].str()[0];
      if (!m[1].str().empty() != bool(std::isupper(tri.unknown))) {
        why = "the question mixes a side and an angle: " + line;
        return std::nullopt;
      }
    }
  }
  // Needs exactly three distinct givens and an unknown that is not one of them; an unknown of 0
  // means no question line matched.
  if (tri.given.size() != 3 || tri.unknown == 0 || tri.given.count(tri.unknown)) {
    why = "not three given elements and one unknown";
    return std::nullopt;
  }
  return tri;
}

// Joins the panel lines after panel[0], skipping lines of one character or fewer, into one
// single-spaced story. It then matches the opening sentence and either the cosines story or the
// sines story. Values are keyed by letter: lower case for the side opposite a point, upper case
// for the angle at it.
std::optional<ShownTriangle> ReadPlaneStory(const ProblemTranscript& t, std::string& why) {
  std::string story;
  for (size_t i = 1; i < t.panel.size(); ++i)
    if (t.panel[i].size() > 1) story += t.panel[i] + " ";
  // Newlines and kNbsp become plain spaces so the regexes can rely on single ordinary spaces
  // between words.
  story = ReplaceAll(ReplaceAll(story, "\n", " "), kNbsp, " ");
  story = Collapse(story);

  // Both patterns also accept X, so the unknown can sit in any slot; ang requires kDegree after a
  // number but not after X.
  static const std::string num = "(X|[0-9]*\\.?[0-9]+)";
  static const std::string ang = "(X|[0-9]*\\.?[0-9]+" + kDegree + ")";
  static const std::regex intro("^Two planes take off at the same time from (.+?) Airport - Point "
                                "([ABC])\\. (.*)$");
  static const std::regex cosines("^Plane 1 is now " + num +
                           " mile\\(s\\) away from the airport\\. Plane 2 is now " + num +
                           " mile\\(s\\) away from the airport\\. The planes are " + num +
                           " mile\\(s\\) apart\\. The angle between their flight paths is " +
                           ang + "\\. Solve for X\\.$");
  static const std::regex sines("^Plane 1 flies " + num + " miles to point ([ABC])\\. Plane 2 flies " +
                         num + " miles to point ([ABC])\\. At point ([ABC]), plane 2 turns so that "
                         "its new path makes an angle of " + ang + " with its old path\\. At point "
                         "([ABC]), plane 1 turns so that its new path makes an angle of " + ang +
                         " with its old path\\. The planes are now on a head-on collision "
                         "course\\. Solve for X\\.$");
  std::smatch m;
  if (!std::regex_match(story, m, intro)) {
    why = "no first sentence: " + story;
    return std::nullopt;
  }
  ShownTriangle tri;
  tri.airport = m[1].str();
  tri.airportPoint = m[2].str()[0];
  const std::string rest = m[3].str();
  const char p = tri.airportPoint;
  std::map<char, double> all;
  const auto lower = [](char c) { return static_cast<char>(std::tolower(c)); };

  // Both planes start at p, and the leg to one of the other points lies opposite the third point.
  // With p = 'B', others is "AC": plane 1 gives c, plane 2 gives a, the distance apart gives b,
  // and the angle between the paths gives B.
  if (std::regex_match(rest, m, cosines)) {
    // Plane 1 flies towards q1, plane 2 towards q2; which letter is which does not matter.
    std::string others;
    for (const char c : std::string("ABC"))
      if (c != p) others += c;
    all[lower(others[1])] = StoryValue(m[1]);  // airport to q1 lies opposite q2
    all[lower(others[0])] = StoryValue(m[2]);
    all[lower(p)] = StoryValue(m[3]);
    all[p] = StoryValue(m[4]);
  } else if (std::regex_match(rest, m, sines)) {
    tri.lawOfSinesStory = true;
    const char q1 = m[2].str()[0], q2 = m[4].str()[0];
    // Each plane must turn at the point it flew to, and p, q1 and q2 must all differ.
    if (m[5].str()[0] != q2 || m[7].str()[0] != q1 || q1 == q2 || q1 == p || q2 == p) {
      why = "the points of the story do not make a triangle: " + story;
      return std::nullopt;
    }
    // Plane 1's leg from p to q1 lies opposite q2. With p 'A', q1 'B' and q2 'C': plane 1 gives c,
    // plane 2 gives b, and the turns give C and B.
    all[lower(q2)] = StoryValue(m[1]);
    all[lower(q1)] = StoryValue(m[3]);
    all[q2] = StoryValue(m[6]);  // turning at a point: the angle inside the triangle there
    all[q1] = StoryValue(m[8]);
  } else {
    why = "a story of neither kind: " + rest;
    return std::nullopt;
  }
  // Each story supplies four values, so exactly one must be X; a second NaN fails at once.
  for (const auto& [key, value] : all) {
    if (std::isnan(value)) {
      if (tri.unknown) {
        why = "two unknowns";
        return std::nullopt;
      }
      tri.unknown = key;
    } else {
      tri.given[key] = value;
    }
  }
  if (!tri.unknown || tri.given.size() != 3) {
    why = "not one X and three values";
    return std::nullopt;
  }
  return tri;
}

// Tries the laws in this order: an angle from three sides (cosines); an angle from its opposite
// side and a side with its angle (sines, Kind::Angles); a side from the two other sides and the
// angle between them (cosines); a side from the two other sides and an angle opposite one of them
// (Kind::Roots); otherwise a side from one side and the angles (sines). The chosen law is stored
// in solve so it can be re-run on shifted inputs.
std::optional<Solution> Solve(const ShownTriangle& t, std::string& why) {
  const char u = t.unknown;
  const auto has = [&t](char c) { return t.given.count(c) > 0; };
  const auto up = [](char c) { return static_cast<char>(std::toupper(c)); };
  const auto low = [](char c) { return static_cast<char>(std::tolower(c)); };
  std::string others;  // the two letters besides the unknown's
  for (const char c : std::string("abc"))
    if (c != low(u)) others += c;
  const char y = others[0], z = others[1];

  Solution s;
  s.unknownIsAngle = std::isupper(u);
  using Values = std::map<char, double>;
  std::function<std::vector<double>(const Values&)> solve;

  if (s.unknownIsAngle && has('a') && has('b') && has('c')) {
    s.method = "cosines";
    // Clamp1 keeps acos defined when rounding pushes the ratio just past plus or minus 1; sides 3,
    // 4, 5 with x = 5 give (9+16-25)/24 = 0, so 90 degrees.
    solve = [=](const Values& v) {
      const double x = v.at(low(u)), p = v.at(y), q = v.at(z);
      return std::vector<double>{Deg(std::acos(Clamp1((p * p + q * q - x * x) / (2 * p * q))))};
    };
  } else if (s.unknownIsAngle && has(low(u)) &&
             ((has(y) && has(up(y))) || (has(z) && has(up(z))))) {
    s.method = "sines";
    s.kind = Solution::Kind::Angles;
    const char known = has(y) && has(up(y)) ? y : z;
    // Returns the acute asin answer, its supplement and the known angle; the third is carried so
    // its spread can become otherAngle and take part in the triangle checks.
    solve = [=](const Values& v) {
      const double first = Deg(std::asin(Clamp1(v.at(low(u)) * std::sin(Rad(v.at(up(known)))) /
                                                v.at(known))));
      return std::vector<double>{first, 180 - first, v.at(up(known))};
    };
  } else if (!s.unknownIsAngle && has(y) && has(z) && has(up(u))) {
    s.method = "cosines";
    // max(0, ...) keeps sqrt from seeing a tiny negative caused by rounding.
    solve = [=](const Values& v) {
      const double p = v.at(y), q = v.at(z);
      return std::vector<double>{
          std::sqrt(std::max(0.0, p * p + q * q - 2 * p * q * std::cos(Rad(v.at(up(u))))))};
    };
  } else if (!s.unknownIsAngle && has(y) && has(z) && (has(up(y)) || has(up(z)))) {
    s.method = "cosines";
    s.kind = Solution::Kind::Roots;
    const char opposite = has(up(y)) ? y : z;  // the side facing the given angle
    const char beside = opposite == y ? z : y;
    // The unknown side s satisfies a² = s² + c² - 2sc·cos(angle), so s = c·cos(angle) ± root. With
    // a = 5, c = 8 and 30 degrees, c·cos = 6.928 and root = 3, giving 9.928 and 3.928.
    solve = [=](const Values& v) {
      const double a = v.at(opposite), c = v.at(beside), angle = Rad(v.at(up(opposite)));
      const double root = std::sqrt(std::max(0.0, a * a - c * c * std::pow(std::sin(angle), 2)));
      return std::vector<double>{c * std::cos(angle) + root, c * std::cos(angle) - root};
    };
  } else if (!s.unknownIsAngle && (has(y) || has(z))) {
    s.method = "sines";
    const char known = has(y) ? y : z;
    // The angle left unstated is 180 minus the stated ones, and the side follows as
    // known·sin(angle opposite u) / sin(angle opposite known).
    solve = [=](const Values& v) {
      Values angle;
      double sum = 0;
      for (const char c : std::string("ABC"))
        if (v.count(c)) sum += angle[c] = v.at(c);
      for (const char c : std::string("ABC"))
        if (!v.count(c)) angle[c] = 180 - sum;
      return std::vector<double>{v.at(known) * std::sin(Rad(angle[up(u)])) /
                                 std::sin(Rad(angle[up(known)]))};
    };
  } else {
    why = "no law solves this set of given elements";
    return std::nullopt;
  }

  // Every corner of the rounding box of the three given values, and its centre.
  std::vector<std::pair<char, double>> given(t.given.begin(), t.given.end());
  std::vector<Range> ranges;
  // Corners 0 to 7 use bit i to shift given i up or down by kHalfUnit, so corner 5 (binary 101)
  // raises the first and third givens and lowers the second. Corner 8 is the unshifted centre, and
  // each range is the minimum and maximum over all nine results.
  for (int corner = 0; corner <= 8; ++corner) {
    Values v;
    for (size_t i = 0; i < given.size(); ++i) {
      const double shift = corner == 8 ? 0 : ((corner >> i) & 1 ? kHalfUnit : -kHalfUnit);
      v[given[i].first] = given[i].second + shift;
    }
    const std::vector<double> r = solve(v);
    // Sized on the first result and started empty (lo infinite, hi minus infinite), so the first
    // min and max set both ends.
    if (ranges.empty())
      ranges.assign(r.size(), Range{std::numeric_limits<double>::infinity(),
                                    -std::numeric_limits<double>::infinity()});
    for (size_t k = 0; k < r.size(); ++k) {
      ranges[k].lo = std::min(ranges[k].lo, r[k]);
      ranges[k].hi = std::max(ranges[k].hi, r[k]);
    }
  }

  // The exact shown values decide the kind-specific answers below.
  Values centre(t.given.begin(), t.given.end());
  const std::vector<double> c = solve(centre);
  // The known angle's spread moves to otherAngle, leaving only the acute and obtuse candidates in
  // value; if the acute answer plus the known angle reaches 180, no triangle fits.
  if (s.kind == Solution::Kind::Angles) {
    s.otherAngle = ranges[2];
    ranges.pop_back();
    if (c[0] + c[2] >= 180) {
      why = "the shown values make no triangle";
      return std::nullopt;
    }
    // Near 90 degrees the two are one answer seen through the rounding.
    s.twoAnswers = c[1] + c[2] < 180 - 0.01 && ranges[1].lo - ranges[0].hi > 2 * kHalfUnit;
  } else if (s.kind == Solution::Kind::Roots) {
    // Two answers exactly when the smaller root is positive at the centre, as with 9.928 and
    // 3.928.
    s.twoAnswers = c[1] > 0;
  }
  s.value = ranges;
  return s;
}

// A single number may be negative and may carry kDegree, while a pair never does, so a pair always
// reads as sides; " 14 or -10.1731" gives {14, -10.1731}.
std::optional<BoxValue> ReadBox(const std::string& text) {
  static const std::regex one("^ ?(-?[0-9]*\\.?[0-9]+)((?:" + kDegree + ")?)$");
  static const std::regex two("^ ?(-?[0-9]*\\.?[0-9]+) or (-?[0-9]*\\.?[0-9]+)$");
  std::smatch m;
  BoxValue box;
  if (std::regex_match(text, m, one)) {
    box.numbers = {std::stod(m[1])};
    box.degrees = !m[2].str().empty();
  } else if (std::regex_match(text, m, two)) {
    box.numbers = {std::stod(m[1]), std::stod(m[2])};
  } else {
    return std::nullopt;
  }
  return box;
}

// A degree sign that disagrees with the unknown's kind fails first. Single needs value[0]; Angles
// accepts the obtuse candidate only when twoAnswers is set.
bool IsRight(const Solution& s, const BoxValue& box) {
  if (box.degrees != s.unknownIsAngle) return false;
  const std::vector<double>& v = box.numbers;
  switch (s.kind) {
    case Solution::Kind::Single:
      return v.size() == 1 && InRange(v[0], s.value[0]);
    case Solution::Kind::Angles:
      return v.size() == 1 &&
             (InRange(v[0], s.value[0]) || (s.twoAnswers && InRange(v[0], s.value[1])));
    case Solution::Kind::Roots: {
      // A single number must fit the larger root, and the smaller root must either be non-positive
      // within rounding or coincide with it.
      const Range& larger = s.value[0];
      const Range& smaller = s.value[1];
      if (v.size() == 1)  // one root, the other not positive, or a double root
        return InRange(v[0], larger) && (smaller.lo <= kHalfUnit || InRange(v[0], smaller));
      // Both numbers of a pair must be positive, and they may appear in either order.
      if (v[0] <= 0 || v[1] <= 0) return false;
      return (InRange(v[0], larger) && InRange(v[1], smaller)) ||
             (InRange(v[1], larger) && InRange(v[0], smaller));
    }
  }
  return false;
}

}  // namespace modzel09_testing
