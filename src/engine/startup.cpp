#include "engine/startup.h"

#include <QApplication>

#include "display/routines.h"
#include "engine/frmLogo.h"
#include "engine/program.h"
#include "engine/settings.h"
#include "platform/controls.h"
#include "platform/fonts.h"
#include "platform/vb.h"

int RunProgram(QApplication& app) {
  QApplication::setApplicationName(QString::fromStdString(kProgramTitle));
  vb::InstallFontSubstitutions();

  gInstallSettings = ReadInstallSettings(ProgramFolder() + "lumareth.ini");
  gScrambleOffset = gInstallSettings.scrambleOffset;

  frmLogo& logo = frmLogo::Get();
  vb::SetCaption(logo.lblProgramName, kProgramTitle);
  vb::SetCaption(logo.Label2[0], "TAMBERLIN SERIES");
  vb::SetCaption(logo.Label1, kReleaseLine);
  vb::SetCaption(logo.lblVersion, "Standard Edition");
  logo.Show(vb::vbModal);

  vb::Randomize();
  return 0;
}
