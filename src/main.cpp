#include <QApplication>

#include "app/wiring.h"
#include "engine/startup.h"
#include "platform/numeric_locale.h"
#include "platform/printing/print_server.h"
#include "platform/qt_messages.h"
#include "platform/screen.h"
#include "platform/wait.h"

int main(int argc, char** argv) {
  vb::PrepareScreenScaling();  // before Qt reads the screen
  vb::LeaveOutRuntimeFolderNote();
  QApplication app(argc, argv);
  vb::KeepNumbersInCLocale();
  vb::RestoreScreenEnvironment();
  WireProgram();
  // A print job the program made and gave up on is cancelled before the program ends.
  vb::SetShutdownSteps([] { vb::print_server::EndSubmissions(); });
  const int code = RunProgram(app);
  vb::print_server::EndSubmissions();
  return code;
}
