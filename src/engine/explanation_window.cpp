#include "engine/explanation_window.h"

#include <QScrollBar>

#include <algorithm>

#include "display/problem_screen.h"
#include "platform/controls.h"
#include "platform/picturebox.h"
#include "platform/vb.h"

namespace {

// The window always fills this rectangle of the lesson panel (pixels).
constexpr double kLeft = 20, kTop = 45, kWidth = 632, kHeight = 520;
constexpr long kWhite = 0xFFFFFF;

void SetTextFont(vb::PictureBox* box) {
  box->SetFont("Courier New", 20, true, false, false, false);
  box->ForeColor = 0;
}

// Lays out the heading box of height h; returns the part of the window left below it.
double PlaceHeading(ProblemScreenControls& z, double h) {
  vb::Move(z.picExpWindowHeading, kLeft, kTop, kWidth, h);
  SetTextFont(z.picExpWindowHeading);
  z.picExpWindowHeading->show();
  return h;
}

void PlaceFrame(ProblemScreenControls& z, double top, double width, double height) {
  vb::Move(z.picExpWindowMain, kLeft, top, width, height);
  SetTextFont(z.picExpWindowMain);
  z.picExpWindowMain->show();
}

void PlaceContent(ProblemScreenControls& z, double height) {
  vb::Move(z.picExpWindowScrolling, 0, 0, vb::WidthOf(z.picExpWindowMain), height);
  SetTextFont(z.picExpWindowScrolling);
  z.picExpWindowScrolling->show();
}

// The scroll bar beside the frame box; its range lets the last content row reach the frame's
// bottom. Content shorter than the frame has nothing to scroll. A page is what the frame shows
// less one arrow step, so the lines last seen stay in sight; never less than an arrow step.
void PlaceScrollBar(ProblemScreenControls& z, double top, double height) {
  QScrollBar* bar = z.vScrollExpWindow;
  vb::Move(bar, vb::WidthOf(z.picExpWindowMain) + kLeft, top, vb::WidthOf(bar), height);
  bar->show();
  const int frame = vb::CInt(vb::HeightOf(z.picExpWindowMain));
  const int overhang = vb::CInt(vb::HeightOf(z.picExpWindowScrolling)) - frame;
  bar->setMaximum(std::max(bar->minimum(), overhang));
  bar->setPageStep(std::max(bar->singleStep(), frame - bar->singleStep()));
  bar->setValue(bar->minimum());
}

void Layout(ProblemScreenControls& z, int layout, int contentLines, int headingLines) {
  const double barWidth = vb::WidthOf(z.vScrollExpWindow);
  const double heading = headingLines * 25.0 + 8;
  const double scrolledHeight = (contentLines + 1) * 25.0;
  z.vScrollExpWindow->hide();
  z.picExpWindowScrolling->hide();
  switch (layout) {
    case 1:
      PlaceFrame(z, kTop, kWidth, kHeight);
      PlaceContent(z, kHeight);
      break;
    case 2:
      PlaceFrame(z, kTop, kWidth - barWidth, kHeight);
      PlaceContent(z, scrolledHeight);
      PlaceScrollBar(z, kTop, kHeight);
      break;
    case 3: {
      const double h = PlaceHeading(z, heading);
      PlaceFrame(z, kTop + h, kWidth - barWidth, kHeight - h);
      PlaceContent(z, scrolledHeight);
      PlaceScrollBar(z, kTop + h, kHeight - h);
      break;
    }
    case 4:
      PlaceFrame(z, kTop, kWidth, kHeight);
      z.cmdExpNavigate[1]->hide();
      z.cmdExpNavigate[2]->hide();
      break;
    case 5: {
      const double h = PlaceHeading(z, heading);
      PlaceFrame(z, kTop + h, kWidth, kHeight - h);
      PlaceContent(z, kHeight - h);
      break;
    }
    default: break;
  }
}

}  // namespace

void SetupExplanationWindow(int layout, int contentLines, int headingLines) {
  ProblemScreenControls& z = Zel();
  if (layout >= 1 && layout <= 5) Layout(z, layout, contentLines, headingLines);
  if (layout != 4) SetExpCursor(2, 1);
  gExpDefaultColor = z.picExpWindowScrolling->ForeColor;
  gExpCharWidth = 16;
  gExpLineHeight = 25;
  gExpLeftMargin = 8;
}

void HideExplanationWindow() {
  ProblemScreenControls& z = Zel();
  z.picExpWindowMain->hide();
  z.picExpWindowScrolling->hide();
  z.picExpWindowHeading->hide();
  z.vScrollExpWindow->hide();
  z.picGraphExp->hide();
  z.picGraphExp->SetBackColor(kWhite);
}

void SetExpCursor(double row, double col) {
  gExpX = vb::CInt((col - 1) * 16 + 8);
  gExpY = vb::CInt((row - 1) * 25 + 4);
}

void GetExpRowColumn() {
  gExpColumn = static_cast<float>((gExpX - 8) / 16.0 + 1);
  gExpRow = static_cast<float>((gExpY - 4) / 25.0 + 1);
}

void DrawExpBar(double row, double colFrom, double colTo, long color, double thickness) {
  const auto x1 = static_cast<float>((colFrom - 1) * 16 + 8);
  const auto x2 = static_cast<float>(colTo * 16 + 8);
  const auto y1 = static_cast<float>((row - 1 + 0.5) * 25 + 4);
  const auto y2 = static_cast<float>(y1 + thickness - 1);
  Zel().picExpWindowScrolling->FilledBox(x1, y1, x2, y2, color);
}
