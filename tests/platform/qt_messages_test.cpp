#include "platform/qt_messages.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <gtest/gtest.h>

namespace {

QStringList gPassedOn;

void KeepPassedOn(QtMsgType, const QMessageLogContext&, const QString& text) {
  gPassedOn.push_back(text);
}

// Qt's note on an unset XDG_RUNTIME_DIR is left out; every other message, the runtime folder's
// other troubles included, still reaches the handler that was there before.
TEST(QtMessages, OnlyTheUnsetRuntimeFolderNoteIsLeftOut) {
  const QtMessageHandler original = qInstallMessageHandler(KeepPassedOn);
  vb::LeaveOutRuntimeFolderNote();
  qWarning("QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-root'");
  qWarning("QStandardPaths: wrong permissions on runtime directory /tmp/runtime-root, 0755 "
           "instead of 0700");
  qWarning("qt.qpa.xcb: could not connect to display");
  qDebug("QStandardPaths: XDG_RUNTIME_DIR not set, said at another level");
  qInstallMessageHandler(original);
  EXPECT_EQ(gPassedOn, (QStringList{
                           "QStandardPaths: wrong permissions on runtime directory "
                           "/tmp/runtime-root, 0755 instead of 0700",
                           "qt.qpa.xcb: could not connect to display",
                           "QStandardPaths: XDG_RUNTIME_DIR not set, said at another level"}));
}

}  // namespace
