/*
 * Places and prepares the five answer boxes over the lesson panel and keeps their text cursors and
 * fonts. picAnswerSetParameters stores a layout in gAnswerBoxLayout. ShowAnswerBoxes turns that
 * layout into form positions through BoxPlaces and RowOrColumnInTwips, moves all five boxes, then
 * clears and shows the first gChoiceCount of them. AnswerLocate writes the shared cursor arrays
 * gAnswerX and gAnswerY that the printers read. The font setters act on one box through
 * AnswerBoxControl, which stops the program for an index outside 1..5.
 */
#include "display/answer_boxes.h"

#include <QLabel>

#include "display/answer_box_control.h"
#include "display/lesson_panel.h"
#include "display/problem_screen.h"
#include "platform/controls.h"
#include "platform/cp1252.h"
#include "platform/picturebox.h"
#include "platform/screen.h"
#include "platform/vb.h"
#include "platform/wait.h"

namespace {

constexpr long kAnswerBackColour = 0xFFFF80;
constexpr int kAnswerFontSize = 20;
constexpr int kDiscLeft = 100;  // where the stored picture holds the lettered disc
constexpr int kDiscSide = 34;
constexpr int kDiscMargin = 5;  // where ShowAnswerBoxes puts it

struct BoxPlace {
  double left, top;
};

// Left and top of boxes A..E in form twips.
std::array<BoxPlace, 6> BoxPlaces(const AnswerBoxLayout& l) {
  const auto C = [](double v) { return RowOrColumnInTwips("C", v); };
  const double t0 = RowOrColumnInTwips("R", l.row);
  // s is the step from one line of boxes to the next. For a height of 40 and a gap of 10 pixels at
  // 15 twips per pixel, s is 750 twips.
  const double s = (l.heightPx + l.gapPx) * vb::TwipsPerPixelY();
  const double c1 = C(l.col1);
  // Slot 0 stays unused so places are indexed like boxes 1..5.
  std::array<BoxPlace, 6> p{};
  switch (l.layoutType) {
    case 1:
      for (int i = 1; i <= 5; ++i) p[i] = {c1, t0 + (i - 1) * s};
      break;
    case 2:
    case 3: {
      const double c2 = C(l.col2);
      p[1] = {c1, t0};
      p[2] = {c2, t0};
      p[3] = {c1, t0 + s};
      p[4] = {c2, t0 + s};
      // Type 3 centres E on a 40-column panel: a width of 10 columns puts its left edge at column
      // 16.
      p[5] = {l.layoutType == 2 ? c1 : C((40 - l.widthCols) / 2 + 1), t0 + 2 * s};
      break;
    }
    case 4: {
      const double c2 = C(l.col2);
      p[1] = {c1, t0};
      p[2] = {c2, t0};
      p[3] = {C(l.col3), t0};
      p[4] = {c1, t0 + s};
      p[5] = {c2, t0 + s};
      break;
    }
    default:
      vb::StopProgram("ShowAnswerBoxes: no answer-box layout type " + std::to_string(l.layoutType));
  }
  return p;
}

// Clears the box (the stored picture comes back) and moves the lettered disc to the left edge,
// vertically centred.
void PrepareBox(vb::PictureBox& box) {
  box.Cls();
  box.SetScaleMode(vb::ScaleMode::Pixels);
  // A box 60 pixels high puts the 34-pixel disc at y 13.
  const double y = (box.ScaleHeight() - kDiscSide) / 2;
  // The disc is copied from its stored place to the left margin. The stored copy is then painted
  // over in the answer background, so only one disc shows.
  vb::PictureBox::BitBlt(&box, kDiscMargin, vb::CInt(y), kDiscSide, kDiscSide, &box, kDiscLeft, 0);
  box.FillRect(kDiscLeft, 0, kDiscLeft + kDiscSide, kDiscSide, kAnswerBackColour);
  box.SetScaleMode(vb::ScaleMode::Pixels);
  box.show();
}

}  // namespace

