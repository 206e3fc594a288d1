// The graph module in its cycle: a retry, a test problem, explaining twice, the first problem of
// a run, and whole explanations of the problem kinds whose wording differs most.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <regex>

#include "display/routines.h"
#include "display/text_tap.h"
#include "elementary/modzel07_readback.h"
#include "elementary/modzel07_runner.h"
#include "problems/cycle/transcript.h"
#include "support/headless_cycle.h"

using namespace modzel07_testing;
using W = StudentWait;

namespace {

// Every explanation contains this sentence; the whole-explanation tests below expect it.
const std::string kPoints =
    "To determine which function has been plotted, you should pick points on the graph and see "
    "if they are predicted by the function.";

// Records what the headless cycle shows: lesson panel lines, answer box texts built up per index,
// and explanation lines, all transcribed.
class GraphModule : public testing_support::HeadlessCycleTest {
 protected:
  void SetUp() override {
    HeadlessCycleTest::SetUp();
    gTextTap = [this](TextSurface surface, int index, const std::string& text,
                      SymbolSurface drawnWith) {
      if (surface == TextSurface::LessonPanel) panelTexts.push_back(text);
      // Box indexes run from 1 and a box may arrive in several pieces, so the pieces are appended.
      if (surface == TextSurface::AnswerBox) boxes_[index] += TranscriptText(text, drawnWith);
      if (surface == TextSurface::Explanation)
        explanation.push_back(TranscriptText(text, drawnWith));
    };
  }
  // Snapshots the four boxes and the dots at the moment they are filled, then clears the boxes so
  // the next showing starts empty; a missing index reads as "".
  void BoxesFilled(const std::string& correctLetter) override {
    HeadlessCycleTest::BoxesFilled(correctLetter);
    shownBoxes.push_back({boxes_[1], boxes_[2], boxes_[3], boxes_[4]});
    shownDots.push_back(ReadGraph(*Zel().picGraph).dots);
    boxes_.clear();
  }

  std::vector<std::vector<std::string>> shownBoxes;
  std::vector<std::vector<std::pair<double, double>>> shownDots;
  std::vector<std::string> explanation;

 private:
  std::map<int, std::string> boxes_;
};

}  // namespace

// The scripted replies bring the same problem up a second time, giving two snapshots, which must
// match in boxes, dots and correct letter. The recorded test answer at the current count must be
// that same letter.
TEST_F(GraphModule, ATriedAgainProblemShowsTheSameGraphAndBoxes) {
  for (int type : {8, 10}) {
    SCOPED_TRACE(type);
    shownBoxes.clear();
    shownDots.clear();
    correctLetters.clear();
    replies = {"wrong", "1", "right", "4"};
    RunModule(type);
    ASSERT_EQ(shownBoxes.size(), 2u);
    EXPECT_EQ(shownBoxes[0], shownBoxes[1]);
    EXPECT_EQ(shownDots[0], shownDots[1]);
    EXPECT_EQ(correctLetters[0], correctLetters[1]);
    EXPECT_EQ(gTestCorrectAnswers[gTestAnswerCount], correctLetters[0]);
  }
}

// The displacement is negated for the explanation once; seeing it again shows the same value.
TEST_F(GraphModule, ExplainingTwiceShowsTheSameDisplacement) {
  // Tries seeds 1 to 39 until three problems with a shift have been explained. Problems without a
  // shift have no displacement line and are skipped.
  int explained = 0;
  for (uint32_t seed = 1; explained < 3 && seed < 40; ++seed) {
    vb::SetRndState(seed);
    explanation.clear();
    shownBoxes.clear();
    correctLetters.clear();
    replies = {"right", "3", "1", "3", "1", "4"};
    RunModule(10);
    const std::vector<std::string>& boxes = shownBoxes.at(0);
    // The correct letter indexes the boxes from 'A', so "C" picks boxes[2].
    const std::optional<Equation> right = ParseEquation(boxes.at(correctLetters[0][0] - 'A'));
    ASSERT_TRUE(right);
    if (!right->hasShift) continue;
    std::vector<std::string> displacements;
    // Both showings of the explanation land in the same list, because it is cleared only once per
    // seed; two equal lines means both showed the same value.
    for (const std::string& line : explanation)
      if (line.rfind("Finally, you can see that the displacement", 0) == 0)
        displacements.push_back(line);
    ASSERT_EQ(displacements.size(), 2u);
    EXPECT_EQ(displacements[0], displacements[1]);
    // Reads the number after the last " = ", e.g. "-.5236" gives −0.5236, and checks it against
    // −C/B of the parsed right equation.
    const double said = vb::Val(displacements[0].substr(displacements[0].rfind(" = ") + 3));
    EXPECT_NEAR(said, -right->c / right->b, 1E-5) << displacements[0];
    ++explained;
  }
  EXPECT_EQ(explained, 3);
}

