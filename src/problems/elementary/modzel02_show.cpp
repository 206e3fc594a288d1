// MODZEL02 on the screen: the questions with the quadrant figure, and the explanations.

#include <cmath>

#include "display/lesson_markup.h"
#include "display/lesson_panel.h"
#include "display/problem_screen.h"
#include "display/routines.h"
#include "engine/explanation_text.h"
#include "engine/explanation_window.h"
#include "platform/picturebox.h"
#include "platform/vb.h"
#include "problems/elementary/modzel02.h"

namespace {

const std::string kTheta = "\x81";
const std::string kDegree = "\xD8";
const std::string kPiSign = "\xF9";
constexpr long kRed = 0xFF;
constexpr long kLightYellow = 0x80FFFF;

// The figure boxes' own font.
void UseFigureFont(vb::PictureBox& box) { box.SetFont("MS Sans Serif", 9.75, true); }

// Every explanation paragraph is passed through ExpandSuperscriptChars before PrintExpFormatted
// formats it.
void Paragraph(const std::string& text) { PrintExpFormatted(ExpandSuperscriptChars(text)); }

}  // namespace

std::string MODZEL02::ShownNumber(const std::string& text) {
  // Text that vb::Val cannot read as a number becomes 0 and shows as "0".
  return text == "X" ? text : PlainNumberText(RoundTo4(vb::Val(text)));
}

int MODZEL02::QuadrantOfDegrees(double degrees) {
  // std::fmod keeps the sign of its first argument, so a negative remainder is moved up by 360.
  // For example, -30 gives 330 and quadrant 4, and 100 gives quadrant 2. 450 reduces to 90 and
  // gives 0, which never equals an mQuadrant of 1..4.
  double r = std::fmod(degrees, 360.0);
  if (r < 0) r += 360;
  if (std::fmod(r, 90.0) == 0) return 0;
  return static_cast<int>(r / 90) + 1;
}

// Type 6 has no figure, so its question may wrap at 30; types 4 and 5 draw the quadrant axes and
// keep to 22. Every question ends with "Find X." except type 4 with mForm 1, whose unknown is the
// sign pair shown as "(?,?)".
void MODZEL02::ShowProblem() {
  if (mTypeStr == "6") {
    mQuestionWidth = 30;
  } else {
    DrawQuadrantAxes();
    mQuestionWidth = 22;
  }
  Locate(4, 1);
  PrintMarkupWidth(ExpandSuperscriptChars(QuestionText()), mQuestionWidth);
  if (mTypeStr != "4" || mForm != 1) {
    PrintPlain("");
    PrintPlain("Find X.");
  }
}

std::string MODZEL02::QuestionText() const {
  if (mTypeStr == "4")
    return "When the terminal side of angle " + kTheta + " is in quadrant " + mQuadrantShown +
           ", the signs of " + mFunctionName[mFunction1] + " " + kTheta + " and " +
           mFunctionName[mFunction2] + " " + kTheta + " respectively are " + mSignsShown + ".";
  if (mTypeStr == "6")
    return "When the degree measure of angle " + kTheta + " equals " + ShownNumber(mDegreeShown) +
           ", the radian measure equals " + ShownNumber(mRadianShown) + ".";
  if (mRadianVariant == 1)
    return "When the measure of angle " + kTheta + " = " + ShownNumber(mDegreeShown) + kDegree +
           ", the terminal side of " + kTheta + " is in quadrant " + mQuadrantShown + ".";
  // BuildProblem reaches this radian form only with mForm 2, where the radian measure is the
  // unknown, so "X" is written directly instead of mRadianShown.
  return "When the measure of angle " + kTheta + " = " + "X" + " radians, the terminal side of " +
         kTheta + " is in quadrant " + mQuadrantShown + ".";
}

void MODZEL02::DrawQuadrantAxes() {
  PlaceProblemGraph(5, 24, 14, 9);
  vb::PictureBox& g = *Zel().picGraph;
  g.SetBackColor(0xFFFFFF);
  g.ForeColor = 0;
  // The origin sits in the middle with y growing upward, so the axes from -7 to 7 cross at the
  // centre and each numeral falls inside its quadrant.
  g.Scale(-10, 10, 10, -10);
  g.DrawWidth = 2;
  UseFigureFont(g);
  g.Line(-7, 0, 7, 0);
  g.Line(0, 7, 0, -7);
  g.ForeColor = kRed;
  PrintInProblemGraph(4.5, 4.5, "I", 14);
  PrintInProblemGraph(-5, 4.5, "II", 14);
  PrintInProblemGraph(-5.5, -4, "III", 14);
  PrintInProblemGraph(4, -4, "IV", 14);
  g.show();
}

// The explanations state the true values, also when "None of the above" was right.
void MODZEL02::WriteExplanation() {
  if (mTypeStr == "4")
    WriteSignsExplanation();
  else if (mTypeStr == "5")
    WriteQuadrantExplanation();
  else
    WriteMeasureExplanation();
}

void MODZEL02::WriteSignsExplanation() {
  DrawSignTable();
  SetExpCursor(10, 1);
  Paragraph("The table shows the signs of the six trigonometric functions in each quadrant.");
  PrintExpLine("");
  // This relies on BuildSigns having set mRow1 and mRow2 for the same problem; WorkOutAngle may
  // have replaced mQuadrant for other types, but type 4 never calls it.
  Paragraph("Using the table, we can see that when the terminal side of " + kTheta +
            " is in quadrant " + mQuadrantName[mQuadrant] + ", the signs of " +
            mFunctionName[mFunction1] + " " + kTheta + " and " + mFunctionName[mFunction2] + " " +
            kTheta + " respectively are (" + mSign[mRow1][mQuadrant] + "," +
            mSign[mRow2][mQuadrant] + ").");
}

