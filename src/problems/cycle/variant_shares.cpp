#include "problems/cycle/variant_shares.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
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

std::optional<double> Number(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (*end != '\0') return std::nullopt;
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

}  // namespace

std::vector<ProblemVariant> MeasuredVariants(int problemType) {
  switch (problemType) {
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
    std::snprintf(share, sizeof share, " %.1f %%", 100 * VariantShare(variants[i], problems));
    line += (i ? ", " : " ") + variants[i].name + share;
  }
  return line;
}