vb::PictureBox& AnswerBoxControl(int index) {
  if (index < 1 || index > 5) vb::StopProgram("No answer box " + std::to_string(index));
  return *Zel().picAnswer[index];
}

void picAnswerSetParameters(int layoutType, double row, double col1, double col2, double col3,
                            double widthCols, double heightPx, double gapPx,
                            const std::optional<std::string>& fontName,
                            const std::optional<int>& fontSize,
                            const std::optional<double>& textYOffset) {
  gAnswerBoxLayout = AnswerBoxLayout{layoutType, row,    col1,  col2,
                                     col3,       widthCols, heightPx, gapPx,
                                     fontName.value_or("Courier New"),
                                     fontSize.value_or(kAnswerFontSize)};
  // Without an offset, AnswerLocate uses its y as given.
  gAnswerTextYOffset = textYOffset ? vb::CInt(*textYOffset) : 0;
}

double RowOrColumnInTwips(const std::string& kind, double value) {
  const QWidget* panel = Zel().pnlLesson;
  const std::string k = vb::UCase(kind);
  if (k == "R")
    return vb::TopOf(panel) + ((value - 2) * gLineHeight + gTopMargin) * vb::TwipsPerPixelY();
  if (k == "C")
    return vb::LeftOf(panel) + ((value - 1) * gCellWidth + gLeftMargin) * vb::TwipsPerPixelX();
  vb::StopProgram("Function RowOrColumnInTwips: Improper parameter");
}

void ShowAnswerBoxes() {
  const AnswerBoxLayout& l = gAnswerBoxLayout;
  const std::array<BoxPlace, 6> places = BoxPlaces(l);
  const double width = l.widthCols * gCellWidth * vb::TwipsPerPixelX();
  const double height = l.heightPx * vb::TwipsPerPixelY();
  ProblemScreenControls& z = Zel();
  // All five boxes are moved, including those beyond gChoiceCount that stay hidden, and this
  // happens before gChoiceCount is checked.
  for (int i = 1; i <= 5; ++i) vb::Move(z.picAnswer[i], places[i].left, places[i].top, width, height);

  if (gChoiceCount == 0) vb::StopProgram("gChoiceCount% hasn't been set!");
  if (gChoiceCount < 0 || gChoiceCount > 5)
    vb::StopProgram("ShowAnswerBoxes: gChoiceCount " + std::to_string(gChoiceCount));
  for (int i = 1; i <= gChoiceCount; ++i) {
    PrepareBox(*z.picAnswer[i]);
    // Each shown box gets the layout's font in bold, replacing whatever font it had.
    SetAnswerBoxFont(i, l.fontName, true, l.fontSize);
  }
  z.lblSelectBest->show();
}

void AnswerLocate(int index, int y, int x) {
  vb::PictureBox& box = AnswerBoxControl(index);
  // The offset is applied once here and stored, so the printers, which start from gAnswerX and
  // gAnswerY, never add it again.
  const int yy = y + gAnswerTextYOffset;
  gAnswerX[index] = x;
  gAnswerY[index] = yy;
  box.CurrentX = x;
  box.CurrentY = yy;
}

void SetAnswerBoxFont(int index, const std::string& fontName, bool bold, int size) {
  vb::PictureBox& box = AnswerBoxControl(index);
  box.SetFontName(vb::UCase(fontName) == "TNR" ? QString("Times New Roman") : Cp1252ToQString(fontName));
  box.SetFontBold(bold);
  box.SetFontSize(size);
}

void SetAnswerFont(int index) {
  vb::PictureBox& box = AnswerBoxControl(index);
  box.SetFontName("Courier New");
  box.SetFontBold(true);
  box.SetFontSize(kAnswerFontSize);
}

void SetAnswerFontSize(int index, int size) { AnswerBoxControl(index).SetFontSize(size); }

void RestoreAnswerFontSize(int index) { AnswerBoxControl(index).SetFontSize(kAnswerFontSize); }
