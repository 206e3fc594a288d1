#include <QApplication>

#include "engine/startup.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  return RunProgram(app);
}
