/*
 * Picks the screenshot folder once per run: the folder named by LUMARETH_SCREENSHOTS when it can
 * be made, else a kept temporary folder. A run with neither ends with exit code 1.
 */
#include "support/screenshot_folder.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace testing_support {

namespace {

std::string MakeFolder() {
  if (const char* named = std::getenv("LUMARETH_SCREENSHOTS"); named && *named) {
    const QString path = QDir::cleanPath(QString::fromLocal8Bit(named));
    if (QDir().mkpath(path)) return path.toStdString();
    std::fprintf(stderr, "screenshots: cannot make the folder %s; using one of this run\n", named);
  }
  QTemporaryDir run(QDir::tempPath() + "/lumareth-screenshots-XXXXXX");
  // Without this, the QTemporaryDir would delete the folder as `run` goes out of scope on return.
  run.setAutoRemove(false);
  return run.path().toStdString();  // empty when it could not be made
}

}  // namespace

const std::string& ScreenshotFolder() {
  // A function-local static, so the folder is made and announced only on the first call; later
  // calls return the same string.
  static const std::string folder = [] {
    std::string f = MakeFolder();
    if (f.empty()) {
      std::fprintf(stderr, "screenshots: no folder could be made in %s\n",
                   QDir::tempPath().toLocal8Bit().constData());
      std::exit(1);
    }
    std::fprintf(stderr, "screenshots: %s\n", f.c_str());
    return f;
  }();
  return folder;
}

std::string ScreenshotPath(const std::string& name) { return ScreenshotFolder() + "/" + name; }

QString ScreenshotFile(const QString& name) {
  return QString::fromStdString(ScreenshotFolder()) + "/" + name;
}

}  // namespace testing_support
