#include "engine/startup.h"

#include <QApplication>

#include "display/routines.h"
#include "engine/frmMainMenu.h"
#include "engine/frmZel.h"
#include "engine/program.h"
#include "engine/settings.h"
#include "engine/site.h"
#include "platform/fonts.h"

int RunProgram(QApplication& app) {
  QApplication::setApplicationName(QString::fromStdString(kProgramTitle));
  // The program ends only through its own exits, never because a dialog was the last window up
  // while the main menu was still loading or hidden.
  QApplication::setQuitOnLastWindowClosed(false);
  vb::InstallFontSubstitutions();

  gInstallSettings = ReadInstallSettings(ProgramFolder() + "lumareth.ini");
  gSiteMode = gInstallSettings.siteMode;
  gScrambleOffset = gInstallSettings.scrambleOffset;

  RegisterProblemScreen();

  // Loading the main menu runs the start-up sequence (splash or login, tables, random seed).
  frmMainMenu& menu = frmMainMenu::Get();
  menu.Show();
  return app.exec();
}
