/*
 * Builds a fixed welcome form: a large bold heading above a picture box that holds the message
 * label, and an OK button that is the form's default and starts with the focus. Form_Load centers
 * the form, puts the program title in upper case into the heading and sets out the paragraphs of
 * the message. OK unloads the form.
 */
#include "records/frmWelcome.h"

#include "engine/program.h"
#include "platform/controls.h"
#include "platform/vb.h"
#include "records/dialog_keys.h"

using namespace vb;

frmWelcome::frmWelcome() {
  SetCaption("Welcome");
  SetClosable(false);
  SetClientSize(8355, 5430);
  SetBackColor(0xC0C0C0);
  QWidget* c = Client();

  Label1 = MakeLabel(c, "", 600, 400, 6975, 450);
  SetForeColor(Label1, 0x0000FF);
  SetAlignment(Label1, 2);
  SetControlFont(Label1, "MS Sans Serif", 12, true);

  Picture1 = new PictureBox(c);
  Move(Picture1, 960, 1080, 6375, 3615);
  Picture1->SetBackColor(0xC0FFFF);

  // Label2 is a child of Picture1, so its position is measured inside the picture box, not the
  // form.
  Label2 = MakeLabel(Picture1, "", 120, 120, 6135, 3375);
  vb::SetBackColor(Label2, 0xC0FFFF);
  SetControlFont(Label2, "MS Sans Serif", 9.75, true);

  cmdOK = MakeButton(c, "OK", 3600, 4920, 1215, 375);
  SetDefaultButton(cmdOK);
  connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  // Focus goes to OK, so Enter or Space proceeds at once.
  cmdOK->setFocus();
}

void frmWelcome::Form_Load() {
  CenterForm(*this);
  vb::SetCaption(Label1, "Welcome to " + UCase(kProgramTitle));
  // Paragraphs with a blank line between them.
  vb::SetCaption(
      Label2,
      "Thank you for purchasing this program.  We sincerely hope you will enjoy using it.\n\n"
      "In order to keep records on students, you must add names to the student file (which "
      "is currently empty).\n\n"
      "The next screen that appears will allow you to add one or more names to the student "
      "file.\n\n"
      "When you are done adding student names, click RETURN TO MENU.\n\n"
      "Now, click OK below to proceed to the next screen.");
}

void frmWelcome::cmdOK_Click() { Unload(); }
