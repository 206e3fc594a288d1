#include "problems/elementary/function_graph.h"

#include <cmath>

#include "display/box_printers.h"
#include "display/problem_screen.h"
#include "engine/explanation_window.h"
#include "platform/picturebox.h"
#include "platform/vb.h"
#include "platform/wait.h"

namespace {

const std::string kPi = "\xF9";

// The tick abscissa uses this value of pi, the phase C another (3.1415927).
constexpr double kTickPi = 3.14159;
// Points with |y| from here up are left out: the branches stop short of the asymptotes.
constexpr double kLargestY = 100;
constexpr long kWhite = 16777215;
constexpr long kBlack = 0;
constexpr long kRed = 255;

// "0.5", "4", "2.5": no leading blank, the zero before the point.
std::string PlainText(double value) {
  const std::string s = vb::CStr(value);
  if (s.rfind(".", 0) == 0) return "0" + s;
  if (s.rfind("-.", 0) == 0) return "-0" + s.substr(1);
  return s;
}

// The drawing calls take single-precision coordinates.
double F(double v) { return static_cast<float>(v); }

}  // namespace

FunctionGraphValues FunctionGraphValuesOf(const FunctionGraphInputs& in) {
  FunctionGraphValues v;
  const bool tanOrCot = in.function == kTan || in.function == kCot;
  const double signedAmplitude = in.sign * vb::Val(in.amplitudeText);
  v.tickX = 2 * kTickPi / in.b;
  v.halfWidth = 1.23 * v.tickX;
  v.amplitude = in.variant == 1 ? 1 : std::abs(signedAmplitude);
  switch (in.function) {
    case kCos:
    case kSin:
      v.halfHeight = 1.6 * v.amplitude;
      v.yTickText = PlainText(v.amplitude / 2);
      break;
    case kSec:
    case kCsc:
      v.halfHeight = 3 * v.amplitude;
      v.yTickText = PlainText(v.amplitude);
      break;
    case kTan:
    case kCot:
      v.halfHeight = 3;
      v.yTickText = "1";
      break;
    default:
      vb::StopProgram("DrawFunctionGraph: function " + vb::CStr(in.function));
  }
  v.yTick = vb::Val(v.yTickText);
  // A whole number of pi (B = 1/3 gives 6 pi) unless 2/B is clearly a fraction (B = 4: 2 pi/4).
  // The label shows the whole number the comparison found, not Int(2/B), which may fall one short.
  const double periods = 2 / in.b;
  const double whole = vb::Int(0.0001 + periods);
  if (std::abs(periods - whole) < 0.01)
    v.xTickText = PlainText(whole) + kPi;
  else
    v.xTickText = "2" + kPi + "/" + PlainText(in.b);
  v.factor = (tanOrCot || in.variant == 1) ? in.sign : signedAmplitude;
  return v;
}

std::optional<double> FunctionGraphY(int function, double factor, double u) {
  switch (function) {
    case kCos: return factor * std::cos(u);
    case kSin: return factor * std::sin(u);
    case kSec: {
      const double d = std::cos(u);
      if (d == 0) return std::nullopt;
      return factor / d;
    }
    case kCsc: {
      const double d = std::sin(u);
      if (d == 0) return std::nullopt;
      return factor / d;
    }
    case kTan: return factor * std::tan(u);
    case kCot: {
      const double d = std::tan(u);
      if (d == 0) return std::nullopt;
      return factor / d;
    }
    default: break;
  }
  vb::StopProgram("FunctionGraphY: function " + vb::CStr(function));
}

bool SameCurve(const GraphEquation& a, const GraphEquation& b, double halfWidth) {
  constexpr int kSamples = 97;
  int compared = 0;
  for (int j = 0; j < kSamples; ++j) {
    const double x = -halfWidth + (j + 0.37) * 2 * halfWidth / kSamples;
    const std::optional<double> ya = FunctionGraphY(a.function, a.factor, a.b * x + a.c);
    const std::optional<double> yb = FunctionGraphY(b.function, b.factor, b.b * x + b.c);
    if (!ya || !yb || std::abs(*ya) > kLargestY || std::abs(*yb) > kLargestY) continue;
    // Near an asymptote a phase that differs only by the rounding of pi moves y a lot.
    if (std::abs(*ya - *yb) > 1E-4 * (1 + *ya * *ya)) return false;
    ++compared;
  }
  return compared >= kSamples / 4;
}

void DrawFunctionGraph(const FunctionGraphInputs& in) {
  PlaceProblemGraph(7.5, 2.5, 34, 9);
  vb::PictureBox& g = *Zel().picGraph;
  g.SetBackColor(kWhite);
  g.ForeColor = kBlack;
  g.SetFontName("MS Sans Serif");
  g.SetFontSize(12);

  const FunctionGraphValues v = FunctionGraphValuesOf(in);
  const double P = v.tickX, W = v.halfWidth, H = v.halfHeight, Y = v.yTick;
  g.Scale(F(-1.05 * W), F(H), F(1.05 * W), F(-H));
  g.DrawWidth = 2;

  g.Line(F(-0.98 * W), 0, F(0.98 * W), 0);
  g.Line(0, F(0.95 * H), 0, F(-0.95 * H));
  g.Line(F(P), F(0.08 * H), F(P), F(-0.08 * H));
  g.Line(F(-P), F(0.08 * H), F(-P), F(-0.08 * H));
  PrintSymbolsAt(&g, v.xTickText, F(1.04 * P), F(-0.08 * H));
  PrintSymbolsAt(&g, "-" + v.xTickText, F(-0.98 * P), F(-0.08 * H));
  g.Line(F(-0.05 * P), F(Y), F(0.05 * P), F(Y));
  g.Line(F(-0.05 * P), F(-Y), F(0.05 * P), F(-Y));
  PrintSymbolsAt(&g, "+" + v.yTickText, F(0.08 * P), F(Y));
  PrintSymbolsAt(&g, "-" + v.yTickText, F(0.08 * P), F(-Y));

  g.ForeColor = kRed;
  const double step = W / 150;
  for (double x = -0.98 * W; x <= 0.98 * W; x += step) {
    const std::optional<double> y = FunctionGraphY(in.function, v.factor, in.b * x + in.c);
    if (y && std::abs(*y) < kLargestY) g.PSet(F(x), F(*y));
  }
  g.show();
}