// One label column, six function columns, a header row and a row per quadrant.
void MODZEL02::DrawSignTable() {
  PlaceExplanationGraph(2, 8, 24, 6);
  vb::PictureBox& g = *Zel().picGraphExp;
  g.SetBackColor(kLightYellow);
  g.ForeColor = 0;
  // x runs from -1.5 to 6.5 and y from 10.5 at the top to -0.5. The label column spans x -1..0 and
  // function k+1 spans x k..k+1. The header row spans y 8..10, and quadrant q takes the band just
  // below y = 10 - 2q.
  g.Scale(-1.5, 10.5, 6.5, -0.5);
  g.DrawWidth = 2;
  UseFigureFont(g);
  for (int y = 0; y <= 8; y += 2) g.Line(-1, y, 6, y);
  g.Box(-1, 10, 6, 0);
  for (int x = 0; x <= 5; ++x) g.Line(x, 10, x, 0);

  g.SetFontSize(10);
  for (int q = 1; q <= 4; ++q) PrintInExplanationGraph(-0.8, 9.7 - 2 * q, mQuadrantName[q]);
  for (int k = 0; k <= 5; ++k) PrintInExplanationGraph(k + 0.2, 9.7, mFunctionName[k + 1]);

  g.ForeColor = kRed;
  g.SetFontSize(15);
  for (int q = 1; q <= 4; ++q) {
    const double y0 = 10 - 2 * q;
    for (int k = 0; k <= 5; ++k) {
      // k % 3 + 1 maps sin and csc to row 1, cos and sec to row 2, and tan and cot to row 3, so
      // each reciprocal shares its function's signs. This holds only while mFunctionName lists
      // sin, cos, tan, csc, sec, cot.
      const std::string& sign = mSign[k % 3 + 1][q];
      if (sign == "+")
        PrintInExplanationGraph(k + 0.3, y0, sign);
      else
        PrintInExplanationGraph(k + 0.4, y0 + 0.1, sign);
    }
  }
  g.show();
}

void MODZEL02::WriteQuadrantExplanation() {
  PlaceExplanationGraph(1.5, 13, 14, 7);
  vb::PictureBox& g = *Zel().picGraphExp;
  g.SetBackColor(kLightYellow);
  g.ForeColor = 0;
  g.Scale(-10, 10, 10, -10);
  g.DrawWidth = 2;
  UseFigureFont(g);
  g.Line(-7, 0, 7, 0);
  g.Line(0, 7, 0, -7);
  PrintInExplanationGraph(4.5, 4.5, "I");
  PrintInExplanationGraph(-5, 4.5, "II");
  PrintInExplanationGraph(-5.5, -4, "III");
  PrintInExplanationGraph(4, -4, "IV");
  g.show();

  // Each piece of wording is switched on mRadianVariant, so one set of sentences serves both
  // degrees and radians. value is the full text from WorkOutAngle, not the four-decimal form the
  // question shows.
  const bool radians = mRadianVariant == 2;
  const std::string unit = radians ? "radian" : "degree";
  const std::string cycle = radians ? "2" + kPiSign + " radians" : "360" + kDegree;
  const std::string divisor = radians ? "2" + kPiSign : "360";
  const std::string quarter = radians ? kPiSign + "/2" : "90" + kDegree;
  const std::string value = radians ? mRadianText : mDegreeText;

  SetExpCursor(10, 1);
  Paragraph("As the terminal side of angle " + kTheta + " increases its " + unit +
            " value, it travels through the quadrants in numerical order.  Every " + cycle +
            " it begins a new cycle.");
  PrintExpLine("");
  Paragraph("By taking the remainder of the division of the " + unit + " measure of " + kTheta +
            " by " + divisor + ", you can discover its quadrant (every " + quarter +
            (radians ? " radians is another quadrant)." : " is another quadrant)."));
  PrintExpLine("");
  Paragraph("This method shows that when " + kTheta + "=" + value + " " + unit +
            "s, it is in quadrant " + mQuadrantName[mQuadrant] + ".");
}

void MODZEL02::WriteMeasureExplanation() {
  // The radian measure is rounded to four decimals through ShownNumber, while the degree text is
  // printed as WorkOutAngle made it.
  const std::string radians = ShownNumber(mRadianText);
  // mDegreeKnown, set by BuildMeasure, records which measure the question gave. With degrees
  // given, the closing states the radian measure; otherwise it states the degree measure.
  const std::string closing =
      mDegreeKnown ? "Thus, when " + kTheta + " = " + mDegreeText + kDegree + ", " +
                         "its radian measure is " + radians + "."
                   : "Thus, when the radian measure of angle " + kTheta + " = " + radians +
                         ", its degree measure is " + mDegreeText + ".";
  const std::string paragraphs[] = {
      "Radian measure is a measure of the length of an arc on a unit circle (with a radius of "
      "1).  Generally the following hold true:",
      "The circumference of a unit circle (2" + kPiSign + " radians) equals 360" + kDegree + ".",
      "2" + kPiSign + " radians = 360" + kDegree,
      kPiSign + " radians  = 180" + kDegree,
      "Thus, 1" + kDegree + " = " + kPiSign + "/180 radians",
      "1 radian = 180/" + kPiSign + " degrees",
      "x" + kDegree + " = x" + kPiSign + "/180 radians",
      "x radians = 180x/" + kPiSign + " degrees",
      closing,
  };
  SetExpCursor(2, 1);
  // first keeps the blank separating line from being printed before the opening paragraph.
  bool first = true;
  for (const std::string& p : paragraphs) {
    if (!first) PrintExpLine("");
    first = false;
    Paragraph(p);
  }
}
