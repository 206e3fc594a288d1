/*
 * Builds the splash form: a borderless picture, labels for the program name, series, edition and
 * release line, and a button that unloads the form. The labels start empty, and the main menu
 * fills them in before showing the form. Form_Load centres the form and moves the name label up
 * from its built top of 630 to 360.
 */
#include "engine/frmLogo.h"

#include "assets/splash_picture.h"
#include "platform/controls.h"

using namespace vb;

frmLogo::frmLogo() {
  SetCaption("");
  SetClientSize(8010, 4695);
  SetBackColor(0xEDD5CF);
  QWidget* c = Client();

  Picture1 = new PictureBox(c);
  Picture1->SetBorderStyle(0);
  Move(Picture1, 240, 1080, 2055, 1935);
  Picture1->SetBackColor(0xEDD5CF);
  Picture1->SetPicture(assets::SplashPicture());

  lblProgramName = MakeLabel(c, "", 3480, 630, 3735, 975);
  SetControlFont(lblProgramName, "Verdana", 20.25, true);

  Label2[0] = MakeLabel(c, "", 3600, 1440, 3735, 255);
  SetForeColor(Label2[0], 0xFF0000);
  SetControlFont(Label2[0], "MS Sans Serif", 9.75, true);

  lblVersion = MakeLabel(c, "", 3480, 1800, 3735, 300);
  SetForeColor(lblVersion, 0xFFFFFF);
  vb::SetBackColor(lblVersion, 0x0000FF);
  SetControlFont(lblVersion, "MS Sans Serif", 9.75, true);

  Label1 = MakeLabel(c, "", 4800, 2760, 1095, 375);
  SetForeColor(Label1, 0xFF0000);
  SetControlFont(Label1, "Arial", 9.75, true, true);

  Command1 = MakeButton(c, "Click to Continue", 4440, 3720, 1815, 495);
  SetControlFont(Command1, "MS Sans Serif", 8.25, true);
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

void frmLogo::Form_Load() {
  CenterForm(*this);
  vb::SetTop(lblProgramName, 360);
}

// Unload is the button's only action and closes the splash; when the main menu has shown it
// modally, start-up goes on from there.
void frmLogo::Command1_Click() { Unload(); }
