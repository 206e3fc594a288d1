// The graph of a graph problem, read back from picGraph's draw log, and the comparison of two
// equations' curves.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <numbers>

#include "display/problem_screen.h"
#include "display/text_tap.h"
#include "elementary/modzel07_readback.h"
#include "engine/frmZel.h"
#include "problems/cycle/transcript.h"
#include "problems/elementary/function_graph.h"

using namespace modzel07_testing;

namespace {

// xTickText holds this raw byte where the transcribed axis labels show π, so FunctionGraphValues
// tests compare against it directly.
const std::string kPiText = "\xF9";

class FunctionGraphTest : public ::testing::Test {
 protected:
  // Registers the screen and creates frmZel before any drawing. The tap keeps only FigureBox
  // texts, transcribed with the symbol surface they were drawn with, so labels ends up holding the
  // graph's four axis labels.
  void SetUp() override {
    RegisterProblemScreen();
    frmZel::Get();
    gTextTap = [this](TextSurface surface, int, const std::string& text, SymbolSurface drawnWith) {
      if (surface == TextSurface::FigureBox) labels.push_back(TranscriptText(text, drawnWith));
    };
  }
  // Drops the tap so nothing writes into this fixture's labels after it is gone, then unloads the
  // form and flushes deferred deletes so the next test's SetUp gets a fresh widget.
  void TearDown() override {
    gTextTap = nullptr;
    frmZel::UnloadIfLoaded();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Clears labels first so they hold only this drawing's texts; the shape itself comes back from
  // picGraph's draw log, not from the module's values.
  GraphShown Draw(const FunctionGraphInputs& in) {
    labels.clear();
    DrawFunctionGraph(in);
    return ReadGraph(*Zel().picGraph);
  }

  std::vector<std::string> labels;
};

// Amplitude is given as text; an empty string means no amplitude is written in the equation.
FunctionGraphInputs Inputs(int function, int variant, int sign, double b, double c,
                           const std::string& amplitude) {
  FunctionGraphInputs in;
  in.function = function;
  in.variant = variant;
  in.sign = sign;
  in.b = b;
  in.c = c;
  in.amplitudeText = amplitude;
  return in;
}

// With no dots the sentinels ±1E9 come back, and these fail every extent check below.
double Highest(const GraphShown& g) {
  double top = -1E9;
  for (const auto& [x, y] : g.dots) top = std::max(top, y);
  return top;
}
double Lowest(const GraphShown& g) {
  double bottom = 1E9;
  for (const auto& [x, y] : g.dots) bottom = std::min(bottom, y);
  return bottom;
}

}  // namespace

// Each row fixes labels, tick spacing in multiples of 3.14159, box half height and curve extremes.
// For 8cos3X the period is 2π/3, so the tick is 2/3 × 3.14159 ≈ 2.0944, the half height is 1.6 × 8
// = 12.8 and the y label is half the amplitude, "+4". Rows with asymptotes (sec, tan, csc) use 3 ×
// amplitude for the half height and label the full amplitude; their top of 100 marks the other
// branch of the check.
TEST_F(FunctionGraphTest, TicksLabelsExtentsAndCurve) {
  const struct {
    const char* what;
    FunctionGraphInputs in;
    std::vector<std::string> labels;  // x, -x, +y, -y
    double tick, halfHeight, top, bottom;
  } rows[] = {
      {"Y = cosX", Inputs(kCos, 1, 1, 1, 0, ""), {"2π", "-2π", "+0.5", "-0.5"}, 2, 1.6, 1, -1},
      {"Y = 8cos3X", Inputs(kCos, 2, 1, 3, 0, "8"), {"2π/3", "-2π/3", "+4", "-4"}, 2.0 / 3, 12.8,
       8, -8},
      {"Y = -8cos3X is upside down, labels unchanged", Inputs(kCos, 2, -1, 3, 0, "8"),
       {"2π/3", "-2π/3", "+4", "-4"}, 2.0 / 3, 12.8, 8, -8},
      {"Y = 6sin(1/3)X", Inputs(kSin, 2, 1, 1.0 / 3, 0, "6"), {"6π", "-6π", "+3", "-3"}, 6, 9.6, 6,
       -6},
      {"Y = 4cos4X", Inputs(kCos, 2, 1, 4, 0, "4"), {"2π/4", "-2π/4", "+2", "-2"}, 0.5, 6.4, 4, -4},
      {"Y = 5sec2X", Inputs(kSec, 2, 1, 2, 0, "5"), {"1π", "-1π", "+5", "-5"}, 1, 15, 100, -100},
      {"Y = -tan{2X+3π/2}", Inputs(kTan, 3, -1, 2, 3.1415927 * 1.5, ""),
       {"1π", "-1π", "+1", "-1"}, 1, 3, 100, -100},
      {"Y = cscX", Inputs(kCsc, 1, 1, 1, 0, ""), {"2π", "-2π", "+1", "-1"}, 2, 3, 100, -100},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    const GraphShown g = Draw(r.in);
    EXPECT_EQ(labels, r.labels);
    const FunctionGraphValues v = FunctionGraphValuesOf(r.in);
    // The module's tick must match 3.14159 rather than exact pi to 1E-9, so it uses that same
    // rounded value.
    EXPECT_NEAR(v.tickX, r.tick * 3.14159, 1E-9);
    EXPECT_NEAR(v.halfHeight, r.halfHeight, 1E-9);
    ASSERT_EQ(g.xTicks.size(), 2u);
    // Only one tick on each side of each axis; the positive one is drawn first, so it is index 0.
    EXPECT_FLOAT_EQ(g.xTicks[0], static_cast<float>(r.tick * 3.14159));
    ASSERT_EQ(g.yTicks.size(), 2u);
    // substr(1) drops the "+", e.g. "+0.5" gives 0.5, which must be where the upper y tick line
    // sits.
    EXPECT_FLOAT_EQ(g.yTicks[0], static_cast<float>(std::stod(r.labels[2].substr(1))));
    EXPECT_GT(g.dots.size(), 150u);
    // The sampled curve comes close to its extremes, and never reaches 100 near an asymptote.
    if (r.top < 100) {
      // The tolerance is 1% of the amplitude, so sampling must come within that of the peaks.
      EXPECT_NEAR(Highest(g), r.top, 0.01 * r.top);
      EXPECT_NEAR(Lowest(g), r.bottom, 0.01 * r.top);
    } else {
      EXPECT_LT(Highest(g), 100);
      EXPECT_GT(Lowest(g), -100);
      EXPECT_GT(Highest(g), r.halfHeight);  // past the top of the box, towards the asymptote
    }
    // Being drawn into is not enough; the box must also be shown within its parent.
    EXPECT_TRUE(Zel().picGraph->isVisibleTo(Zel().picGraph->parentWidget()));
  }
}

// Flipping the sign must negate each y at the same x, and the dots must fit 3secX but not 3cscX.
TEST_F(FunctionGraphTest, DotsFollowTheEquationAndASignFlipsThem) {
  const GraphShown up = Draw(Inputs(kSec, 4, 1, 1, 0, "3"));
  const GraphShown down = Draw(Inputs(kSec, 4, -1, 1, 0, "3"));
  ASSERT_EQ(up.dots.size(), down.dots.size());
  for (size_t i = 0; i < up.dots.size(); ++i) {
    EXPECT_EQ(up.dots[i].first, down.dots[i].first);
    EXPECT_EQ(up.dots[i].second, -down.dots[i].second);
  }
  // DrawsDots checks every dot against ValueAt, with a tolerance that grows with y².
  EXPECT_TRUE(DrawsDots(*ParseEquation("Y = 3secX"), up.dots));
  EXPECT_TRUE(DrawsDots(*ParseEquation("Y = -3secX"), down.dots));
  EXPECT_FALSE(DrawsDots(*ParseEquation("Y = 3cscX"), up.dots));
  // About 1.29 periods each side of the origin, sampled at 294 or 295 places (a few left out
  // near the asymptotes).
  EXPECT_GT(up.dots.size(), 270u);
  // These bounds pin the sample count: the upper one is the full count, and the lower one allows a
  // few points left out near the asymptotes.
  EXPECT_LE(up.dots.size(), 295u);
}

// Drawing the same inputs twice must replay the same operations and produce the same pixels.
TEST_F(FunctionGraphTest, TheSameProblemDrawsTheSamePicture) {
  const FunctionGraphInputs in = Inputs(kCot, 3, -1, 1.0 / 7, -3.1415927 * 7 / 2, "");
  DrawFunctionGraph(in);
  // The first log is copied because DrawLog returns the live log, which the second drawing
  // replaces.
  const std::vector<vb::DrawOp> first = Zel().picGraph->DrawLog();
  const QImage picture = Zel().picGraph->Image();
  DrawFunctionGraph(in);
  const std::vector<vb::DrawOp>& second = Zel().picGraph->DrawLog();
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].kind, second[i].kind);
    EXPECT_EQ(first[i].x1, second[i].x1);
    EXPECT_EQ(first[i].y1, second[i].y1);
    EXPECT_EQ(first[i].text, second[i].text);
  }
  EXPECT_EQ(picture, Zel().picGraph->Image());
}

