// Problem type 25 on 2,000 seeded problems, each checked by working out what it shows: the
// proposition on the panel is parsed and evaluated over the eight cases read from the table
// figure, and the boxes are compared with that row.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/quick_transcript.h"
#include "support/transcript.h"

using namespace testing_support;

namespace {

const std::string kArrow = "\u2192";
// (p c1 q) c0 (q c2 r) with NOT as a postfix ' on the first statement of a part only.
const std::regex kForm("\\((p'|p (\\^|v|\u2192) q)\\) (\\^|v|\u2192) \\((q'|q (\\^|v|\u2192) r)\\)");

struct Case {
  bool p = false, q = false, r = false;
};

// A proposition as the panel shows it, after "s = ": brackets, p, q, r, the binary connectives
// ^ v → and the postfix ' (NOT).
class Proposition {
 public:
  explicit Proposition(std::string text) : text_(std::move(text)) {}

  // The value for one case; nullopt when the text is not a well-formed proposition.
  std::optional<bool> Evaluate(const Case& c) {
    at_ = 0;
    case_ = c;
    arrows_ = 0;
    const std::optional<bool> v = Expression();
    if (at_ != text_.size()) return std::nullopt;
    return v;
  }
  int Arrows() const { return arrows_; }

 private:
  void Blanks() {
    while (at_ < text_.size() && text_[at_] == ' ') ++at_;
  }
  bool Take(const std::string& s) {
    Blanks();
    if (text_.compare(at_, s.size(), s) != 0) return false;
    at_ += s.size();
    return true;
  }
  std::optional<bool> Expression() {
    std::optional<bool> a = Unary();
    if (!a) return std::nullopt;
    for (const char* op : {"^", "v", "\u2192"}) {
      if (!Take(op)) continue;
      const std::optional<bool> b = Unary();
      if (!b) return std::nullopt;
      if (std::string(op) == "^") return *a && *b;
      if (std::string(op) == "v") return *a || *b;
      ++arrows_;
      return !*a || *b;
    }
    return a;
  }
  std::optional<bool> Unary() {
    std::optional<bool> v = Primary();
    while (v && Take("'")) v = !*v;
    return v;
  }
  std::optional<bool> Primary() {
    if (Take("(")) {
      const std::optional<bool> v = Expression();
      if (!v || !Take(")")) return std::nullopt;
      return v;
    }
    if (Take("p")) return case_.p;
    if (Take("q")) return case_.q;
    if (Take("r")) return case_.r;
    return std::nullopt;
  }

  std::string text_;
  size_t at_ = 0;
  Case case_;
  int arrows_ = 0;
};

struct Shown {
  std::string proposition;  // after "s = ", the drawn arrow as →
  bool arrowDrawn = false;
  std::vector<Case> cases;  // from the table's rows p, q, r
  int questionMarks = 0;
};

// Panel: heading, question, the proposition (whole, or "s = ", first piece, the arrow's blank
// name, second piece), the legend's ten texts, then the table: p q r s, the letters case by
// case (p, q, r) and eight "?".
std::optional<Shown> ReadPanel(const std::vector<std::string>& panel) {
  static const std::vector<std::string> legend = {"EXPLANATION", "OF SYMBOLS", "v",   "^",  "'",
                                                  kArrow,        "OR",         "AND", "NOT", "IMPLIES"};
  Shown s;
  size_t i = 2;
  if (panel.size() < 3 || panel[0] != "PROBLEM TYPE 25" ||
      panel[1] != "Select the answer choice that correctly completes the bottom row of the truth "
                  "table for this proposition:")
    return std::nullopt;
  if (panel[i] == "s = ") {
    if (panel.size() < 6 || panel[i + 2] != "  ") return std::nullopt;
    s.proposition = panel[i + 1] + " " + kArrow + " " + panel[i + 3];
    s.arrowDrawn = true;
    i += 4;
  } else if (panel[i].rfind("s = ", 0) == 0) {
    s.proposition = panel[i].substr(4);
    i += 1;
  } else {
    return std::nullopt;
  }
  for (const std::string& text : legend)
    if (i >= panel.size() || panel[i++] != text) return std::nullopt;
  for (const char* label : {"p", "q", "r", "s"})
    if (i >= panel.size() || panel[i++] != label) return std::nullopt;
  auto truth = [&](bool& v) {
    if (i >= panel.size() || (panel[i] != "T" && panel[i] != "F")) return false;
    v = panel[i++] == "T";
    return true;
  };
  for (int k = 0; k < 8; ++k) {
    Case c;
    if (!truth(c.p) || !truth(c.q) || !truth(c.r)) return std::nullopt;
    s.cases.push_back(c);
  }
  for (; i < panel.size(); ++i) s.questionMarks += panel[i] == "?" ? 1 : 100;
  return s;
}

// "T   F   ...   T    ": eight letters with three blanks between neighbours and four after.
std::string BoxText(const std::string& letters) {
  std::string text;
  for (size_t k = 0; k < letters.size(); ++k) text += (k ? "   " : "") + letters.substr(k, 1);
  return text + "    ";
}

std::string Flip(const std::string& row, const std::set<int>& cases) {
  std::string out = row;
  for (const int k : cases) out[k - 1] = out[k - 1] == 'T' ? 'F' : 'T';
  return out;
}

}  // namespace

