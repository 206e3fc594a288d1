// The identity table of the comprehensive identities and its text operations.

#include <gtest/gtest.h>

#include <cmath>

#include "problems/advanced/identity_table.h"
#include "problems/advanced/modzel16.h"
#include "problems/cycle/transcript.h"
#include "support/identity_text_eval.h"

using namespace testing_support;

namespace {

// Test literals write a symbol code as <n>.
std::string C(const std::string& literal) {
  // Turns each <n> into the single character with code n; for example "sin<145>A" becomes "sin",
  // one byte, "A". A '<' with no later '>' is copied as it stands.
  std::string out;
  for (size_t i = 0; i < literal.size(); ++i) {
    const size_t close = literal[i] == '<' ? literal.find('>', i) : std::string::npos;
    if (close == std::string::npos) {
      out += literal[i];
    } else {
      out += static_cast<char>(std::stoi(literal.substr(i + 1, close - i - 1)));
      i = close;
    }
  }
  return out;
}

// What a person reads in an answer box, for the evaluator.
std::string Shown(const std::string& expression) {
  // Runs the display conversion and then the answer-box transcript, so the evaluator reads the
  // same text a person sees.
  return TranscriptText(MODZEL16::DisplayForm(expression), kAnswerBoxes);
}

const IdentityTable& T() { return IdentityTableLiterals(); }

// Compares the two shown forms numerically. On failure it prints both texts and the evaluator's
// error.
void ExpectAgree(const std::string& left, const std::string& right) {
  std::string error;
  EXPECT_TRUE(IdentityTextsAgree(Shown(left), Shown(right), &error))
      << Shown(left) << " vs " << Shown(right) << " " << error;
}

}  // namespace

TEST(IdentityTable, HoldsTheLiteralsInTheirPlaces) {
  const struct {
    int entry;
    const char* text;
  } rows[] = {
      {1, "sin(A+B)sin(A+B)"}, {2, "sin<145>(A+B)"}, {5, "sec(A+B)sec(A+B)"},
      {11, "cot(A+B)cot(A+B)"}, {12, "cot<145>(A+B)"}, {13, "sin(A-B)sin(A-B)"},
      {23, "cot(A-B)cot(A-B)"}, {24, "cot<145>(A-B)"},
      {25, "tanAcosA"}, {27, "[(<191>)<133>{(1-cos2A)/2}]"},
      {28, "{2<248>tan<192>A/[1+tan<145><192>A]}"}, {39, "[{cotAcotA-1}/{2<248>cot2A}]"},
      {53, "{1/2}<248>sin(A+B)-{1/2}<248>sin(A-B)"},
      {54, "2"}, {55, "2"}, {56, "4"}, {57, "4"}, {58, "<192>"}, {59, ".5"},
      {60, "sinA"}, {66, "1"}, {72, "cosAsinB"},
      {73, "{1/2}<248>"}, {74, "<192>"}, {75, "sinAsinA"}, {76, "sin<145>A"},
      {79, "secAsecA"}, {80, "sec<145>A"}, {85, "cotAcotA"}, {86, "cot<145>A"},
  };
  // Each listed entry must match its literal exactly once the codes are converted.
  for (const auto& r : rows) EXPECT_EQ(T()[r.entry], C(r.text)) << r.entry;
  EXPECT_EQ(T()[0], "");
  // Entry 0 is empty, and entries 1 to 86 must all hold text.
  for (int e = 1; e <= 86; ++e) EXPECT_FALSE(T()[e].empty()) << e;
}

// Every equivalent form equals its simple form, also with a compound argument and scaled by each
// coefficient pair: the operations keep identities true.
TEST(IdentityTable, EveryEquivalentFormEqualsItsSimpleFormHoweverRewritten) {
  // A group's equivalent forms occupy entries first through first+count-1. Each must agree with
  // the group's simple form.
  for (int g = 1; g <= kGroupCount; ++g) {
    const EquivalentForms forms = EquivalentFormsOf(g);
    for (int e = forms.first; e < forms.first + forms.count; ++e) {
      SCOPED_TRACE("group " + std::to_string(g) + ", entry " + std::to_string(e));
      const std::string simple = T()[SimpleFormEntry(g)];
      ExpectAgree(T()[e], simple);
      // Putting a compound argument into both sides must keep them equal, for example cosA into
      // cos(A-B).
      for (const std::string argument : {"(A+B)", "(A-B)"}) {
        const std::string form = SubstituteArgument(T()[e], argument);
        const std::string answer = SubstituteArgument(simple, argument);
        ExpectAgree(form, answer);
        // Entries 54 to 59 hold coefficient and factor pairs. With k=1 it uses T[54] "2" with
        // T[55] "2" read as 2.0. With k=3 it uses T[58] with T[59] ".5" read as 0.5.
        for (int k = 1; k <= 3; ++k) {
          const std::string coefficient = T()[52 + 2 * k];
          const double factor = std::stod(T()[53 + 2 * k]);
          // Both sides scale the same letter by the same coefficient, so an identity must survive.
          for (const char letter : {'A', 'B'})
            ExpectAgree(ScaleAngleLetter(form, letter, coefficient, factor),
                        ScaleAngleLetter(answer, letter, coefficient, factor));
        }
      }
    }
  }
  // Checks the odd/even neighbours up to entry 24 and from 75 on, skipping 25 to 74. For example,
  // entry 1 "sin(A+B)sin(A+B)" must agree with entry 2, its squared form, and entry 85 "cotAcotA"
  // with entry 86.
  for (int e = 1; e <= 85; e += 2) {
    if (e > 23 && e < 75) continue;
    ExpectAgree(T()[e], T()[e + 1]);
  }
}