// A problem Y = fX is as likely as any other from the first problem of a run on: nothing from an
// earlier problem decides whether it may be shown.
TEST_F(GraphModule, TheFirstProblemOfARunMayAskForAFunctionAlone) {
  // Counts, over 30 seeds, first problems whose four boxes are all bare functions. Strictly
  // between 6 and 24 means such problems are neither excluded nor forced.
  int alone = 0;
  for (uint32_t seed = 1; seed <= 30; ++seed) {
    vb::SetRndState(seed);
    shownBoxes.clear();
    replies = {"right", "4"};
    RunModule(8);
    const std::vector<std::string>& boxes = shownBoxes.at(0);
    alone += std::all_of(boxes.begin(), boxes.end(), [](const std::string& b) {
      return std::regex_match(b, std::regex("Y = (cos|sin|sec|csc|tan|cot)X"));
    });
  }
  EXPECT_GT(alone, 6);
  EXPECT_LT(alone, 24);
}

// ---- whole explanations -------------------------------------------------------------------------

namespace {

// The delivered problem, together with its right equation parsed and as printed.
struct Found {
  GraphProblem problem;
  Equation right;
  std::string rightText;
};

// The first explained problem of a run whose right equation matches.
std::optional<Found> FirstExplained(int type, uint32_t seed, int count,
                                    const std::function<bool(const Equation&)>& wanted) {
  // With explainEvery 1 every problem is explained. Returning !found stops the run at the first
  // match.
  std::optional<Found> found;
  RunGraphProblems(type, count, seed, 1, [&](const GraphProblem& t) {
    const std::string text = t.boxes.at(t.correct[0] - 'A');
    const std::optional<Equation> e = ParseEquation(text);
    if (e && wanted(*e)) found = Found{t, *e, text};
    return !found;
  });
  return found;
}

// The number texts of the explanation: " 8", " .5", and a further blank before "-8".
std::string Spaced(double value) {
  return (value < 0 ? " " : "") + vb::Str(RoundTo5(value));
}

}  // namespace

// Each row takes the first matching right equation among up to 120 type-8 problems from seed 2024
// and compares its whole explanation line by line. The rows differ in which sentences appear:
// amplitude phrase, asymptotes, A, reflection.
TEST(GraphExplanation, FunctionAloneVariants) {
  const struct {
    const char* what;
    std::function<bool(const Equation&)> wanted;
    std::function<std::vector<std::string>(const Found&)> expected;
  } rows[] = {
      {"Y = cscX: undefined at 0, asymptotes",
       [](const Equation& e) { return e.function == "csc" && e.amplitudeText.empty(); },
       [](const Found& f) {
         return std::vector<std::string>{
             kPoints, "",
             "For example, from the graph we can estimate that Y(-2π) is undefined,",
             "Y(0) is undefined, and Y(+2π) is undefined.", "",
             "Also, asymptotes are evidently present.", "",
             "The only answer satisfying these conditions is Y = cscX.", ""};
       }},
      {"Y = -AsecX: no period sentence, reflected",
       [](const Equation& e) { return e.function == "sec" && e.a < 0; },
       [](const Found& f) {
         const std::string a = f.right.amplitudeText;
         return std::vector<std::string>{
             "For the general function Y\u00A0=\u00A0A\u00A0secX,",
             "you can easily recognize its graph.", "", kPoints, "",
             "For example, from the graph we can estimate that Y(-2π) is -" + a + ",",
             "Y(0) is -" + a + ", and Y(+2π) is -" + a + ".", "",
             "Furthermore, asymptotes are evidently present.", "",
             "From the extreme points on the graph, it is evident that A = " + a + ".", "",
             "Also, the graph looks like a normal sec graph reflected about the X axis.", "",
             "The only answer satisfying these conditions is " + f.rightText + ".", ""};
       }},
      {"Y = AcosX: the amplitude phrase alone",
       [](const Equation& e) { return e.function == "cos" && e.a > 0 && !e.amplitudeText.empty(); },
       [](const Found& f) {
         const std::string a = f.right.amplitudeText;
         return std::vector<std::string>{
             "For the general function Y\u00A0=\u00A0A\u00A0cosX,", "the amplitude = |A|.", "",
             kPoints, "",
             "For example, from the graph we can estimate that Y(-2π) is " + a + ",",
             "Y(0) is " + a + ", and Y(+2π) is " + a + ".", "",
             "From the extreme points on the graph, it is evident that A = " + a + ".", "",
             "The only answer satisfying these conditions is " + f.rightText + ".", ""};
       }},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    const std::optional<Found> f = FirstExplained(8, 2024, 120, r.wanted);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->problem.explanation, r.expected(*f));
  }
}

