// The level mark-up of type 21: the layout into rows and the checks a problem passes before it is
// shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vb.h"
#include "problems/vectors/modzel18_layout.h"

namespace {

const std::string kDot = "\xF8";

// Row indices start at 1. Trailing blanks are trimmed with vb::RTrim, so the expected rows need no
// padding.
std::vector<std::string> Rows(const std::string& laidOut) {
  std::vector<std::string> rows;
  for (int j = 1; j <= LayoutRowCount(laidOut); ++j) rows.push_back(vb::RTrim(LayoutRow(laidOut, j)));
  return rows;
}

struct LayoutCase {
  std::string markup;
  std::vector<std::string> rows;  // top first, trailing blanks left out
};

}  // namespace

// In "XuPd" the u lifts P one row above X and the d returns, so P stands in column 2 of the top
// row and X in column 1 of the row below.
TEST(Modzel18Layout, RowsFromTheTopWithEveryCharacterInItsOwnColumn) {
  const std::vector<LayoutCase> cases = {
      {"1", {"1"}},
      {"logdPuX", {"log X", "   P"}},
      {"XuPd", {" P", "X"}},
      {"Pu[logdPuX]d", {" [log X]", "P    P"}},
      {"1[Pu0d]", {"   0", "1[P ]"}},
      {"(logdOPuXu5d - logdOPuXu4d)",
       {"       5         4", "(log  X  - log  X )", "     P         P"}},
      {"[Xu.5d" + kDot + "Xu.5d]uPd", {"  .5  .5 P", "[X  " + kDot + "X  ]"}},
      {"{logdPuPuXd}", {"      X", "{log P }", "    P"}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.markup);
    const ExpressionLayout laid = LayOutExpression(c.markup);
    // None of these cases needs more than three rows, so none is flagged.
    EXPECT_FALSE(laid.fourthLevel);
    EXPECT_EQ(Rows(laid.text), c.rows);
    // Every row but the last is 80 characters long, so row j starts at 80 (j - 1) + 1.
    EXPECT_EQ(laid.text.size(), 80 * (c.rows.size() - 1) + LayoutRow(laid.text, c.rows.size()).size());
  }
}

// "Pu2u3u4ddd" climbs three rows above P, one row too many, while the check at the end climbs only
// one.
TEST(Modzel18Layout, AFourthLevelIsReportedAndTheTextLeftAsItWas) {
  for (const std::string markup : {"logdPuPu(Pu[logdPuX]d)d", "Xu(Pu[XuYd]d)d", "Pu2u3u4ddd"}) {
    SCOPED_TRACE(markup);
    const ExpressionLayout laid = LayOutExpression(markup);
    EXPECT_TRUE(laid.fourthLevel);
    EXPECT_EQ(laid.text, markup);
  }
  EXPECT_FALSE(LayOutExpression("Pu[logdPuX]d").fourthLevel);
}

// Rows are 80 characters long and at most three fit: 240 characters give 3 rows, and 241 give 0.
TEST(Modzel18Layout, RowCountsByLength) {
  const std::vector<std::pair<int, int>> cases = {{1, 1}, {80, 1}, {81, 2}, {160, 2},
                                                  {161, 3}, {240, 3}, {241, 0}};
  for (const auto& [length, rows] : cases)
    EXPECT_EQ(LayoutRowCount(std::string(length, 'x')), rows) << length;
  // A row past the end of the text comes back empty.
  EXPECT_EQ(LayoutRow("abc", 2), "");
}

TEST(Modzel18Layout, ReplaceAllReplacesEveryOccurrence) {
  EXPECT_EQ(ReplaceAll("logdPu(X/Y)", "(X/Y)", "X"), "logdPuX");
  // When the pattern does not occur, the text is returned unchanged.
  EXPECT_EQ(ReplaceAll("logdPu(Q/Y)", "(X/Y)", "Q"), "logdPu(Q/Y)");
  EXPECT_EQ(ReplaceAll("(logdOPuX - logdOPuY)", "O", " "), "(logd PuX - logd PuY)");
  // Neighbouring occurrences are each replaced.
  EXPECT_EQ(ReplaceAll("OO", "O", " "), "  ");
  // The inserted text is not searched again, so a replacement containing the pattern does not
  // repeat.
  EXPECT_EQ(ReplaceAll("ab", "a", "aa"), "aab");
}

TEST(Modzel18Layout, VariableSetsOfXAndY) {
  struct Case {
    std::string question, answer;
    int slot;
    bool same;
  };
  const std::vector<Case> cases = {
      {"log X", "X", 1, true},          {"log X - log Y", "log (X/Y)", 2, true},
      {"log X - log Y", "log X", 3, false}, {"Q", "Y", 4, false},
      {"log Q", "P", 1, true},          {"X", "log Y", 5, true},
      {"1[P ]", "1", 3, true},
  };
  // The slot changes the outcome: "log X - log Y" passes against "log (X/Y)" in slot 2 but fails
  // against "log X" in slot 3.
  for (const Case& c : cases)
    EXPECT_EQ(isSameVariableSet(c.question, c.answer, c.slot), c.same)
        << c.question << " / " << c.answer << " in slot " << c.slot;
}

TEST(Modzel18Layout, RowsMustNotEndInAMinusOrAPeriod) {
  EXPECT_TRUE(isLayoutRowsClean(LayOutExpression("logdPuX - logdPuY").text));
  EXPECT_FALSE(isLayoutRowsClean(LayOutExpression("logdPuX.").text));
  // The period lands on the bottom row after P, so that row ends in one.
  EXPECT_FALSE(isLayoutRowsClean(LayOutExpression("Pu[logdPuX]d.").text));
  EXPECT_FALSE(isLayoutRowsClean(LayOutExpression("logdPuX -").text));
  EXPECT_FALSE(isLayoutRowsClean(LayOutExpression("(logdOPuXu5d - logdOPuXu4d).").text));
  // The ".5" periods sit inside the top row, which ends in P, so this passes.
  EXPECT_TRUE(isLayoutRowsClean(LayOutExpression("[Xu.5d" + kDot + "Xu.5d]uPd").text));
}

// A letter inside the base of a logarithm replaced by a form with levels of its own: the form's
// exponent falls on the row of "log" itself.
TEST(Modzel18Layout, LogarithmBasesMustBeOneLetter) {
  EXPECT_TRUE(isLogBaseSimple("logdPuX"));
  EXPECT_TRUE(isLogBaseSimple("(logdOPuXu5d - logdOPuXu4d)"));
  EXPECT_TRUE(isLogBaseSimple("Pu[{1/(logdXuP)}]d"));
  EXPECT_TRUE(isLogBaseSimple("XuPd"));
  // Each failing base has rows of its own, not a single letter like the P in the cases above.
  EXPECT_FALSE(isLogBaseSimple("1/(logd(Pu[logdPuX]d)uP)"));
  EXPECT_FALSE(isLogBaseSimple("1/(logd{logdPuPuXd}uP)"));
  EXPECT_FALSE(isLogBaseSimple("1/(logd[(XuPd)u(1/P)d]uP)"));
}