// As the rows show, a product of one function of a plain letter becomes a square whatever the
// flag. A repeated compound-argument product is squared only when productGroupUsed is nonzero.
// {1/2} times becomes a single code, mixed products like tanAcosA stay, and empty stays empty.
TEST(IdentityText, NormalizePowersWritesSquaresAndHalves) {
  const struct {
    const char* text;
    int productGroupUsed;
    const char* expected;
  } rows[] = {
      {"{1/2}<248>[1-cos2A]", 0, "<192>[1-cos2A]"},
      {"2<248>cosAcosA-cos2A", 0, "2<248>cos<145>A-cos2A"},
      {"{1/2}<248>cos(A-B)-{1/2}<248>cos(A+B)", 0, "<192>cos(A-B)-<192>cos(A+B)"},
      {"(sinAsinA+cosAcosA)", 1, "(sin<145>A+cos<145>A)"},
      {"[secAsecA-tanAtanA]", 0, "[sec<145>A-tan<145>A]"},
      {"{cscAcscA-cotAcotA}", 0, "{csc<145>A-cot<145>A}"},
      {"sin(A+B)sin(A+B)", 0, "sin(A+B)sin(A+B)"},
      {"sin(A+B)sin(A+B)", 1, "sin<145>(A+B)"},
      {"cos(A-B)cos(A-B)+tan(A+B)tan(A+B)", 1, "cos<145>(A-B)+tan<145>(A+B)"},
      {"{{cscAcscA-cotAcotA}/2}<248>[1+cos2A]", 0, "{{csc<145>A-cot<145>A}/2}<248>[1+cos2A]"},
      {"tanAcosA", 1, "tanAcosA"},
      {"1", 0, "1"},
      {"", 1, ""},
  };
  for (const auto& r : rows)
    EXPECT_EQ(NormalizePowers(C(r.text), T(), r.productGroupUsed), C(r.expected)) << r.text;
}

// An existing coefficient is multiplied by the factor: sin2A by 2 gives sin4A, tan with the half
// code by 2 gives tanA with the 1 dropped, and by 0.5 gives .25A. Inside a compound argument only
// the named letter changes, and text without that letter is returned unchanged.
TEST(IdentityText, ScaleAngleLetterScalesEveryLetterOnce) {
  const struct {
    const char* text;
    char letter;
    const char* coefficient;
    double factor;
    const char* expected;
  } rows[] = {
      {"sin2A", 'A', "2", 2, "sin4A"},
      {"sin2A", 'A', "4", 4, "sin8A"},
      {"sin2A", 'A', "<192>", 0.5, "sinA"},
      {"tan<192>A", 'A', "2", 2, "tanA"},
      {"tan<192>A", 'A', "4", 4, "tan2A"},
      {"tan<192>A", 'A', "<192>", 0.5, "tan.25A"},
      {"cosA", 'A', "<192>", 0.5, "cos<192>A"},
      {"cosAcosA", 'A', "4", 4, "cos4Acos4A"},
      {"sin(A+B)", 'B', "2", 2, "sin(A+2B)"},
      {"sin2(A+B)", 'A', "2", 2, "sin2(2A+B)"},
      {"sinAsinB", 'B', "<192>", 0.5, "sinAsin<192>B"},
      {"[{1-tan<145><192>A}/{1+tan<145><192>A}]", 'A', "<192>", 0.5,
       "[{1-tan<145>.25A}/{1+tan<145>.25A}]"},
      {"[{1-tan<145><192>A}/{1+tan<145><192>A}]", 'A', "2", 2, "[{1-tan<145>A}/{1+tan<145>A}]"},
      {"<192>[1-cos2A]", 'A', "2", 2, "<192>[1-cos4A]"},
      {"1", 'A', "2", 2, "1"},
      {"cosA", 'B', "4", 4, "cosA"},
  };
  for (const auto& r : rows)
    EXPECT_EQ(ScaleAngleLetter(C(r.text), r.letter, C(r.coefficient), r.factor), C(r.expected))
        << r.text << " " << r.letter << " " << r.factor;
}

