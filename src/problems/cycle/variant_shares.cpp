#include "problems/cycle/variant_shares.h"

#include <charconv>
#include <cmath>
#include <numbers>
#include <optional>
#include <regex>

namespace {

bool Has(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

bool AnyPanelLineHas(const ProblemTranscript& t, const std::string& part) {
  for (const std::string& line : t.panel)
    if (Has(line, part)) return true;
  return false;
}

bool NoneOfTheAbove(const ProblemTranscript& t) { return t.correct == "E"; }

// The box marked right (type 1: the box that holds the right term).
ProblemVariant Marked(const std::string& letter) {
  return {letter + " right", [letter](const ProblemTranscript& t) { return t.correct == letter; }};
}

// ---- types 11 and 12: which law solves the triangle, and whether an angle is asked -------------

const std::string kAngleSign = "\u2220";

struct TriangleQuestion {
  bool sines = false;
  bool angleAsked = false;
};

// Type 11 lists the given elements and asks "What is ...?"; the law of sines has two angles among
// its four elements, the law of cosines one. Type 12 tells the law of sines as a collision course,
// and calls the unknown X.
TriangleQuestion ReadTriangleQuestion(const ProblemTranscript& t) {
  TriangleQuestion q;
  if (t.type == 12) {
    q.sines = AnyPanelLineHas(t, "collision course");
    q.angleAsked = AnyPanelLineHas(t, "angle of X") || AnyPanelLineHas(t, "paths is X");
    return q;
  }
  int angles = 0;
  for (const std::string& line : t.panel) {
    const bool given = line.rfind("  ", 0) == 0;
    const bool asked = line.rfind("What is ", 0) == 0;
    if (!given && !asked) continue;
    if (Has(line, kAngleSign)) ++angles;
    if (asked) q.angleAsked = Has(line, kAngleSign);
  }
  q.sines = angles == 2;
  return q;
}

bool SinesAngle(const ProblemTranscript& t) {
  const TriangleQuestion q = ReadTriangleQuestion(t);
  return q.sines && q.angleAsked;
}
bool SinesSide(const ProblemTranscript& t) {
  const TriangleQuestion q = ReadTriangleQuestion(t);
  return q.sines && !q.angleAsked;
}
bool CosinesAngle(const ProblemTranscript& t) {
  const TriangleQuestion q = ReadTriangleQuestion(t);
  return !q.sines && q.angleAsked;
}
bool CosinesSide(const ProblemTranscript& t) {
  const TriangleQuestion q = ReadTriangleQuestion(t);
  return !q.sines && !q.angleAsked;
}

// ---- type 17: the asked property, and wrong pairs near it ---------------------------------------

bool AsksParallel(const ProblemTranscript& t) { return AnyPanelLineHas(t, "vectors is parallel."); }
bool AsksPerpendicular(const ProblemTranscript& t) {
  return AnyPanelLineHas(t, "vectors is perpendicular.");
}
bool AsksOrder(const ProblemTranscript& t) { return AnyPanelLineHas(t, "according to magnitude"); }

// A box's number (blanks and a plus sign before it allowed), read with a decimal point whatever
// the locale.
std::optional<double> Number(const std::string& text) {
  std::size_t from = text.find_first_not_of(" \t");
  if (from != std::string::npos && text[from] == '+') ++from;
  if (from == std::string::npos || from == text.size()) return std::nullopt;
  double v = 0;
  const auto [end, ec] = std::from_chars(text.data() + from, text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

// |sin| (parallel) or |cos| (perpendicular) of the angle between the two vectors of a box
// "(a,b) and (c,d)"; none for a box that is no pair.
std::optional<double> PairDeviation(const std::string& box, bool parallel) {
  static const std::regex kPair(R"(\(([^,]+),([^)]+)\) and \(([^,]+),([^)]+)\))");
  std::smatch m;
  if (!std::regex_match(box, m, kPair)) return std::nullopt;
  double v[4];
  for (int i = 0; i < 4; ++i) {
    const std::optional<double> n = Number(m[i + 1]);
    if (!n) return std::nullopt;
    v[i] = *n;
  }
  const double product = parallel ? v[0] * v[3] - v[1] * v[2] : v[0] * v[2] + v[1] * v[3];
  const double lengths = std::hypot(v[0], v[1]) * std::hypot(v[2], v[3]);
  if (lengths == 0) return std::nullopt;
  return std::abs(product) / lengths;
}

// A wrong box whose pair is within 6 degrees of parallel (perpendicular) when that is asked.
bool WrongPairNearTheProperty(const ProblemTranscript& t) {
  const bool parallel = AsksParallel(t);
  if (!parallel && !AsksPerpendicular(t)) return false;
  const double sixDegrees = std::sin(6 * std::numbers::pi / 180);
  for (size_t i = 0; i < t.boxes.size() && i < 4; ++i) {
    if (t.correct == std::string(1, static_cast<char>('A' + i))) continue;
    const std::optional<double> d = PairDeviation(t.boxes[i], parallel);
    if (d && *d < sixDegrees) return true;
  }
  return false;
}

// ---- types 18 and 19: the asked quantity and the story --------------------------------------------------

bool DirectionAsked(const ProblemTranscript& t) {
  return !t.boxes.empty() && !Has(t.boxes[0], "Meters/Second");
}
bool CrashStory(const ProblemTranscript& t) { return AnyPanelLineHas(t, "Two boats crash"); }

// ---- type 23: probabilities ---------------------------------------------------------------------

bool ABoxOutsideZeroToOne(const ProblemTranscript& t) {
  for (size_t i = 0; i < 4 && i < t.boxes.size(); ++i) {
    const std::optional<double> value = Number(t.boxes[i]);
    if (value && (*value < 0 || *value > 1)) return true;
  }
  return false;
}

// ---- types 24 and 27: one series, arithmetic or geometric; three facts or the means ------------

bool Geometric(const ProblemTranscript& t) { return AnyPanelLineHas(t, "geometric"); }

// The whole number that stands right after `before` and right before `after` in a panel line.
std::optional<int> NumberBetween(const ProblemTranscript& t, const std::string& before,
                                 const std::string& after) {
  for (const std::string& line : t.panel) {
    for (size_t at = line.find(before); at != std::string::npos; at = line.find(before, at + 1)) {
      const size_t digits = at + before.size();
      size_t end = digits;
      while (end < line.size() && line[end] >= '0' && line[end] <= '9') ++end;
      if (end > digits && line.compare(end, after.size(), after) == 0)
        return std::stoi(line.substr(digits, end - digits));
    }
  }
  return std::nullopt;
}

// The number of means asked for ("Find 3 arithmetic means", "In 4 years, he will buy"), 0 for a
// fact problem.
int MeanCount(const ProblemTranscript& t) {
  for (const char* series : {" arithmetic mean", " geometric mean"})
    if (const std::optional<int> k = NumberBetween(t, "Find ", series)) return *k;
  if (const std::optional<int> years = NumberBetween(t, "In ", " years, he will buy")) return *years - 1;
  return 0;
}

bool AnyLineHasBoth(const ProblemTranscript& t, const std::string& start, const std::string& part) {
  for (const std::string& line : t.panel)
    if (line.rfind(start, 0) == 0 && Has(line, part)) return true;
  return false;
}

// Where "X" stands, in either wording: "Term #X = 27." or "He bought 27 hats in year X.", ...
bool AsksTermNumber(const ProblemTranscript& t) {
  return AnyPanelLineHas(t, "Term #X") || AnyPanelLineHas(t, "in year X");
}
bool AsksTerm(const ProblemTranscript& t) {
  return AnyLineHasBoth(t, "Term #", " = X") || AnyPanelLineHas(t, "He bought X");
}
bool AsksDifference(const ProblemTranscript& t) {
  return AnyPanelLineHas(t, "difference = X") || AnyPanelLineHas(t, "by X ");
}
bool AsksRatio(const ProblemTranscript& t) {
  return AnyPanelLineHas(t, "ratio = X") || AnyPanelLineHas(t, "buys X times");
}
bool AsksFirstSummed(const ProblemTranscript& t) {
  return AnyPanelLineHas(t, "terms X through") || AnyPanelLineHas(t, "From year X");
}
bool AsksSum(const ProblemTranscript& t) {
  return AnyPanelLineHas(t, " is X.") || AnyLineHasBoth(t, "From year ", " bought X ");
}
bool AsksLastSummed(const ProblemTranscript& t) {
  return AnyPanelLineHas(t, "through X") || AnyPanelLineHas(t, "to year X");
}

ProblemVariant Means(bool geometric, int count) {
  return {std::string(geometric ? "geometric" : "arithmetic") + " means k=" + std::to_string(count),
          [=](const ProblemTranscript& t) { return Geometric(t) == geometric && MeanCount(t) == count; }};
}

// A fact problem of that series asking for that value.
ProblemVariant Fact(bool geometric, const std::string& asked, bool (*asks)(const ProblemTranscript&)) {
  return {std::string(geometric ? "geometric " : "arithmetic ") + asked, [=](const ProblemTranscript& t) {
            return Geometric(t) == geometric && MeanCount(t) == 0 && asks(t);
          }};
}

std::vector<ProblemVariant> SeriesVariants() {
  std::vector<ProblemVariant> v = {{"geometric", Geometric},
                                   {"means", [](const ProblemTranscript& t) { return MeanCount(t) > 0; }},
                                   {"None of the above", NoneOfTheAbove}};
  for (const bool geometric : {false, true})
    for (int k = 1; k <= 7; ++k) v.push_back(Means(geometric, k));
  v.push_back(Fact(false, "term number", AsksTermNumber));
  v.push_back(Fact(false, "term", AsksTerm));
  v.push_back(Fact(false, "d", AsksDifference));
  v.push_back(Fact(false, "first summed", AsksFirstSummed));
  v.push_back(Fact(false, "sum", AsksSum));
  v.push_back(Fact(false, "last summed", AsksLastSummed));
  v.push_back(Fact(true, "term number", AsksTermNumber));
  v.push_back(Fact(true, "term", AsksTerm));
  v.push_back(Fact(true, "r", AsksRatio));
  return v;
}

}  // namespace

std::vector<ProblemVariant> MeasuredVariants(int problemType) {
  switch (problemType) {
    case 1:
      return {Marked("A"), Marked("B"), Marked("C"), Marked("D")};
    case 11:
    case 12:
      return {{"law of sines, an angle asked", SinesAngle},
              {"law of sines, a side asked", SinesSide},
              {"law of cosines, the angle asked", CosinesAngle},
              {"law of cosines, a side asked", CosinesSide},
              {"None of the above", NoneOfTheAbove}};
    case 17:
      return {{"parallel", AsksParallel},
              {"perpendicular", AsksPerpendicular},
              {"order by magnitude", AsksOrder},
              {"a wrong pair within 6 degrees", WrongPairNearTheProperty},
              {"None of the above", NoneOfTheAbove}};
    case 18:
    case 19:
      return {{"direction asked", DirectionAsked},
              {"the crash story", CrashStory},
              {"None of the above", NoneOfTheAbove}};
    case 23:
      return {{"None of the above", NoneOfTheAbove}, {"a box outside 0..1", ABoxOutsideZeroToOne}};
    case 24:
    case 27:
      return SeriesVariants();
    default:
      return {};
  }
}

double VariantShare(const ProblemVariant& variant, const std::vector<ProblemTranscript>& problems) {
  if (problems.empty()) return 0;
  int count = 0;
  for (const ProblemTranscript& t : problems) count += variant.holds(t) ? 1 : 0;
  return static_cast<double>(count) / static_cast<double>(problems.size());
}

std::string VariantSharesLine(int problemType, const std::vector<ProblemTranscript>& problems) {
  std::string line = "type " + std::to_string(problemType) + ", " +
                     std::to_string(problems.size()) + " problems:";
  const std::vector<ProblemVariant> variants = MeasuredVariants(problemType);
  if (variants.empty()) return line + " no variants measured";
  for (size_t i = 0; i < variants.size(); ++i) {
    char share[32];
    const std::to_chars_result r =
        std::to_chars(share, share + sizeof share, 100 * VariantShare(variants[i], problems),
                      std::chars_format::fixed, 1);
    line += (i ? ", " : " ") + variants[i].name + " " + std::string(share, r.ptr) + " %";
  }
  return line;
}