// In single precision 2/B for B = 1/3 is 5.9999998 and the label would say 5 pi.
TEST(FunctionGraphValues, EveryInvertedBGetsAWholeNumberOfPi) {
  // For B = 1/b the period 2π/B is 2bπ; b = 3 gives "6" plus the pi byte. For tan with B = b the
  // label is "2π/b", unreduced except at b = 2, where it is "1π".
  for (int b = 2; b <= 10; ++b) {
    const FunctionGraphValues v = FunctionGraphValuesOf(Inputs(kCos, 2, 1, 1.0 / b, 0, "4"));
    EXPECT_EQ(v.xTickText, std::to_string(2 * b) + kPiText) << b;
    const FunctionGraphValues whole = FunctionGraphValuesOf(Inputs(kTan, 2, 1, b, 0, ""));
    EXPECT_EQ(whole.xTickText, b == 2 ? "1" + kPiText : "2" + kPiText + "/" + std::to_string(b)) << b;
  }
}

// factor is the signed multiplier applied to the curve. It is 1 for variant 1 even when amplitude
// text is given, minus the amplitude when the sign is −1, and −1 for a tan with no amplitude;
// amplitude itself stays unsigned.
TEST(FunctionGraphValues, FactorAndAmplitudeByVariantAndFunction) {
  EXPECT_EQ(FunctionGraphValuesOf(Inputs(kCos, 1, 1, 1, 0, "14")).factor, 1);  // Y = cosX
  EXPECT_EQ(FunctionGraphValuesOf(Inputs(kCos, 4, -1, 1, 0, "14")).factor, -14);
  EXPECT_EQ(FunctionGraphValuesOf(Inputs(kCsc, 4, -1, 1, 0, "5")).factor, -5);
  EXPECT_EQ(FunctionGraphValuesOf(Inputs(kCsc, 4, -1, 1, 0, "5")).amplitude, 5);
  EXPECT_EQ(FunctionGraphValuesOf(Inputs(kTan, 3, -1, 2, 1, "")).factor, -1);
  EXPECT_EQ(FunctionGraphValuesOf(Inputs(kSec, 2, 1, 2, 0, "7")).yTickText, "7");
}

