/*
 * Runs a private Xvfb as a child process and learns its display number from the first line of its
 * standard output. Display stays empty when Xvfb is not installed, does not start, or prints no
 * line before the hang guard runs out. The destructor stops the server, and Environment gives a
 * child process that display together with Qt's xcb platform.
 */
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <string>

#include "support/hang_guard.h"

// An X server of the test's own, on a free display unless `display` names one.
class Xvfb {
 public:
  explicit Xvfb(const char* screenSize, const QString& display = {}) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (program.isEmpty()) return;
    QStringList args;
    if (!display.isEmpty()) args << ":" + display;
    // -displayfd: the server writes its display number once it accepts clients.
    args << "-displayfd" << "1" << "-screen" << "0" << QString(screenSize) + "x24" << "-nolisten"
         << "tcp" << "-noreset";
    server_.start(program, args);
    if (!server_.waitForStarted(testing_support::kHangGuardMs)) return;
    // Waits for a whole line because the number may arrive in pieces; a timeout ends the loop and
    // leaves an empty read.
    while (!server_.canReadLine() && server_.waitForReadyRead(testing_support::kHangGuardMs)) {
    }
    const QByteArray number = server_.readLine().trimmed();
    if (!number.isEmpty()) display_ = ":" + number.toStdString();
  }
  ~Xvfb() {
    if (server_.state() == QProcess::NotRunning) return;
    server_.terminate();
    // A server still running five seconds after SIGTERM is killed.
    if (!server_.waitForFinished(5000)) server_.kill();
    server_.waitForFinished(5000);
  }
  static bool Installed() { return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty(); }
  const std::string& Display() const { return display_; }
  QProcessEnvironment Environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", QString::fromStdString(display_));
    env.insert("QT_QPA_PLATFORM", "xcb");
    return env;
  }

 private:
  QProcess server_;
  std::string display_;
};
