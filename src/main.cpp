#include <QApplication>

#include "app/wiring.h"
#include "engine/startup.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  WireProgram();
  return RunProgram(app);
}
