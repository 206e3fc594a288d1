#include "engine/frmZel.h"

#include "assets/answer_letters.h"
#include "engine/contract.h"
#include "engine/program.h"
#include "engine/zel_routines.h"
#include "platform/controls.h"
#include "platform/vb.h"
#include "platform/wait.h"

using namespace vb;

namespace {

constexpr int kExpLineHeight = 25;  // pixels of one explanation text line
constexpr int kExpScrollLines = 3;

PictureBox* MakeBox(QWidget* parent, long backColor, int borderStyle = 1) {
  auto* box = new PictureBox(parent);
  box->SetBorderStyle(borderStyle);
  box->SetBackColor(backColor);
  box->hide();
  return box;
}

}  // namespace

frmZel::frmZel() {
  QWidget* c = Client();

  // The panel first, so the boxes laid over it stack above it.
  pnlLesson = new PictureBox(c);
  pnlLesson->SetBorderStyle(1);
  Move(pnlLesson, 1500, 60, 10080, 8835);
  pnlLesson->SetScaleMode(ScaleMode::Pixels);

  CreateExplanationWindow();
  CreateFigureBoxes();
  CreateAnswerControls();
  CreateButtonsAndLabels();
  CreateMenus();
}

void frmZel::CreateExplanationWindow() {
  // The frame box and the heading box lie in the panel, the content box in the frame box (moved
  // up and down inside it to scroll) and the small figure box in the content box.
  picExpWindowMain = MakeBox(pnlLesson, 0xFFFFC0, 0);
  picExpWindowMain->SetScaleMode(ScaleMode::Pixels);
  Move(picExpWindowMain, 20, 45, 632, 520);

  picExpWindowScrolling = MakeBox(picExpWindowMain, 0xFFFFC0, 0);
  picExpWindowScrolling->SetScaleMode(ScaleMode::Pixels);
  Move(picExpWindowScrolling, 0, 0, 632, 520);

  picGraphExp = MakeBox(picExpWindowScrolling, 0xFFFFFF, 0);
  picGraphExp->SetScaleMode(ScaleMode::Pixels);
  Move(picGraphExp, 8, 29, 160, 100);

  picExpWindowHeading = MakeBox(pnlLesson, 0xFFFFFF, 0);
  picExpWindowHeading->SetScaleMode(ScaleMode::Pixels);
  Move(picExpWindowHeading, 20, 45, 632, 108);

  vScrollExpWindow = new QScrollBar(Qt::Vertical, pnlLesson);
  vScrollExpWindow->setMinimum(0);
  // An arrow click moves three text lines; so does a notch of the wheel over the text.
  vScrollExpWindow->setSingleStep(kExpScrollLines * kExpLineHeight);
  // A keyboard alone reads the whole text: Tab reaches the bar, whose keys scroll it.
  ScrollWithKeys(vScrollExpWindow);
  Move(vScrollExpWindow, 652 - 17, 45, 255.0 / kTwipsPerPixel, 520);
  vScrollExpWindow->hide();
  connect(vScrollExpWindow, &QScrollBar::valueChanged, this, [this] { vScrollExpWindow_Change(); });
  // The panel too: the explanation's title is printed on it, above the window.
  ScrollWithWheel(vScrollExpWindow,
                  {picExpWindowMain, picExpWindowScrolling, picGraphExp, picExpWindowHeading,
                   pnlLesson},
                  kExpLineHeight);
}

void frmZel::CreateFigureBoxes() {
  picGraph = MakeBox(Client(), 0xFFFFFF);
  Move(picGraph, 340, 40, 200, 200);
  PicGraph2 = MakeBox(Client(), 0xFFFFFF);
  Move(PicGraph2, 1740, 1200, 3000, 3000);
  for (int i = 1; i <= 5; ++i) {
    picGraph2D[i] = MakeBox(Client(), 0xFFFFFF);
    Move(picGraph2D[i], 1740, 1200, 3000, 3000);
  }
  for (int i = 1; i <= 2; ++i) {
    picGalleryImage[i] = MakeBox(Client(), 0xFFFFFF);
    Move(picGalleryImage[i], 1740, 1200, 3000, 3000);
  }
}

void frmZel::CreateAnswerControls() {
  // Design places of the answer boxes: the common two-column layout, A and B on the first line.
  for (int i = 1; i <= 5; ++i) {
    // The sunken frame leaves 41 of the usual 45 pixels inside, so the lettered disc lands at y 4.
    picAnswer[i] = MakeBox(Client(), 0xFFFF80, 1);
    picAnswer[i]->ForeColor = 0;
    picAnswer[i]->SetPicture(assets::AnswerLetterPicture(i));
    Move(picAnswer[i], (i % 2 == 1) ? 1740 : 6540, 6135 + ((i - 1) / 2) * 945, 4320, 675);
    picAnswer[i]->Click = [this, i] { picAnswer_Click(i); };
  }

  lblSelectBest = MakeLabel(Client(), "", 65, 3500, 1300, 2000);
  SetControlFont(lblSelectBest, "Arial", 12);
  SetForeColor(lblSelectBest, 0xFF0000);
  vb::SetBackColor(lblSelectBest, 0xC0FFFF);
  SetAlignment(lblSelectBest, 2);
  lblSelectBest->hide();

  for (int i = 1; i <= 5; ++i) {
    picAnswerBox[i] = MakeBox(Client(), 0xFFFFFF);
    Move(picAnswerBox[i], 2340, 6135 + (i - 1) * 600, 4320, 555);
    picAnswerBox[i]->Click = [this, i] { picAnswerBox_Click(i); };

    picLetter[i] = MakeBox(Client(), 0xFFFFFF);
    Move(picLetter[i], 1740, 6135 + (i - 1) * 600, 555, 555);

    cmdAnswer[i] = MakeButton(Client(), std::string(1, static_cast<char>('A' + i - 1)),
                              1740 + (i - 1) * 720, 6100, 555, 495);
    SetControlFont(cmdAnswer[i], "MS Sans Serif", 9.75, true);
    cmdAnswer[i]->hide();
    connect(cmdAnswer[i], &QPushButton::clicked, this, [this, i] { cmdAnswer_Click(i); });
  }
}