TEST(Modzel21Problems, ExactlyTheMarkedBoxCompletesTheTable) {
  const std::vector<ProblemTranscript> all = RunProblemsOnly(25, 2000, 2525);
  ASSERT_EQ(all.size(), 2000u);
  ExpectSoundBoxes(all);
  int none = 0, arrows = 0;
  std::map<std::string, int> seenRows;
  for (const ProblemTranscript& t : all) {
    SCOPED_TRACE("problem " + std::to_string(t.index));
    const std::optional<Shown> shown = ReadPanel(t.panel);
    ASSERT_TRUE(shown) << "the panel is not a truth-table problem";
    EXPECT_EQ(shown->questionMarks, 8);

    Proposition proposition(shown->proposition);
    std::string row;
    for (const Case& c : shown->cases) {
      const std::optional<bool> v = proposition.Evaluate(c);
      ASSERT_TRUE(v) << "cannot read s = " << shown->proposition;
      row += *v ? "T" : "F";
    }
    // Two bracketed parts joined by AND, OR or IMPLIES; at most one IMPLIES, and only drawn.
    EXPECT_TRUE(std::regex_match(shown->proposition, kForm)) << shown->proposition;
    EXPECT_LE(proposition.Arrows(), 1);
    EXPECT_EQ(proposition.Arrows() == 1, shown->arrowDrawn);
    arrows += shown->arrowDrawn;

    ASSERT_EQ(t.boxes.size(), 5u);
    EXPECT_EQ(t.boxes[4], "None of the above");
    std::string rightBox = "E";
    std::set<std::string> boxRows;
    for (int b = 0; b < 4; ++b) {
      if (t.boxes[b] == BoxText(row)) rightBox.assign(1, static_cast<char>('A' + b));
      boxRows.insert(t.boxes[b]);
    }
    EXPECT_EQ(t.correct, rightBox) << "s = " << shown->proposition << " gives " << row;
    // The shown rows: the right one (unless E is right), its negation, and the rows with the
    // cases 5-8, 1-4 and (only when E is right) the even cases flipped.
    std::set<std::string> expected = {BoxText(Flip(row, {1, 2, 3, 4, 5, 6, 7, 8})),
                                      BoxText(Flip(row, {5, 6, 7, 8})),
                                      BoxText(Flip(row, {1, 2, 3, 4}))};
    expected.insert(BoxText(t.correct == "E" ? Flip(row, {2, 4, 6, 8}) : row));
    EXPECT_EQ(boxRows, expected);
    none += t.correct == "E";
    ++seenRows[row];
  }
  EXPECT_GT(none, 300);  // one in five
  EXPECT_LT(none, 500);
  EXPECT_GT(arrows, 200);
  EXPECT_TRUE(seenRows.count("TTTTTTTT"));  // a proposition true in every case still has 4 rows
}
