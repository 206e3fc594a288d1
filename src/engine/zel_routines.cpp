/*
 * Sets up and clears the problem screen reached through Zel(), prints its headings and sets its
 * controls' fonts. InitProblemScreen fixes the lesson font and the text grid and clears
 * gReturnToMainMenu. ClearProblemScreen wipes the lesson panel and the three explanation boxes,
 * hides the answers and graphs, and calls Locate(3, 1).
 */
#include "engine/zel_routines.h"

#include "display/lesson_panel.h"
#include "display/problem_screen.h"
#include "display/titles.h"
#include "engine/contract.h"
#include "platform/controls.h"
#include "platform/cp1252.h"
#include "platform/picturebox.h"
#include "platform/vb.h"
#include "platform/wait.h"

void InitProblemScreen() {
  SetLessonFont("Courier New", true, 20);
  gCellWidth = 16;
  gLeftMargin = 16;
  gTopMargin = 5;
  gLineHeight = 25;
  gReturnToMainMenu = 0;
  // The answer boxes are used from index 1 to 5; index 0 is not touched.
  for (int i = 1; i <= 5; ++i) SetObjectFont("Courier New", true, 18, Zel().picAnswerBox[i]);
}

void ClearProblemScreen() {
  ProblemScreenControls& z = Zel();
  z.pnlLesson->Cls();
  z.pnlLesson->Refresh();
  SetDefaultLessonFont();

  for (vb::PictureBox* box : {z.picExpWindowMain, z.picExpWindowHeading, z.picExpWindowScrolling}) {
    box->Cls();
    box->Refresh();
  }

  for (int i = 1; i <= 5; ++i) {
    z.picAnswer[i]->hide();
    z.picGraph2D[i]->hide();
    // Only gallery images 1 and 2 are hidden.
    if (i <= 2) z.picGalleryImage[i]->hide();
  }
  z.picGraph->hide();
  z.PicGraph2->hide();
  z.picGraphExp->hide();

  vb::DoEvents();  // so the cleared screen is painted before the module draws
  Locate(3, 1);
}

namespace {

void PrintHeading(const std::string& text) {
  // Every heading goes through PrintTitle with the same font, size and colours, so the two
  // headings look alike.
  PrintTitle(0, text, 2, -1, "Arial", true, false, 24, 0xFFFF00, 0xFFFFFF, 0, 0);
}

}  // namespace

// Any mode other than 1 shows the problem type, and testNumber is read only in mode 1.
void PrintProblemHeading(int mode, int problemType, int testNumber) {
  if (mode == 1)
    PrintHeading("TEST PROBLEM NUMBER " + vb::CStr(testNumber));
  else
    PrintHeading("PROBLEM TYPE " + vb::CStr(problemType));
}

void PrintExplanationHeading(int problemType) {
  PrintHeading("EXPLANATION: PROBLEM TYPE " + vb::CStr(problemType));
}

void SetObjectFont(const std::string& fontName, bool bold, int size, QWidget* target) {
  vb::SetControlFont(target, Cp1252ToQString(fontName), size, bold, false, false, false);
}