void frmZel::CreateButtonsAndLabels() {
  cmdProceed = MakeButton(Client(), "Click to Proceed", 5200, 9200, 2500, 500);
  SetControlFont(cmdProceed, "MS Sans Serif", 9.75, true);
  cmdProceed->hide();
  // While it is up it is the one way on: Enter presses it wherever the focus is.
  cmdProceed->setDefault(true);
  connect(cmdProceed, &QPushButton::clicked, this, [this] { cmdProceed_Click(); });

  cmdExpNavigate[1] = MakeButton(Client(), "See More", 4500, 9175, 1600, 450);
  cmdExpNavigate[2] = MakeButton(Client(), "Stop", 6700, 9175, 1600, 450);
  for (int i = 1; i <= 2; ++i) {
    SetControlFont(cmdExpNavigate[i], "MS Sans Serif", 9.75, true);
    cmdExpNavigate[i]->hide();
    connect(cmdExpNavigate[i], &QPushButton::clicked, this, [this, i] { cmdExpNavigate_Click(i); });
  }

  lblPracticeResults = MakeLabel(Client(), "", 3990, 9175, 4000, 650);
  SetControlFont(lblPracticeResults, "MS Sans Serif", 8.25, true);
  SetForeColor(lblPracticeResults, 0x0000FF);
  vb::SetBackColor(lblPracticeResults, 0xFFFFFF);
  lblPracticeResults->setAlignment(Qt::AlignCenter);
  lblPracticeResults->hide();
}

void frmZel::CreateMenus() {
  mnuFile = AddMenu("&File");
  mnuFileReturn = AddMenuItem(mnuFile, "Return to Main &Menu", [this] { mnuFileReturn_Click(); });
  mnuFile->addSeparator();
  mnuFileExit = AddMenuItem(mnuFile, "E&xit", [this] { mnuFileExit_Click(); });

  mnuHelp = AddMenu("&Help");
  AddMenuItem(mnuHelp, "&Contents", nullptr);
  AddMenuItem(mnuHelp, "&Technical Support", nullptr);
  AddMenuItem(mnuHelp, "&About Zorvane " + kProgramTitle, nullptr);
}

void frmZel::Form_Load() {
  InitProblemScreen();

  SetHeight(10635);
  SetWidth(13380);
  CenterForm(*this);

  mnuHelp->menuAction()->setVisible(false);
  SetBackColor(0xC0C0C0);
  pnlLesson->SetBackColor(0xFF0000);
  SetCaption(kProgramTitle);

  Move(pnlLesson, 1500, 60, 10080, 8835);
  pnlLesson->SetScaleMode(ScaleMode::Pixels);

  Move(picGraph, 340, 40, 200, 200);
  picGraph->hide();

  Move(lblPracticeResults, 3990, 9175, 4000, 650);
  lblPracticeResults->setVisible(gTestInProgress == 0);
  vb::SetCaption(lblPracticeResults, " Practice Probs Attempted: 0  Correct: 0 ");

  vb::SetCaption(lblSelectBest, "\r\nClick\r\nthe box\r\ncontaining\r\nthe best\r\nanswer");

  pnlLesson->Cls();

  for (int i = 1; i <= 5; ++i) {
    picAnswerBox[i]->hide();
    picLetter[i]->hide();
    picAnswer[i]->hide();
  }
  for (int i = 1; i <= 5; ++i) vb::SetTop(cmdAnswer[i], 6100);
}

// Every return from another window of the program (a dialog over it closing) starts the panel
// afresh; the module redraws it.
void frmZel::Form_Activate() { pnlLesson->Cls(); }

// The close box acts as "Return to Main Menu": the waiting module returns and its driver unloads
// the screen, so the program never goes on without a window.
void frmZel::Form_QueryUnload(int& cancel, int mode) {
  if (mode != vbFormControlMenu) return;
  cancel = 1;
  mnuFileReturn_Click();
}

void frmZel::picAnswer_Click(int index) {
  gResponse = gAnswerLetterMode < 0 ? Mid("ABCDE", index, 1) : Mid("12345", index, 1);
}

void frmZel::cmdAnswer_Click(int index) { gResponse = CStr(index); }

void frmZel::picAnswerBox_Click(int index) { gResponse = CStr(index); }

void frmZel::cmdProceed_Click() { gResponse = "1"; }

void frmZel::cmdExpNavigate_Click(int index) { gResponse = "E" + CStr(index); }

void frmZel::mnuFileReturn_Click() {
  gReturnToMainMenu = 1;
  gResponse = "1";
}

void frmZel::mnuFileExit_Click() { EndProgram(0); }

void frmZel::vScrollExpWindow_Change() {
  vb::SetTop(picExpWindowScrolling, -vScrollExpWindow->value());
}

void RegisterProblemScreen() {
  SetProblemScreenSource([]() -> ProblemScreenControls& { return frmZel::Get(); });
}
