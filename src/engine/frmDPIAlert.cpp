/*
 * Builds and runs the DPI warning dialog. The constructor places a warning picture, the text
 * label, three version option buttons in a group box and a visible instructions box. It also
 * places three hidden holders with per-version pictures and the print and close buttons. Form_Load
 * builds the three warning texts, then sets the option that matches gWindowsVersion. An option
 * click copies that version's picture into picInstructions and its text into lblTop. Print reads
 * the selected option, fits the sheet to the printer, which may turn it into a PDF, prints it, and
 * reports the outcome to the student.
 */
#include "engine/frmDPIAlert.h"

#include "assets/dpi_pictures.h"
#include "display/routines.h"
#include "engine/frmDPIAlert_sheet.h"
#include "engine/site.h"
#include "engine/wrapped_caption.h"
#include "platform/fonts.h"
#include "platform/msgbox.h"
#include "platform/printing/print_messages.h"
#include "platform/vb.h"

using namespace vb;

namespace {

const std::string kPrintTitle = "Change DPI Setting";
// The wording TellPrintFate uses when it reports what became of this sheet.
const PrintWords kSheetWords{"the instructions", "The instructions were", "them",
                             "Turn printer on, then click OK", kPrintTitle, kPrintTitle};
const std::string kChooseVersionFirst =
    "Please choose a Windows version in the box to the left first; the instructions are printed "
    "for the version chosen.";

// A hidden holder. optWinVersion_Click only ever reads its Picture() to copy into picInstructions,
// so its position never shows.
PictureBox* PictureHolder(QWidget* parent, double left, double top, const QImage& picture) {
  auto* box = new PictureBox(parent);
  box->SetBorderStyle(0);
  Move(box, left, top, 9240, 3750);
  box->SetPicture(picture);
  box->hide();
  return box;
}

}  // namespace

frmDPIAlert::frmDPIAlert() {
  SetCaption("Screen Display Warning");
  SetClientSize(11820, 9255);
  QWidget* c = Client();
  // Controls given no font of their own, such as lblWinVersion and the option buttons, take this
  // client font through Qt's font propagation.
  c->setFont(MakeFont(QStringLiteral("MS Sans Serif"), 8.25));

  picAlert = new PictureBox(c);
  picAlert->SetBorderStyle(0);
  Move(picAlert, 600, 720, 900, 945);
  // The warning picture's box blends into the client area.
  picAlert->SetBackColor(BackColorOf(c));
  picAlert->SetPicture(assets::DpiWarningPicture());

  lblTop = MakeLabel(c, "", 2040, 600, 9375, 3015);
  SetControlFont(lblTop, "MS Sans Serif", 9.75, true);

  lblWinVersion = MakeLabel(c, "Windows Version", 240, 4080, 1575, 615);

  frmWinVersion = new QGroupBox(c);
  Move(frmWinVersion, 120, 4560, 1815, 2175);
  const char* const names[] = {"XP", "Vista", "Windows 7"};
  const double tops[] = {360, 960, 1560};
  const double widths[] = {975, 975, 1575};
  // Slot 0 of optWinVersion stays null. Slots 1..3 match names, tops and widths at i - 1, and the
  // version numbers that SelectedVersion, DpiSheetLines and DpiWarningText use.
  for (int i = 1; i <= 3; ++i) {
    optWinVersion[i] = new OptionButton(frmWinVersion);
    vb::SetCaption(optWinVersion[i], names[i - 1]);
    Move(optWinVersion[i], 120, tops[i - 1], widths[i - 1], 375);
    // Each option's Click reports its own 1..3 index, captured by value.
    optWinVersion[i]->Click = [this, i] { optWinVersion_Click(i); };
  }

  picInstructions = new PictureBox(c);
  Move(picInstructions, 2160, 3840, 9300, 3810);
  picWinXP = PictureHolder(c, 240, 5520, assets::DpiInstructionsXP());
  picWinVista = PictureHolder(c, 360, 5880, assets::DpiInstructionsVista());
  picWin7 = PictureHolder(c, 480, 6120, assets::DpiInstructions7());

  cmdPrint = MakeButton(c, "", 3750, 8100, 1935, 735);
  cmdClose = MakeButton(c, "", 7500, 8100, 1815, 735);
  for (QPushButton* b : {cmdPrint, cmdClose}) {
    vb::SetBackColor(b, 0xC0C0FF);
    SetControlFont(b, "MS Sans Serif", 12, true);
  }
  SetWrappedCaption(cmdPrint, "Print These Instructions");
  SetWrappedCaption(cmdClose, "Close");
  connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
  connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
  // Escape closes the dialog, the same as the Close button.
  SetEscapeButton(cmdClose);
}

