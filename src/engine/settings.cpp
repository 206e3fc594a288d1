#include "engine/settings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>

#include "platform/cp1252.h"

namespace {

// A value with commas comes back from an INI file as a list; put it together again.
QString Text(const QSettings& ini, const char* key) {
  const QVariant v = ini.value(key);
  if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(", ").trimmed();
  return v.toString().trimmed();
}

}  // namespace

InstallSettings ReadInstallSettings(const std::string& iniPath) {
  InstallSettings s;
  if (!QFileInfo::exists(QString::fromStdString(iniPath))) return s;
  QSettings ini(QString::fromStdString(iniPath), QSettings::IniFormat);

  bool ok = false;
  const int mode = Text(ini, "Site/Mode").toInt(&ok);
  s.siteMode = (ok && mode >= 1 && mode <= 3) ? mode : 1;

  s.supportWeb = QStringToCp1252(Text(ini, "Support/WebAddress"));
  s.supportPhone = QStringToCp1252(Text(ini, "Support/Telephone"));

  const int offset = Text(ini, "Network/ScrambleOffset").toInt(&ok);
  if (ok && offset >= 0 && offset < 256) s.scrambleOffset = offset;
  return s;
}

std::string ProgramFolder() {
  if (!gProgramFolderForTesting.empty()) return gProgramFolderForTesting;
  QString dir = QCoreApplication::applicationDirPath();
  if (!dir.endsWith('/')) dir += '/';
  return dir.toStdString();
}
