#include "platform/qt_messages.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>

namespace vb {

namespace {

QtMessageHandler gEarlierHandler = nullptr;

void LeaveOutNote(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  // Only the note that the variable is unset: a runtime folder with the wrong owner or
  // permissions is still said.
  if (type == QtWarningMsg &&
      text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
    return;
  if (gEarlierHandler)
    gEarlierHandler(type, context, text);
  else
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

}  // namespace

void LeaveOutRuntimeFolderNote() {
  if (gEarlierHandler) return;  // installed already
  gEarlierHandler = qInstallMessageHandler(LeaveOutNote);
}

}  // namespace vb