// Only the letter A is replaced, so sinAsinB gives sin(A+B)sinB; an argument of plain "A" leaves
// the text alone.
TEST(IdentityText, SubstituteAndReplace) {
  EXPECT_EQ(SubstituteArgument("cosA", "(A-B)"), "cos(A-B)");
  EXPECT_EQ(SubstituteArgument("1", "(A-B)"), "1");
  EXPECT_EQ(SubstituteArgument("cosA", "A"), "cosA");
  EXPECT_EQ(SubstituteArgument(C("2<248>tan<192>A"), "(A+B)"), C("2<248>tan<192>(A+B)"));
  EXPECT_EQ(SubstituteArgument("sinAsinB", "(A+B)"), "sin(A+B)sinB");
  // Inserted text is not searched again, and matches do not overlap.
  EXPECT_EQ(ReplaceOccurrences("AA", "A", "(A+B)"), "(A+B)(A+B)");
  // The scan runs left to right without overlap, so "aaa" with "aa" gives "ba". Matching is
  // case-sensitive.
  EXPECT_EQ(ReplaceOccurrences("aaa", "aa", "b"), "ba");
  EXPECT_EQ(ReplaceOccurrences("sinA", "Sin", "x"), "sinA");
  EXPECT_EQ(ReplaceOccurrences("", "A", "x"), "");
}

// The display form swaps the half code for another code and writes the square code as ^2^ carets.
TEST(IdentityText, TheDisplayFormShowsHalvesAndSquares) {
  EXPECT_EQ(MODZEL16::DisplayForm(C("<192>cos(A-B)-tan<145><192>A")),
            C("<189>cos(A-B)-tan^2^<189>A"));
  EXPECT_EQ(Shown(C("[(<191>)<133>{(1-cos2A)/2}]")), "[(\u00B1)\u221A{(1-cos2A)/2}]");
  EXPECT_EQ(Shown(C("2<248>sinA")), "2\u00B7sinA");
}

TEST(IdentityTextEvaluator, ReadsTheNotation) {
  // A and B are in radians here: sinA is checked against std::sin(0.4).
  const Angles at{0.4, 1.1};
  const struct {
    const char* text;
    double value;
  } rows[] = {
      {"sinA", std::sin(0.4)},
      {"tanAcosA", std::tan(0.4) * std::cos(0.4)},
      {"sin^2^A+cos^2^B", std::pow(std::sin(0.4), 2) + std::pow(std::cos(1.1), 2)},
      {"\u00BDcos(A-B)", 0.5 * std::cos(-0.7)},
      {"tan.25A/2", std::tan(0.1) / 2},
      {"sin2(A+\u00BDB)", std::sin(2 * (0.4 + 0.55))},
      {"{2\u00B7cot2A}", 2 / std::tan(0.8)},
      {"[1-cos2A]/{1+1}", (1 - std::cos(0.8)) / 2},
      {"1-2-3", -4},
  };
  // Each row must read to exactly one value within 1e-12. ".25A" reads as tan(0.1), ½B as 0.55,
  // and "1-2-3" as -4, so subtraction groups from the left.
  for (const auto& r : rows) {
    std::string error;
    const auto v = EvaluateIdentityText(r.text, at, &error);
    ASSERT_TRUE(v) << error;
    ASSERT_EQ(v->size(), 1u);
    EXPECT_NEAR((*v)[0], r.value, 1e-12) << r.text;
  }
  // The plus-or-minus root yields both signs, 2 then -2, rather than one value.
  const auto pm = EvaluateIdentityText("(\u00B1)\u221A{4}", at);
  ASSERT_TRUE(pm);
  EXPECT_EQ(*pm, (std::vector<double>{2, -2}));
  // Unreadable text gives no value: a bare function name, unbalanced brackets, an unknown letter,
  // an empty string, or a caret power left unclosed.
  for (const char* bad : {"sin", "(A", "sinA)", "x", "", "sin^2A"})
    EXPECT_FALSE(EvaluateIdentityText(bad, at)) << bad;
  EXPECT_FALSE(IdentityTextsAgree("sinA", "cosA"));
  EXPECT_TRUE(IdentityTextsAgree("sinA", "(\u00B1)\u221A{1-cos^2^A}"));
}
