#include "platform/wait.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/click_guard.h"
#include "platform/msgbox.h"

namespace vb {

namespace {
std::vector<QEventLoop*> gLoops;
std::function<void()> gShutdownSteps;
std::function<void(const std::string&)> gStopReporter;
}  // namespace

void DoEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void WaitUntil(const std::function<bool()>& done) {
  // The program has just drawn what it now waits on; a click left over from a double click that
  // ended the previous wait must not answer this one.
  NoteScreenChanged();
  while (!done()) {
    QEventLoop loop;
    gLoops.push_back(&loop);
    const int rc = loop.exec();
    gLoops.pop_back();
    if (rc < 0) break;  // the application is quitting
  }
}

void WakeWaiters() {
  for (QEventLoop* loop : gLoops) loop->quit();
}

int WaitDepth() { return static_cast<int>(gLoops.size()); }

void EndProgram(int exitCode) {
  if (gShutdownSteps) {
    auto steps = std::move(gShutdownSteps);
    gShutdownSteps = nullptr;
    steps();
  }
  std::fflush(nullptr);
  std::_Exit(exitCode);
}

void StopProgram(const std::string& message) {
  if (gStopReporter) {
    gStopReporter(message);
  } else if (!message.empty()) {
    MsgBox(message);
  }
  std::fflush(nullptr);
  std::_Exit(3);
}

void SetShutdownSteps(std::function<void()> steps) { gShutdownSteps = std::move(steps); }
void SetStopReporter(std::function<void(const std::string&)> reporter) {
  gStopReporter = std::move(reporter);
}

}  // namespace vb