// Looks for a shifted cosine with a negative amplitude among up to 250 type-10 problems.
TEST(GraphExplanation, ShiftedCosineWithANegativeAmplitude) {
  const std::optional<Found> f = FirstExplained(10, 99, 250, [](const Equation& e) {
    return e.function == "cos" && e.hasShift && e.a < 0;
  });
  ASSERT_TRUE(f);
  const Equation& e = f->right;
  const std::string a = e.amplitudeText;
  // "Y = -8cos{3X+5π/2}": the parts as written.
  std::smatch m;
  // Splits the printed equation into the B text ("3" or "(1/5)"), the shift's sign and the shift
  // text.
  ASSERT_TRUE(std::regex_match(f->rightText, m, std::regex(R"(Y = -(\d+)cos\{(.+)X([+-])(.+)\})")));
  const std::string bText = m[2], shiftSign = m[3], shift = m[4];
  // For "(1/5)", substr(3) gives "5)" and stoi stops at ")", giving 5.
  const bool inverted = bText[0] == '(';
  const int bNumber = std::stoi(inverted ? bText.substr(3) : bText);
  // An inverted B = 1/n has period 2nπ, shown as " 10" for n = 5. A whole B = 3 gives " (1/" +
  // CStr(1.5) + ")", because 2π/3 = π/1.5.
  const std::string periodFactor =
      inverted ? " " + std::to_string(2 * bNumber) : " (1/" + vb::CStr(bNumber * 0.5) + ")";
  const std::string point = inverted ? std::to_string(2 * bNumber) + "π" : "2π/" + bText;
  // Y at 0 is A cos C. For C = 5π/2 this is 0 only up to rounding, and is then written " 0".
  const double atZero = e.a * std::cos(e.c);
  const std::string v0 = std::abs(atZero) < 1E-6 ? " 0" : Spaced(atZero);
  const std::vector<std::string> expected = {
      "For the general function Y\u00A0=\u00A0A\u00A0cos{BX\u00A0+\u00A0C},",
      "the amplitude = |A|; the fundamental period = 2π/B; the displacement = -C/B.", "",
      kPoints, "",
      "For example, from the graph we can estimate that Y(-" + point + ") is" + v0 + ",",
      "Y(0) is" + v0 + ", and Y(+" + point + ") is" + v0 + ".", "",
      "Furthermore, it appears that the graph repeats itself every" + periodFactor + "π.",
      "So the fundamental period is" + periodFactor + "π.", "",
      "From the extreme points on the graph, it is evident that A = " + a + ".", "",
      "Also, the graph looks like a normal cos graph reflected about the X axis.", "",
      "Finally, you can see that the displacement is -(" + shiftSign + shift + ")/" + bText + " =" +
          Spaced(-e.c / e.b) + ".",
      "",
      "The only answer satisfying these conditions is " + f->rightText + ".", ""};
  // A cosine that is 0 only up to rounding prints as 0 after one or two blanks (two when the
  // rounding left it negative).
  std::vector<std::string> shown = f->problem.explanation;
  // Collapses the doubled blank that a rounding-negative zero leaves, per the comment above.
  for (std::string& line : shown) line = std::regex_replace(line, std::regex(" is  0"), " is 0");
  EXPECT_EQ(shown, expected);
}
