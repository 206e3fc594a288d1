/*
 * Builds the About box: four labels made in one place and an OK button in the constructor. The two
 * captions that start empty are filled from program constants by Form_Load. OK, or the Escape key
 * through SetEscapeButton, unloads the form.
 */
#include "engine/frmAbout.h"

#include "engine/program.h"
#include "platform/controls.h"
#include "platform/wait.h"

using namespace vb;

namespace {

// Every label on the box is made here with the same face and alignment; only the size and the bold
// flag differ from caller to caller.
QLabel* CentredLabel(QWidget* parent, const std::string& text, double left, double top, double width,
                     double height, double size, bool bold = false) {
  QLabel* label = MakeLabel(parent, text, left, top, width, height);
  SetControlFont(label, "MS Sans Serif", size, bold);
  SetAlignment(label, 2);
  return label;
}

}  // namespace

frmAbout::frmAbout() {
  SetClientSize(5310, 3510);
  QWidget* c = Client();
  Label1[0] = CentredLabel(c, "Zorvane Software Series", 120, 240, 5055, 255, 9.75);
  // Label1[2] and Label1[1] start empty; Form_Load gives them the series name and the title.
  // Label1[3] and Label1[4] are never made and stay null.
  Label1[2] = CentredLabel(c, "", 120, 600, 5055, 255, 9.75);
  SetForeColor(Label1[2], 0x000000);
  Label1[1] = CentredLabel(c, "", 120, 1080, 5055, 495, 18, true);
  SetForeColor(Label1[1], 0xFF0000);
  Label1[5] = CentredLabel(c, "", 1200, 1680, 2655, 255, 9.75);
  cmdOK = MakeButton(c, "&OK", 4200, 3000, 975, 375);
  connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  SetEscapeButton(cmdOK);
}

void frmAbout::Form_Load() {
  CenterForm(*this);
  SetCaption("About Zorvane " + kProgramTitle);
  vb::SetCaption(Label1[1], kProgramTitle);
  vb::SetCaption(Label1[2], kSeriesName);
  vb::SetCaption(Label1[5], kReleaseLine);
}

// DoEvents after Unload lets the events queued by the close run before the click handler returns.
void frmAbout::cmdOK_Click() {
  Unload();
  DoEvents();
}
