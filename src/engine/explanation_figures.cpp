// The figure boxes of an explanation: the problem's figure over the lesson panel, the small
// figure inside the content box, and finished figures copied into the content box.

#include "display/lesson_panel.h"
#include "display/problem_screen.h"
#include "display/text_tap.h"
#include "engine/explanation_window.h"
#include "platform/controls.h"
#include "platform/picturebox.h"
#include "platform/screen.h"
#include "platform/wait.h"

namespace {

// Source 1 is picGraph, 2 is picGraph2D[1] and 3 is picGalleryImage[1]. Any other number stops the
// program, with the number in the message.
vb::PictureBox* PictureSource(int source) {
  ProblemScreenControls& z = Zel();
  switch (source) {
    case 1: return z.picGraph;
    case 2: return z.picGraph2D[1];
    case 3: return z.picGalleryImage[1];
    default: break;
  }
  vb::StopProgram("CopyPictureToExplanation: source " + std::to_string(source));
}

// Sets the print position first, so the text starts at (x, y) in the box's own scale.
void PrintAt(vb::PictureBox& box, double x, double y, const std::string& text) {
  box.CurrentX = x;
  box.CurrentY = y;
  box.Print(text);
}

}  // namespace

// Sets picGraph over the lesson panel's cell grid, one cell per character and one line per row.
// For example, col 0 puts the left edge one cell into the panel, and row 2 puts the top at
// gTopMargin below the panel's top. Cls and Refresh clear whatever the box held before the move.
void PlaceProblemGraph(double row, double col, double widthChars, double heightLines) {
  ProblemScreenControls& z = Zel();
  // picGraph lies on the form, which measures in twips; the panel's grid is in pixels.
  const double tx = vb::TwipsPerPixelX(), ty = vb::TwipsPerPixelY();
  const double left = vb::LeftOf(z.pnlLesson) + (col + 1) * gCellWidth * tx;
  const double top = vb::TopOf(z.pnlLesson) + ((row - 2) * gLineHeight + gTopMargin) * ty;
  vb::Move(z.picGraph, left, top, widthChars * gCellWidth * tx, heightLines * gLineHeight * ty);
  z.picGraph->Cls();
  z.picGraph->Refresh();
}

void PlaceExplanationGraph(double row, double col, double widthChars, double heightLines) {
  // Content cells are 16 pixels wide and 25 high, after an 8-pixel left margin and a 4-pixel top
  // margin. Row 1, col 1 gives (8, 4); row 2, col 3 gives (40, 29).
  const auto left = static_cast<float>((col - 1) * 16 + 8);
  const auto top = static_cast<float>((row - 1) * 25 + 4);
  const auto width = static_cast<float>(16 * widthChars);
  const auto height = static_cast<float>(25 * heightLines);
  vb::Move(Zel().picGraphExp, left, top, width, height);
}

void CopyPictureToExplanation(int source, double row, double col, int drawFrame) {
  vb::PictureBox* from = PictureSource(source);
  vb::PictureBox* content = Zel().picExpWindowScrolling;
  // Pixel scale makes ScaleWidth and ScaleHeight pixel counts, which BitBlt needs. The source
  // keeps this scale mode after the call.
  from->SetScaleMode(vb::ScaleMode::Pixels);
  const int w = vb::CInt(from->ScaleWidth());
  const int h = vb::CInt(from->ScaleHeight());
  // The picture's corner goes to the cell's corner without the text margins.
  const int x = vb::CInt((col - 1) * 16);
  const int y = vb::CInt((row - 1) * 25);
  vb::PictureBox::BitBlt(content, x, y, w, h, from, 0, 0);
  // The frame lies 2 pixels outside the picture on the left and top and 1 pixel outside on the
  // right and bottom. For x 16 and w 100 it runs from 14 to 117.
  if (drawFrame == 1) content->Box(x - 2, y - 2, x + w + 1, y + h + 1);
}

void PrintInProblemGraph(double x, double y, const std::string& text) {
  // The tap scope records the text as printed into the problem figure box, at its own tap index.
  TextTapScope tap(TextSurface::FigureBox, kProblemGraphTapIndex, text, kOrdinaryFont);
  PrintAt(*Zel().picGraph, x, y, text);
}

void PrintInProblemGraph(double x, double y, const std::string& text, double fontSize) {
  TextTapScope tap(TextSurface::FigureBox, kProblemGraphTapIndex, text, kOrdinaryFont);
  vb::PictureBox& box = *Zel().picGraph;
  // The old size is put back after printing, so later prints in picGraph keep their size.
  const double saved = box.FontSize();
  box.SetFontSize(fontSize);
  PrintAt(box, x, y, text);
  box.SetFontSize(saved);
}

void PrintInExplanationGraph(double x, double y, const std::string& text) {
  TextTapScope tap(TextSurface::FigureBox, kExplanationGraphTapIndex, text, kOrdinaryFont);
  PrintAt(*Zel().picGraphExp, x, y, text);
}
