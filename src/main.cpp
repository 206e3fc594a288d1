#include <QApplication>

#include "app/wiring.h"
#include "engine/startup.h"
#include "platform/numeric_locale.h"
#include "platform/screen.h"

int main(int argc, char** argv) {
  vb::PrepareScreenScaling();  // before Qt reads the screen
  QApplication app(argc, argv);
  vb::KeepNumbersInCLocale();
  vb::RestoreScreenEnvironment();
  WireProgram();
  return RunProgram(app);
}