// At x = 0, csc and cot divide by sin 0, which is exactly 0, so no point is returned; sec gives
// 2/cos 0 = 2 and tan gives 3 × 0 = 0.
TEST(FunctionGraphY, ExactZeroDivisorsGiveNoPoint) {
  EXPECT_FALSE(FunctionGraphY(kCsc, 1, 0));
  EXPECT_FALSE(FunctionGraphY(kCot, 1, 0));
  EXPECT_DOUBLE_EQ(*FunctionGraphY(kSec, 2, 0), 2);
  EXPECT_DOUBLE_EQ(*FunctionGraphY(kTan, 3, 0), 0);
}

// Shifts differing by an odd multiple of π flip the sign, so 8cos(3X+5π/2) and −8cos(3X−5π/2),
// whose arguments differ by 5π, coincide. Writing pi as 3.1415927 must still count as the same
// curve. Reciprocal amplitudes, reciprocal B, or 2π/5 against 5π/2 must not.
TEST(SameCurve, EquationsWrittenDifferentlyThatDrawTheSameGraph) {
  const double pi = std::numbers::pi;
  const struct {
    const char* what;
    GraphEquation a, b;
    bool same;
  } rows[] = {
      {"8cos{3X+5pi/2} and -8cos{3X-5pi/2}", {kCos, 8, 3, 5 * pi / 2}, {kCos, -8, 3, -5 * pi / 2},
       true},
      {"the same with pi rounded to 3.1415927", {kCos, 8, 3, 3.1415927 * 5 / 2},
       {kCos, -8, 3, -5 * pi / 2}, true},
      {"cos{X+3pi/2} and sinX", {kCos, 4, 1, 3 * pi / 2}, {kSin, 4, 1, 0}, true},
      {"tan{2X+pi/2} and -cot2X", {kTan, 1, 2, pi / 2}, {kCot, -1, 2, 0}, true},
      {"sec{X-pi/2} and cscX", {kSec, 3, 1, -pi / 2}, {kCsc, 3, 1, 0}, true},
      {"cosX and sinX", {kCos, 4, 1, 0}, {kSin, 4, 1, 0}, false},
      {"the reciprocal amplitude", {kSec, 5, 2, 0}, {kSec, 0.2, 2, 0}, false},
      {"the reciprocal B", {kCos, 6, 3, 0}, {kCos, 6, 1.0 / 3, 0}, false},
      {"a shift of 2pi/5 against 5pi/2", {kSin, 6, 3, 2 * pi / 5}, {kSin, 6, 3, 5 * pi / 2}, false},
      {"tanX and -tanX", {kTan, 1, 1, 0}, {kTan, -1, 1, 0}, false},
  };
  for (const auto& r : rows) {
    // The span handed to SameCurve is 1.23 periods of the first equation, 2π/B with 3.14159.
    EXPECT_EQ(SameCurve(r.a, r.b, 1.23 * 2 * 3.14159 / r.a.b), r.same) << r.what;
  }
}
