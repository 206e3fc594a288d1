/*
 * Builds the practice menu: a description panel, four frames of problem-type check boxes placed
 * from kFrames, and buttons to do a problem or to return. chkProblem_Click keeps exactly one box
 * ticked by recording its index in mSelectedType, and it uses mUpdatingChecks to ignore the clicks
 * that its own SetValue calls raise. Do Problem copies the selection into gProblemType, shows the
 * problem screen, hides this menu and runs a practice session. When the session is done it shows
 * this menu again, and it may hand over to the main menu.
 */
#include "engine/frmPracticeMenu.h"

#include "engine/contract.h"
#include "engine/frmMainMenu.h"
#include "engine/frmZel.h"
#include "engine/package_data.h"
#include "engine/practice_driver.h"
#include "engine/program.h"
#include "engine/wrapped_caption.h"
#include "platform/cp1252.h"
#include "platform/msgbox.h"
#include "platform/wait.h"

using namespace vb;

namespace {

constexpr long kFormBack = 0xFFFFC0;
constexpr long kBlue = 0xFF0000;

// Where one area frame sits, and the inclusive range of check-box indices it holds.
struct FramePlace {
  double left, top;
  int firstBox, lastBox;
};
// Entry 0 is a placeholder with the empty range 0 to -1, so areas can be indexed 1..4 directly;
// the four ranges cover boxes 1 to 28 once each.
constexpr std::array<FramePlace, 5> kFrames = {{
    {0, 0, 0, -1},
    {2250, 960, 1, 8},
    {2250, 5600, 9, 15},
    {7780, 960, 16, 21},
    {7780, 5600, 22, 28},
}};

}  // namespace

frmPracticeMenu::frmPracticeMenu() {
  SetBackColor(kFormBack);
  QWidget* c = Client();

  Label1 = MakeLabel(c, "Practice Mode Menu", 2250, 240, 10610, 600);
  SetControlFont(Label1, "Arial", 20, true);
  SetForeColor(Label1, kBlue);
  SetAlignment(Label1, 2);

  picDesc = new PictureBox(c);
  Move(picDesc, 240, 960, 1575, 3960);
  picDesc->SetBackColor(0xFFFFFF);
  lblDesc = MakeLabel(picDesc, "", 60, 60, 1455, 3840);
  SetControlFont(lblDesc, "Arial", 12, true);
  lblDesc->setWordWrap(true);
  vb::SetCaption(lblDesc,
                 "To do practice problems, click the check box next to the problem type.  Then "
                 "click    \"Do Problem\".");

  for (int area = 1; area <= 4; ++area) {
    const FramePlace& place = kFrames[area];
    Frame[area] = new QGroupBox(c);
    Frame[area]->setTitle(Cp1252ToQString(kAreaFrameCaptions[area]));
    SetControlFont(Frame[area], "Arial", 9.75, true);
    Move(Frame[area], place.left, place.top, 5065, 4000);
    for (int i = place.firstBox; i <= place.lastBox; ++i) {
      auto* box = new CheckBox(Frame[area]);
      vb::SetCaption(box, kPracticeMenuCaptions[i]);
      SetControlFont(box, "Arial", 9.75, true);
      // Boxes stack 400 twips apart from 480: box 8, the last of frame 1, sits at 480 + 400*7 =
      // 3280, inside the frame's 4000.
      Move(box, 200, 480 + 400 * (i - place.firstBox), 4700, 240);
      box->Click = [this, i] { chkProblem_Click(i); };
      chkProblem[i] = box;
    }
  }
  // Box 28 is created in the last frame but hidden, so a click can never tick it.
  chkProblem[28]->hide();

  cmdDoProblem = MakeButton(c, "", 240, 5280, 1575, 1575);
  SetControlFont(cmdDoProblem, "Arial", 12, true);
  SetWrappedCaption(cmdDoProblem, "Do Problem");
  cmdMainMenu = MakeButton(c, "", 240, 8160, 1575, 855);
  SetControlFont(cmdMainMenu, "Arial", 9.75, true);
  SetWrappedCaption(cmdMainMenu, " Return to Main Menu");
  for (QPushButton* b : {cmdDoProblem, cmdMainMenu}) vb::SetBackColor(b, 0xC0FFFF);
  connect(cmdDoProblem, &QPushButton::clicked, this, [this] { cmdDoProblem_Click(); });
  connect(cmdMainMenu, &QPushButton::clicked, this, [this] { cmdMainMenu_Click(); });
}

void frmPracticeMenu::Form_Load() {
  SetHeight(10635);
  SetWidth(13380);
  CenterForm(*this);
  SetCaption(kProgramTitle);
  mSelectedType = -1;
}

// Setting a box from code raises its Click again; the flag keeps those calls out.
void frmPracticeMenu::chkProblem_Click(int index) {
  if (mUpdatingChecks) return;
  mUpdatingChecks = true;
  // Unticks the previous box and ticks the clicked one even when they are the same box, so
  // clicking a ticked box leaves it ticked.
  if (mSelectedType != -1) chkProblem[mSelectedType]->SetValue(0);
  chkProblem[index]->SetValue(1);
  mUpdatingChecks = false;
  mSelectedType = index;
}

void frmPracticeMenu::ClearTicks() {
  mUpdatingChecks = true;
  for (int i = 1; i <= 28; ++i) chkProblem[i]->SetValue(0);
  mUpdatingChecks = false;
  mSelectedType = -1;
}

void frmPracticeMenu::cmdDoProblem_Click() {
  gProblemType = mSelectedType;
  // mSelectedType stays -1 until a box is ticked, so with nothing ticked the user gets the message
  // and no session runs.
  if (gProblemType < 1) {
    MsgBox("You must select a problem", vbOKOnly, std::string());
    return;
  }
  frmZel::Get().Show();
  Hide();

  // Once RunPracticeSession returns, the menu reappears and the problem screen is unloaded.
  RunPracticeSession();

  Show();
  frmZel::UnloadIfLoaded();
  // The flag is cleared before acting on it, so it does not carry over into the next session.
  if (gReturnToMainMenu == 1) {
    gReturnToMainMenu = 0;
    ReturnToMainMenu();
  }
}

void frmPracticeMenu::cmdMainMenu_Click() { ReturnToMainMenu(); }

void frmPracticeMenu::ReturnToMainMenu() {
  frmMainMenu::Get().Show();
  Hide();
}

// Unloading this form ends the whole program; cancel is never consulted.
void frmPracticeMenu::Form_Unload(int& cancel) { EndProgram(0); }
