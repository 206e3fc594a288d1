#pragma once

// What a graph problem shows, read back the way a student reads it and computed independently of
// the module: an equation as printed ("Y = -(1/5)cos{3X+5π/2}", UTF-8) parsed into numbers, and
// the graph in picGraph read from its draw log (the red dots, the tick lines and their labels).

#include <cmath>
#include <numbers>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "display/problem_screen.h"
#include "platform/picturebox.h"
#include "platform/vb.h"

namespace modzel07_testing {

struct Equation {
  std::string function;  // cos sin sec csc tan cot
  double a = 1;          // signed amplitude
  double b = 1;
  double c = 0;
  bool hasB = false;
  bool hasShift = false;
  bool braces = false;
  std::string amplitudeText;  // "8", "(1/8)" or ""
  int p = 0, q = 0;           // the shift p pi/q
};

inline double Number(const std::string& s) {
  if (s.empty()) return 1;
  if (s.rfind("(1/", 0) == 0) return 1 / std::stod(s.substr(3));
  return std::stod(s);
}

inline std::optional<Equation> ParseEquation(const std::string& text) {
  static const std::regex form(
      R"(^Y = (-?)(\d+|\(1/\d+\))?(cos|sin|sec|csc|tan|cot)(\{?)(\d+|\(1/\d+\))?X(([+-])(\d+)π/(\d+))?(\}?)$)");
  std::smatch m;
  if (!std::regex_match(text, m, form)) return std::nullopt;
  Equation e;
  e.amplitudeText = m[2];
  e.a = (m[1].length() ? -1 : 1) * Number(m[2]);
  e.function = m[3];
  e.hasB = m[5].matched && m[5].length() > 0;
  e.b = Number(m[5]);
  e.hasShift = m[6].matched && m[6].length() > 0;
  if (e.hasShift) {
    e.p = std::stoi(m[8]);
    e.q = std::stoi(m[9]);
    e.c = (m[7] == "-" ? -1 : 1) * e.p * std::numbers::pi / e.q;
  }
  e.braces = m[4].length() > 0;
  if (e.braces != (m[10].length() > 0) || e.braces != e.hasShift) return std::nullopt;
  return e;
}

// Y at x; nullopt where the equation divides by zero.
inline std::optional<double> ValueAt(const Equation& e, double x) {
  const double u = e.b * x + e.c;
  const double s = std::sin(u), c = std::cos(u);
  if (e.function == "cos") return e.a * c;
  if (e.function == "sin") return e.a * s;
  if (e.function == "sec") return c == 0 ? std::nullopt : std::optional(e.a / c);
  if (e.function == "csc") return s == 0 ? std::nullopt : std::optional(e.a / s);
  if (e.function == "tan") return c == 0 ? std::nullopt : std::optional(e.a * s / c);
  return s == 0 ? std::nullopt : std::optional(e.a * c / s);
}

struct GraphShown {
  std::vector<std::pair<double, double>> dots;  // red points, in the graph's own scale
  std::vector<double> xTicks;                   // x of the short vertical lines off the y axis
  std::vector<double> yTicks;                   // y of the short horizontal lines off the x axis
};

inline GraphShown ReadGraph(const vb::PictureBox& g) {
  GraphShown shown;
  for (const vb::DrawOp& op : g.DrawLog()) {
    if (op.kind == vb::DrawOp::Kind::Point && op.color == 255) shown.dots.emplace_back(op.x1, op.y1);
    if (op.kind != vb::DrawOp::Kind::Line || op.color != 0) continue;
    // A tick crosses its axis: its ends lie on both sides of it.
    if (op.x1 == op.x2 && op.x1 != 0 && op.y1 > 0 && op.y2 < 0) shown.xTicks.push_back(op.x1);
    if (op.y1 == op.y2 && op.y1 != 0 && op.x1 < 0 && op.x2 > 0) shown.yTicks.push_back(op.y1);
  }
  return shown;
}

// The value of an x label: "2π", "6π", "2π/3", with a leading "-" allowed.
inline std::optional<double> XLabelValue(const std::string& label) {
  static const std::regex form(R"(^(-?)(\d+)π(/(\d+))?$)");
  std::smatch m;
  if (!std::regex_match(label, m, form)) return std::nullopt;
  double v = std::stod(m[2]) * std::numbers::pi;
  if (m[4].matched) v /= std::stod(m[4]);
  return m[1].length() ? -v : v;
}

// True when every dot lies on the equation's curve.
inline bool DrawsDots(const Equation& e, const std::vector<std::pair<double, double>>& dots) {
  for (const auto& [x, y] : dots) {
    const std::optional<double> v = ValueAt(e, x);
    // The dots carry single-precision coordinates; near an asymptote that moves y a good deal.
    if (!v || std::abs(*v - y) > 1E-4 * (1 + y * y)) return false;
  }
  return true;
}

}  // namespace modzel07_testing
