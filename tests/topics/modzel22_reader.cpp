/*
 * Turns the panel of a type 24 or 27 series problem into a SeriesQuestion and decides which of
 * boxes A-D answer it. ReadQuestion picks the story or numerical reader by type. Each reader
 * matches panel lines against fixed sentence patterns and fills either the means fields or three
 * facts whose texts still hold "X". RightBoxes checks a means box with ListFits. For a fact box it
 * puts the box's number in place of X, resolves the facts to integers and searches candidate steps
 * and first terms for a ten-term series that satisfies them all.
 */
#include "topics/modzel22_reader.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <regex>

namespace modzel22_test {

namespace {

using Int = __int128;

// A fact slot, captured as one group: the literal X or a signed integer.
const std::string kNum = "(X|-?\\d+)";

// Accepts an optional minus and 1 to 15 digits with surrounding spaces, so stoll never sees a
// value beyond long long; anything else, including "X", gives nullopt.
std::optional<long long> Whole(const std::string& text) {
  static const std::regex whole(R"(\s*(-?\d{1,15})\s*)");
  std::smatch m;
  if (!std::regex_match(text, m, whole)) return std::nullopt;
  return std::stoll(m[1]);
}

std::string Resolve(const std::string& text, long long x) {
  return text == "X" ? std::to_string(x) : text;
}

struct Resolved {
  std::vector<std::pair<long long, long long>> terms;  // number, value
  std::optional<long long> step;
  struct Run {
    long long from, to, total;
  };
  std::vector<Run> sums;
};

// Only the terms 1..10 exist; a run "from a to b" is the terms between them either way.
std::optional<Resolved> ResolveFacts(const SeriesQuestion& q, long long x) {
  Resolved r;
  for (const Fact& f : q.facts) {
    std::array<long long, 3> v{};
    for (int i = 0; i < 3; ++i) {
      // Empty slots are skipped and stay 0, so a Term's third slot and a Step's last two are never
      // read.
      if (f.text[i].empty()) continue;
      const std::optional<long long> n = Whole(Resolve(f.text[i], x));
      // A slot that fails to parse, such as an over-long number, rejects the facts for this x.
      if (!n) return std::nullopt;
      v[i] = *n;
    }
    switch (f.kind) {
      case Fact::Kind::Term:
        if (v[0] < 1 || v[0] > 10) return std::nullopt;
        r.terms.push_back({v[0], v[1]});
        break;
      case Fact::Kind::Step:
        // Two Step facts must agree; a conflicting pair allows no series.
        if (r.step && *r.step != v[0]) return std::nullopt;
        r.step = v[0];
        break;
      case Fact::Kind::Sum:
        if (v[0] < 1 || v[0] > 10 || v[1] < 1 || v[1] > 10) return std::nullopt;
        r.sums.push_back({std::min(v[0], v[1]), std::max(v[0], v[1]), v[2]});
        break;
    }
  }
  return r;
}

// The ten terms of the series with first term a1 and step t; false when they leave 64 bits.
bool Terms(Series s, Int a1, Int t, std::array<Int, 11>& terms) {
  // Index 0 is unused so terms[n] is term n; terms from 2 on are kept within ±2^62 before the next
  // addition or multiplication.
  const Int limit = Int(1) << 62;
  terms[1] = a1;
  for (int n = 2; n <= 10; ++n) {
    terms[n] = s == Series::Arithmetic ? terms[n - 1] + t : terms[n - 1] * t;
    if (terms[n] > limit || terms[n] < -limit) return false;
  }
  return true;
}

bool AllHold(const Resolved& r, const std::array<Int, 11>& terms) {
  for (const auto& [n, v] : r.terms)
    if (terms[n] != v) return false;
  for (const Resolved::Run& run : r.sums) {
    Int sum = 0;
    for (long long n = run.from; n <= run.to; ++n) sum += terms[n];
    if (sum != run.total) return false;
  }
  return true;
}

// Every step the stated terms allow: a given step; for an arithmetic series any d up to the
// spread of the values; for a geometric one every r with |r|^(n-1) not above |value| of some
// stated term n > 1.
std::vector<long long> StepsToTry(Series s, const Resolved& r) {
  if (r.step) return {*r.step};
  // biggest is at least 1 and ignores sum totals, so a question with only sums still tries d from
  // -4 to 4.
  long long biggest = 1;
  for (const auto& [n, v] : r.terms) biggest = std::max(biggest, std::llabs(v));
  std::vector<long long> steps;
  if (s == Series::Arithmetic) {
    // Example: stated values 7 and -3 give biggest 7 and d from -16 to 16.
    for (long long d = -2 * biggest - 2; d <= 2 * biggest + 2; ++d) steps.push_back(d);
    return steps;
  }
  long long bound = biggest + 1;
  for (const auto& [n, v] : r.terms) {
    if (n < 2 || v == 0) continue;
    // most is the largest t with t^(n-1) <= |v|. Example: term 4 = 54 gives 2^3 = 8 and 3^3 = 27,
    // then 4^3 = 64 > 54, so most is 3.
    long long most = 1;
    for (long long t = 2;; ++t) {
      Int p = 1;
      for (long long i = 1; i < n && p <= std::llabs(v); ++i) p *= t;
      if (p > std::llabs(v)) break;
      most = t;
    }
    // The tightest stated term sets the bound; term 1 and zero values set none, which leaves
    // biggest + 1.
    bound = std::min(bound, most);
  }
  for (long long t = 1; t <= bound; ++t) {
    steps.push_back(t);
    steps.push_back(-t);
  }
  return steps;
}

bool SomeSeriesFits(Series s, const Resolved& r) {
  for (const long long t : StepsToTry(s, r)) {
    // Only a given ratio can be 0, and it is skipped.
    if (s == Series::Geometric && t == 0) continue;
    std::vector<Int> firstTerms;
    // The first Term fact fixes term 1 for this step; the other facts are only checked against the
    // result.
    if (!r.terms.empty()) {
      const auto [n, v] = r.terms.front();
      if (s == Series::Arithmetic) {
        // Example: term 3 = 10 with d = 4 gives a1 = 10 - 2*4 = 2.
        firstTerms.push_back(Int(v) - Int(n - 1) * t);
      } else {
        Int p = 1;
        for (long long i = 1; i < n; ++i) p *= t;
        // Term 1 must be whole: term 3 = 18 with r = 3 gives a1 = 2, while r = 4 gives none.
        if (Int(v) % p == 0) firstTerms.push_back(Int(v) / p);
      }
    } else if (s == Series::Arithmetic && !r.sums.empty()) {
      // m A1 + t (from-1 + ... + to-1) = total
      const Resolved::Run& run = r.sums.front();
      // Solves for term 1 from the first run. Example: run 2..4 with total 30 and d = 3 gives m =
      // 3 and index sum 6, so rest = 30 - 18 = 12 and a1 = 4; the terms 7, 10 and 13 add to 30.
      const Int m = run.to - run.from + 1;
      const Int rest = Int(run.total) - Int(t) * ((run.from - 1 + run.to - 1) * m / 2);
      if (rest % m == 0) firstTerms.push_back(rest / m);
    }
    // A geometric question with no Term fact, or a question with neither terms nor sums, leaves
    // firstTerms empty and so fits no series.
    for (const Int a1 : firstTerms) {
      std::array<Int, 11> terms{};
      if (Terms(s, a1, t, terms) && AllHold(r, terms)) return true;
    }
  }
  return false;
}

std::vector<std::string> QuestionLines(const ProblemTranscript& t) {
  std::vector<std::string> lines;
  // The first panel entry and all empty entries are left out; the readers index what remains from
  // 0.
  for (size_t i = 1; i < t.panel.size(); ++i)
    if (!t.panel[i].empty()) lines.push_back(t.panel[i]);
  return lines;
}

Series SeriesNamed(const std::string& word) {
  return word == "arithmetic" ? Series::Arithmetic : Series::Geometric;
}

void ReadNumerical(const std::vector<std::string>& lines, SeriesQuestion& q) {
  // The means question is one panel entry whose two sentences are joined by a newline.
  static const std::regex means(R"(Find (\d+) (arithmetic|geometric) means? between\n(-?\d+) and (-?\d+)\.)");
  static const std::regex given(R"(You are given an? (arithmetic|geometric) sequence\.)");
  static const std::regex term("Term #" + kNum + " = " + kNum + "\\.");
  static const std::regex step("The common (difference|ratio) = " + kNum + "\\.");
  static const std::regex sum("The sum of terms " + kNum + " through " + kNum + " is " + kNum + "\\.");
  std::smatch m;
  if (lines.size() == 1 && std::regex_match(lines[0], m, means)) {
    q.means = true;
    q.meanCount = std::stoi(m[1]);
    q.series = SeriesNamed(m[2]);
    q.first = std::stoll(m[3]);
    q.last = std::stoll(m[4]);
    // The noun must be plural exactly when meanCount is not 1, so both "1 means" and "2 mean" are
    // flagged.
    if ((q.meanCount == 1) != (lines[0].find("means ") == std::string::npos)) q.error = "plural";
    return;
  }
  // A fact question has exactly five entries: the series sentence, three facts and the question.
  if (lines.size() != 5 || !std::regex_match(lines[0], m, given) || lines[4] != "What is X?") {
    q.error = "not a fact question";
    return;
  }
  q.series = SeriesNamed(m[1]);
  for (size_t i = 1; i <= 3; ++i) {
    // A difference sentence in a geometric question, or a ratio sentence in an arithmetic one,
    // matches no branch and counts as unread; a later unread line overwrites the earlier message.
    if (std::regex_match(lines[i], m, term))
      q.facts.push_back({Fact::Kind::Term, {m[1], m[2], ""}});
    else if (std::regex_match(lines[i], m, step) &&
             (m[1] == "difference") == (q.series == Series::Arithmetic))
      q.facts.push_back({Fact::Kind::Step, {m[2], "", ""}});
    else if (std::regex_match(lines[i], m, sum))
      q.facts.push_back({Fact::Kind::Sum, {m[1], m[2], m[3]}});
    else
      q.error = "unread fact: " + lines[i];
  }
}

void ReadStory(const std::vector<std::string>& lines, SeriesQuestion& q) {
  // The opening entry holds two sentences separated by two spaces; its name and item captures are
  // spliced unescaped into every later pattern.
  static const std::regex opening(
      R"((Mike|Eric|Nate|Anil|Jeff|Toby|Paul|Jim) buys (marbles|hats|CDs|comic books) each year\.  )"
      R"(The number bought each year follows an? (arithmetic|geometric) sequence\.)");
  std::smatch m;
  if (lines.empty() || !std::regex_match(lines[0], m, opening)) {
    q.error = "no story opening";
    return;
  }
  const std::string who = m[1], item = m[2];
  q.series = SeriesNamed(m[3]);
  const std::regex thisYear("This year " + who + " bought (\\d+) " + item + "\\.");
  const std::regex inYears("In (\\d+) years, he will buy (\\d+) " + item + "\\.");
  const std::string howMany = "How many " + item + " will he buy in each of the intervening years, respectively?";
  std::smatch a, b;
  // Example: 2 bought this year and 162 bought in 4 years give first 2, last 162 and 3 means for
  // the years between.
  if (lines.size() == 4 && std::regex_match(lines[1], a, thisYear) && std::regex_match(lines[2], b, inYears) &&
      lines[3] == howMany) {
    q.means = true;
    q.first = std::stoll(a[1]);
    q.meanCount = std::stoi(b[1]) - 1;
    q.last = std::stoll(b[2]);
    return;
  }
  // A story states the value before the year, so the captures are swapped into (year, value).
  const std::regex term("He bought " + kNum + " " + item + " in year " + kNum + "\\.");
  const std::regex more(q.series == Series::Arithmetic
                            ? who + " increases his stash of " + item + " by " + kNum + " " + item + " a year\\."
                            : "He buys " + kNum + " times more " + item + " each year than he did the previous year\\.");
  const std::regex sum("From year " + kNum + " to year " + kNum + ", " + who + " bought " + kNum + " " + item + "\\.");
  if (lines.size() != 5 || lines[4] != "What is X?") {
    q.error = "not a story question";
    return;
  }
  for (size_t i = 1; i <= 3; ++i) {
    if (std::regex_match(lines[i], m, term))
      q.facts.push_back({Fact::Kind::Term, {m[2], m[1], ""}});
    else if (std::regex_match(lines[i], m, more))
      q.facts.push_back({Fact::Kind::Step, {m[1], "", ""}});
    else if (std::regex_match(lines[i], m, sum))
      q.facts.push_back({Fact::Kind::Sum, {m[1], m[2], m[3]}});
    else
      q.error = "unread fact: " + lines[i];
  }
}

}  // namespace

SeriesQuestion ReadQuestion(const ProblemTranscript& t) {
  SeriesQuestion q;
  q.story = t.type == 27;
  const std::vector<std::string> lines = QuestionLines(t);
  if (q.story)
    ReadStory(lines, q);
  else
    ReadNumerical(lines, q);
  // A fact question must name X in exactly one slot across its facts; only slots equal to "X" are
  // counted.
  if (q.error.empty() && !q.means) {
    int xs = 0;
    for (const Fact& f : q.facts) xs += static_cast<int>(std::count(f.text.begin(), f.text.end(), "X"));
    if (xs != 1) q.error = "X stands " + std::to_string(xs) + " times";
  }
  return q;
}

bool FactsHoldWith(const SeriesQuestion& q, long long x) {
  const std::optional<Resolved> r = ResolveFacts(q, x);
  return r && SomeSeriesFits(q.series, *r);
}

bool ListFits(const SeriesQuestion& q, const std::string& list) {
  // The list is framed by the two given terms, so a list of the right length yields meanCount + 2
  // values.
  std::vector<Int> x{q.first};
  size_t from = 0;
  for (;;) {
    const size_t comma = list.find(',', from);
    // With no comma left, substr takes the rest; an empty piece, as from a trailing comma or an
    // empty list, fails Whole.
    const std::optional<long long> n = Whole(list.substr(from, comma - from));
    if (!n) return false;
    x.push_back(*n);
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  x.push_back(q.last);
  if (static_cast<int>(x.size()) != q.meanCount + 2) return false;
  for (size_t i = 1; i + 1 < x.size(); ++i) {
    if (q.series == Series::Arithmetic) {
      if (x[i] - x[i - 1] != x[i + 1] - x[i]) return false;
    } else if (x[i - 1] == 0 || x[i] == 0 || x[i] * x[i] != x[i - 1] * x[i + 1]) {
      return false;
    }
  }
  return true;
}

std::string RightBoxes(const SeriesQuestion& q, const ProblemTranscript& t) {
  std::string letters;
  // At most the first four boxes are judged, and their letters come out in box order, e.g. "AC".
  for (size_t i = 0; i < 4 && i < t.boxes.size(); ++i) {
    bool right = false;
    if (q.means) {
      right = ListFits(q, t.boxes[i]);
    } else if (const std::optional<long long> x = Whole(t.boxes[i])) {
      right = FactsHoldWith(q, *x);
    }
    if (right) letters += static_cast<char>('A' + i);
  }
  return letters;
}

}  // namespace modzel22_test