void frmDPIAlert::Form_Load() {
  CenterForm(*this);
  // The texts come first, so they exist before an option is set below and before any click reads
  // them.
  InitStuff();
  // The comparison is made on the upper-cased version, so "xp", "Xp" or "XP" all select option 1.
  // "7" selects option 3.
  const std::string version = UCase(gWindowsVersion);
  if (version == "XP")
    optWinVersion[1]->SetValue(true);
  else if (version == "VISTA")
    optWinVersion[2]->SetValue(true);
  else if (version == "7")
    optWinVersion[3]->SetValue(true);
  else {
    // No version to show steps for: the part of the warning that names none and no picture, until
    // one is chosen.
    vb::SetCaption(lblTop, DpiWarningIntro());
    picInstructions->hide();
  }
}

void frmDPIAlert::InitStuff() {
  mTextXP = DpiWarningText(1);
  mTextVista = DpiWarningText(2);
  mTextWin7 = DpiWarningText(3);
}

int frmDPIAlert::SelectedVersion() const {
  for (int i = 1; i <= 3; ++i) {
    if (optWinVersion[i]->Value()) return i;
  }
  return 0;
}

void frmDPIAlert::optWinVersion_Click(int index) {
  // Any index other than 1 or 2 picks the Windows 7 picture and text; the option buttons pass only
  // 1..3.
  const PictureBox* source = index == 1 ? picWinXP : index == 2 ? picWinVista : picWin7;
  const std::string& text = index == 1 ? mTextXP : index == 2 ? mTextVista : mTextWin7;
  picInstructions->SetPicture(source->Picture());
  picInstructions->Cls();
  picInstructions->show();
  vb::SetCaption(lblTop, text);
}

void frmDPIAlert::cmdPrint_Click() {
  // With no option selected, a message asks for one and nothing is printed.
  const int version = SelectedVersion();
  if (version == 0) {
    MsgBox(kChooseVersionFirst, vbOKOnly, kPrintTitle);
    return;
  }
  Printer printer(gDataPath, "dpi_instructions", printTarget, "Screen DPI instructions",
                  "the instructions");
  // The same lines go first to FitDpiSheet and then to PrintDpiSheet, which fits them again before
  // printing.
  const std::vector<std::string> lines = DpiSheetLines(version);
  // Paper too small for the sheet sends it to a PDF: then there is no printer to turn on.
  FitDpiSheet(printer, lines);
  if (!printer.PrintsToPdf()) MsgBox("Turn printer on, then click OK", vbOKOnly, kPrintTitle);
  // The sheet goes to the printer as it ends; the student is told what became of it, and may send
  // it again where the printer holds nothing of it. Without a printer it is a file, and the
  // student has to know where to find it.
  if (PrintDpiSheet(printer, lines)) printer.EndDoc();
  // This runs whether PrintDpiSheet finished or stopped at a failed line. In the failed case
  // EndDoc was skipped and the fate is reported as the printer holds it.
  TellPrintFate(printer.Fate(), kSheetWords);
}

// Unload only. Unlike the other dialogs here, no DoEvents follows.
void frmDPIAlert::cmdClose_Click() { Unload(); }
